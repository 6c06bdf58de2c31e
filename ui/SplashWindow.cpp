/*
 * Shows progress by copying a growing strip of the filled banner over the plain one.
 * showProgress() changes m_picture at once and adds the strip to m_unpainted; a single-shot timer
 * then hands the gathered area to update(), and paintEvent() copies it from m_picture. Each show
 * resets m_revealed, the column where the next strip starts.
 */
#include "ui/SplashWindow.h"

#include "ui/Pictures.h"

#include <QKeyEvent>
#include <QPainter>
#include <algorithm>

namespace talvik::ui {

namespace {
// A screen shows at most about sixty pictures a second.
constexpr int kRepaintMs = 16;
}  // namespace

SplashWindow::SplashWindow(std::function<bool()> busy)
    : QWidget(nullptr, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_busy(std::move(busy)),
      m_plain(bannerPicture(false)),
      m_filled(bannerPicture(true)),
      m_picture(m_plain) {
    setObjectName(QStringLiteral("SplashWindow"));
    setWindowTitle(QStringLiteral("TALVIK"));
    setFixedSize(kBannerWidth, kBannerHeight);
    // The banner covers every pixel, so there is no background to erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    QPalette black = palette();
    black.setColor(QPalette::Window, Qt::black);
    setPalette(black);
    m_repaint.setSingleShot(true);
    m_repaint.setInterval(kRepaintMs);
    connect(&m_repaint, &QTimer::timeout, this, [this] {
        update(m_unpainted);
        m_unpainted = QRect();
    });
}

void SplashWindow::showProgress(double fraction) {
    const int reveal = static_cast<int>(std::clamp(fraction, 0.0, 1.0) * m_filled.width());
    // Progress that goes back, or is too small to reach the next pixel column, changes nothing: on
    // a picture 400 wide, 0.501 and 0.502 both give 200.
    if (reveal <= m_revealed) return;
    const QRect strip(m_revealed, 0, reveal - m_revealed, m_filled.height());
    QPainter p(&m_picture);
    p.drawImage(strip.topLeft(), m_filled, strip);
    p.end();
    m_revealed = reveal;
    m_unpainted |= strip;
    // A running timer is left alone: restarting it at each call would put the repaint off for as
    // long as reports come faster than the interval.
    if (!m_repaint.isActive()) m_repaint.start();
}

void SplashWindow::showEvent(QShowEvent* event) {
    // The two images share their pixels until showProgress() paints on m_picture; QImage then
    // detaches it, so m_plain stays plain for the next show.
    m_picture = m_plain;
    m_revealed = 0;
    QWidget::showEvent(event);
}

void SplashWindow::paintEvent(QPaintEvent* event) {
    QPainter p(this);
    p.drawImage(event->rect().topLeft(), m_picture, event->rect());
}

void SplashWindow::keyPressEvent(QKeyEvent* event) {
    event->accept();
}

void SplashWindow::keyReleaseEvent(QKeyEvent* event) {
    event->accept();
}

bool SplashWindow::event(QEvent* event) {
    // Without a callback the window counts as not busy, since calling an empty std::function would
    // throw.
    if (event->type() == QEvent::WindowDeactivate && isVisible() && m_busy && m_busy()) raise();
    return QWidget::event(event);
}

}  // namespace talvik::ui
