/*
 * Builds and runs the window that explains "Share", leaving the remembered state to its
 * controller. showWarning reports to the controller, places the window and brings it to the front;
 * hideEvent reports back with the state of the check box. Losing activation may raise the window
 * again, if the controller says so.
 */
#include "ui/multirom/ShareWarningWindow.h"

#include <QCheckBox>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace talvik::ui::multirom {

using talvik::multirom::ShareWarningTexts;

// The main window is the parent and so owns this one. The labels and buttons are children of the
// window and need no deletion.
ShareWarningWindow::ShareWarningWindow(Settings& settings, QWidget* mainWindow,
                                       std::function<void()> lockControls,
                                       std::function<void()> unlockControls)
    : QWidget(mainWindow, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                              Qt::WindowTitleHint),
      m_controller(settings, std::move(lockControls), std::move(unlockControls)),
      m_mainWindow(mainWindow),
      m_heading(new QLabel(ShareWarningTexts::heading(), this)),
      m_body(new QLabel(ShareWarningTexts::body(), this)),
      m_showAgain(new QCheckBox(ShareWarningTexts::checkBox(), this)),
      m_ok(new QPushButton(ShareWarningTexts::okButton(), this)) {
    setObjectName(QStringLiteral("ShareWarningWindow"));
    setWindowTitle(ShareWarningTexts::title());

    QFont large = m_heading->font();
    large.setPointSizeF(large.pointSizeF() * 1.8);
    large.setBold(true);
    m_heading->setFont(large);

    // Read-only text: no frame, no caret; a click in it hands the focus to the check box.
    m_body->setWordWrap(true);
    m_body->setFocusPolicy(Qt::NoFocus);
    m_body->setTextInteractionFlags(Qt::NoTextInteraction);
    m_body->installEventFilter(this);

    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_showAgain);
    bottom->addStretch(1);
    bottom->addWidget(m_ok);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_heading);
    layout->addWidget(m_body, 1);
    layout->addWidget(line);
    layout->addLayout(bottom);

    m_ok->setDefault(true);
    // The button only hides the window; the rest follows in hideEvent, so hiding it from elsewhere
    // has the same effect.
    connect(m_ok, &QPushButton::clicked, this, &QWidget::hide);
    // The wrapped text decides the height of a window of fixed width.
    constexpr int kWidth = 380;
    const int height = layout->hasHeightForWidth() ? layout->totalHeightForWidth(kWidth)
                                                   : layout->totalSizeHint().height();
    // Computed once, after the texts, the heading font and the layout are in place; a text changed
    // later would not resize the window.
    setFixedSize(kWidth, height);
}

void ShareWarningWindow::showWarning() {
    // A second "Yes" while the window is up keeps what the user did to the check box.
    const bool wasVisible = m_controller.visible();
    // Called on every warning, even with the window already up. The visibility is read before it,
    // so that it tells the state before this call.
    const bool showAgain = m_controller.shown();
    if (!wasVisible) m_showAgain->setChecked(showAgain);
    const QRect main = m_mainWindow ? m_mainWindow->geometry() : QRect();
    // Without a main window the placement gets an empty rectangle. The size handed over is the
    // fixed one from the constructor.
    setGeometry(talvik::multirom::ShareWarningPlacement(main, size()));
    show();
    raise();
    activateWindow();
}

// The press is consumed after moving the focus, so the label does not handle it as well.
bool ShareWarningWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_body && event->type() == QEvent::MouseButtonPress) {
        m_showAgain->setFocus(Qt::MouseFocusReason);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ShareWarningWindow::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // The check box is read only at this point, so toggling it while the window is up has no
    // effect until it hides.
    m_controller.hidden(m_showAgain->isChecked());
}

void ShareWarningWindow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // Qt sends this event for gaining and for losing activation; only a loss matters here. Raising
    // restores the stacking order without taking the focus back.
    if (event->type() == QEvent::ActivationChange && !isActiveWindow() &&
        m_controller.returnsToTop())
        raise();
}

}  // namespace talvik::ui::multirom
