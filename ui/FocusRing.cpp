/*
 * Draws a highlight-coloured ring around the focused widget of one window by moving a single
 * QFocusFrame whenever the application's focus changes.
 */
#include "ui/FocusRing.h"

#include <QApplication>
#include <QFocusFrame>
#include <QPalette>

namespace talvik::ui {

FocusRing::FocusRing(QWidget& window) : QObject(&window), m_window(window) {
    m_frame = new QFocusFrame(&window);
    m_frame->setObjectName(QStringLiteral("FocusRing"));
    // The frame paints its ring in the window-text colour of its own palette.
    QPalette ring = m_frame->palette();
    ring.setColor(QPalette::WindowText, ring.color(QPalette::Highlight));
    m_frame->setPalette(ring);
    m_frame->hide();
    connect(qApp, &QApplication::focusChanged, this,
            [this](QWidget*, QWidget* now) { follow(now); });
}

QWidget* FocusRing::around() const {
    return m_frame && m_frame->isVisible() ? m_frame->widget() : nullptr;
}

void FocusRing::follow(QWidget* now) {
    if (!m_frame) return;
    // No ring is shown when focus is lost, when it lies on the window itself or when it moves to
    // another top-level window, such as a dialog.
    const bool ours = now && now != &m_window && now->window() == &m_window;
    m_frame->setWidget(ours ? now : nullptr);
    if (ours) {
        m_frame->show();
        m_frame->raise();
    } else {
        m_frame->hide();
    }
}

}  // namespace talvik::ui
