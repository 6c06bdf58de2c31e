#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

class QDialog;
class QWidget;

namespace talvik::test {

// Answers the modal dialogs of one class that the window opens, from inside their own event
// loop, and sees to it that no dialog is left waiting for ever:
// - an answer the dialog does not take (it is still up afterwards) closes it with reject();
// - a box the dialog raises about its answer, and that no other answerer waits for, is closed;
// - a modal dialog of another class that came up after the answerer and stays up for longer
//   than the patience is closed too.
// Each of these is kept in failure(), so the test fails at once and says why.
class DialogAnswerer final {
public:
    enum class Repeat { NextOnly, Every };
    // Answers a dialog that is up: fills it in and closes it as a user would. Returns what
    // kept it from answering, or an empty text. It runs from the event loop, never inside a
    // poll, so a box the dialog opens in return cannot block the answerer.
    using Answer = std::function<QString(QDialog&)>;

    DialogAnswerer(const char* className, Answer answer, Repeat repeat, int patienceMs = 10000);
    ~DialogAnswerer();
    DialogAnswerer(const DialogAnswerer&) = delete;
    DialogAnswerer& operator=(const DialogAnswerer&) = delete;

    // How many dialogs of the class came up, and how many of them closed on their answer.
    int seen() const { return m_seen; }
    int answered() const { return m_answered; }
    // What went wrong; for a test that got no dialog at all, that none came up.
    QString failure() const;

private:
    void poll();
    void answerCurrent();
    void pollAnswered(QWidget* modal);
    void pollForeign(QWidget* modal);
    void finishCurrent();
    bool waitsFor(const QWidget* modal) const;
    bool answeredByAnother(const QWidget* modal) const;
    bool claimedByAnother(const QWidget* modal) const;
    void note(const QString& problem);

    const char* m_className;
    Answer m_answer;
    Repeat m_repeat;
    int m_patienceMs;
    QList<QPointer<QWidget>> m_upBefore;
    QPointer<QDialog> m_current;
    bool m_answering = false;
    bool m_answerRan = false;
    bool m_currentFailed = false;
    QPointer<QWidget> m_foreign;
    QElapsedTimer m_foreignSince;
    int m_seen = 0;
    int m_answered = 0;
    QStringList m_problems;
    QTimer m_timer;
};

// A short description of a dialog for failure texts: its class, title and, for a message box,
// its text.
QString describeDialog(const QWidget* dialog);

}  // namespace talvik::test
