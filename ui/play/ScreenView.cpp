/*
 * Copies each frame into m_image and paints it later, so of several frames handed over between two
 * paints only the last is seen. The scale and position are worked out from the widget's current
 * size at each paint.
 */
#include "ui/play/ScreenView.h"

#include "play/GameBoy.h"

#include <QPainter>
#include <algorithm>
#include <cstring>

namespace talvik::ui::play {

namespace {
constexpr int kWidth = talvik::play::GameBoy::kScreenWidth;
constexpr int kHeight = talvik::play::GameBoy::kScreenHeight;
}  // namespace

ScreenView::ScreenView(QWidget* parent)
    // mGBA's pixels are the bytes R, G, B and one unused, which is what RGBX8888 reads.
    : QWidget(parent), m_image(kWidth, kHeight, QImage::Format_RGBX8888) {
    m_image.fill(Qt::black);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void ScreenView::showFrame(const std::vector<std::uint32_t>& frame) {
    // The frame must hold at least kWidth * kHeight pixels. One copy does for all lines, since
    // four-byte pixels leave no padding between them.
    std::memcpy(m_image.bits(), frame.data(), std::size_t(kWidth * kHeight * 4));
    ++m_framesShown;
    update();
}

int ScreenView::scale() const {
    // Whole division rounds down: a width of 500 allows 500 / 160 = 3. The smaller factor wins,
    // and a view that is too small still gets 1.
    return std::max(1, std::min(width() / kWidth, height() / kHeight));
}

QRect ScreenView::screenRect() const {
    const QSize size(kWidth * scale(), kHeight * scale());
    return QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size);
}

void ScreenView::setStartScale(int scale) {
    m_startScale = std::max(1, scale);
    updateGeometry();
}

QSize ScreenView::sizeHint() const {
    return QSize(kWidth * m_startScale, kHeight * m_startScale);
}

QSize ScreenView::minimumSizeHint() const {
    return QSize(kWidth, kHeight);
}

void ScreenView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(screenRect(), m_image);
    ++m_framesPainted;
}

}  // namespace talvik::ui::play
