/*
 * Drives modal dialogs from a 10 ms timer that keeps firing inside a dialog's nested event loop.
 * Each poll either looks for a dialog to take over, in pollForeign(), or supervises the one
 * already taken, in pollAnswered(); the answer itself runs as a queued call to answerCurrent().
 * m_current, m_answering and m_answerRan carry the state between them until finishCurrent() ends
 * the turn. A shared list of live answerers keeps them off each other's dialogs.
 */
#include "tests/support/DialogAnswerer.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>

#include <algorithm>
#include <vector>

namespace talvik::test {

namespace {

constexpr int kPollMs = 10;

// Every answerer alive, so that one leaves alone the dialogs another one is there for.
std::vector<const DialogAnswerer*>& liveAnswerers() {
    static std::vector<const DialogAnswerer*> answerers;
    return answerers;
}

QList<QPointer<QWidget>> modalWidgetsUp() {
    // Held as QPointer, so an entry goes null when its widget dies and cannot match a later widget
    // at the same address.
    QList<QPointer<QWidget>> up;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (widget->isVisible() && widget->isModal()) up << widget;
    return up;
}

}  // namespace

QString describeDialog(const QWidget* dialog) {
    QString text =
        QStringLiteral("%1 \"%2\"")
            .arg(QString::fromLatin1(dialog->metaObject()->className()), dialog->windowTitle());
    if (const auto* box = qobject_cast<const QMessageBox*>(dialog))
        text += QStringLiteral(" saying \"%1\"").arg(box->text());
    return text;
}

DialogAnswerer::DialogAnswerer(const char* className, Answer answer, Repeat repeat, int patienceMs)
    : m_className(className),
      m_answer(std::move(answer)),
      m_repeat(repeat),
      m_patienceMs(patienceMs),
      m_upBefore(modalWidgetsUp()) {
    liveAnswerers().push_back(this);
    QObject::connect(&m_timer, &QTimer::timeout, [this] { poll(); });
    m_timer.start(kPollMs);
}

DialogAnswerer::~DialogAnswerer() {
    auto& answerers = liveAnswerers();
    // Other answerers read m_current and the timer through this list, so the entry must go before
    // the members do.
    answerers.erase(std::remove(answerers.begin(), answerers.end(), this), answerers.end());
}

QString DialogAnswerer::failure() const {
    if (!m_problems.isEmpty()) return m_problems.join(QStringLiteral("; "));
    if (m_answered == 0) return QStringLiteral("no %1 came up").arg(QLatin1String(m_className));
    return QString();
}

void DialogAnswerer::poll() {
    QWidget* modal = QApplication::activeModalWidget();
    // A dialog deleted during its answer nulls m_current while m_answering stays true, so both are
    // checked; otherwise a new dialog could be taken before finishCurrent() has run.
    if (m_current || m_answering)
        pollAnswered(modal);
    else
        pollForeign(modal);
}

void DialogAnswerer::pollForeign(QWidget* modal) {
    // This asks answeredByAnother(), not claimedByAnother(), because two idle answerers for the
    // same class would otherwise each leave the dialog to the other. As it is, the first to poll
    // takes it.
    if (modal && waitsFor(modal) && !answeredByAnother(modal)) {
        m_foreign.clear();
        m_current = static_cast<QDialog*>(modal);
        m_answering = true;
        m_answerRan = false;
        m_currentFailed = false;
        ++m_seen;
        // Queued, so that the answer runs in the dialog's own loop and this poll stays free to
        // deal with whatever the answer brings up.
        QMetaObject::invokeMethod(
            &m_timer, [this] { answerCurrent(); }, Qt::QueuedConnection);
        return;
    }
    // Dialogs that were up before this answerer, or that another one is there for, are not
    // this answerer's to close.
    if (!modal || m_upBefore.contains(modal) || claimedByAnother(modal)) {
        m_foreign.clear();
        return;
    }
    // The clock starts at the first poll that sees this widget and restarts for a different one.
    // With a patience of 10000, a poll at 9990 ms waits on and one at 10000 ms closes it.
    if (m_foreign != modal) {
        m_foreign = modal;
        m_foreignSince.start();
        return;
    }
    if (m_foreignSince.elapsed() < m_patienceMs) return;
    note(QStringLiteral("no %1 came up, but %2, which nothing answered for %3 ms; it was closed")
             .arg(QLatin1String(m_className), describeDialog(modal))
             .arg(m_foreignSince.elapsed()));
    m_foreign.clear();
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
    else
        modal->close();
}

void DialogAnswerer::answerCurrent() {
    if (!m_current || !m_current->isVisible()) {
        note(
            QStringLiteral("the %1 closed before it was answered").arg(QLatin1String(m_className)));
        m_currentFailed = true;
        finishCurrent();
        return;
    }
    const QString problem = m_answer(*m_current);
    m_answerRan = true;
    if (!problem.isEmpty()) {
        note(problem);
        m_currentFailed = true;
        // The answer may have closed or even deleted the dialog, so the pointer is tested again.
        if (m_current && m_current->isVisible()) m_current->reject();
    }
    // A dialog still up stays current, and a later poll rejects it in pollAnswered().
    if (!m_current || !m_current->isVisible()) finishCurrent();
}

void DialogAnswerer::pollAnswered(QWidget* modal) {
    if (!m_current || !m_current->isVisible()) {
        // Closed by someone else before the answer ran, or after it ran: answerCurrent() tells.
        if (m_answerRan) finishCurrent();
        return;
    }
    if (modal && modal != m_current) {
        // A box over the dialog while it is being answered: the dialog's reply to the answer.
        if (claimedByAnother(modal)) return;
        note(QStringLiteral("%1 answered with %2; it was closed")
                 .arg(describeDialog(m_current), describeDialog(modal)));
        // Just the box is closed here. If the dialog is still up once the answer has returned, a
        // later poll rejects it too, and failure() then joins two problems.
        m_currentFailed = true;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
        return;
    }
    if (!m_answerRan) return;
    note(QStringLiteral("%1 stayed up after its answer; it was closed")
             .arg(describeDialog(m_current)));
    m_currentFailed = true;
    m_current->reject();
    finishCurrent();
}

void DialogAnswerer::finishCurrent() {
    if (!m_answering) return;
    m_answering = false;
    m_current.clear();
    if (!m_currentFailed) ++m_answered;
    // With the timer stopped waitsFor() is false, so later dialogs are free for other answerers.
    if (m_repeat == Repeat::NextOnly) m_timer.stop();
}

bool DialogAnswerer::waitsFor(const QWidget* modal) const {
    // inherits() also matches subclasses, so "QDialog" would take a QMessageBox as well.
    return m_timer.isActive() && !m_answering && modal->inherits(m_className) &&
           qobject_cast<const QDialog*>(modal);
}

bool DialogAnswerer::answeredByAnother(const QWidget* modal) const {
    for (const DialogAnswerer* other : liveAnswerers())
        if (other != this && other->m_current == modal) return true;
    return false;
}

bool DialogAnswerer::claimedByAnother(const QWidget* modal) const {
    for (const DialogAnswerer* other : liveAnswerers()) {
        if (other == this) continue;
        if (other->m_current == modal || other->waitsFor(modal)) return true;
    }
    return false;
}

void DialogAnswerer::note(const QString& problem) {
    m_problems << problem;
}

}  // namespace talvik::test
