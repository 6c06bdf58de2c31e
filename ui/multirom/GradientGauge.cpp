/*
 * Paints a percentage as a partly filled, framed bar; the setters store the state and request a
 * repaint, and paintEvent works everything out anew from the current size.
 */
#include "ui/multirom/GradientGauge.h"

#include <QLinearGradient>
#include <QPainter>
#include <algorithm>

namespace talvik::ui::multirom {

GradientGauge::GradientGauge(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void GradientGauge::setValue(int value) {
    value = std::clamp(value, 0, 100);
    // Compared after clamping, so 150 on a full gauge causes no repaint.
    if (value == m_value) return;
    m_value = value;
    update();
}

void GradientGauge::setColours(const QColor& from, const QColor& to) {
    m_from = from;
    m_to = to;
    update();
}

QSize GradientGauge::sizeHint() const {
    return {140, 14};
}

void GradientGauge::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // A one-pixel pen draws the right and bottom edges just outside the rectangle, hence one pixel
    // less.
    const QRect frame = rect().adjusted(0, 0, -1, -1);
    painter.fillRect(rect(), palette().color(QPalette::Base));
    const QRect inside = frame.adjusted(1, 1, 0, 0);
    // Multiplying before dividing keeps the precision: a 140-pixel widget has 138 inside, and 50
    // fills 69.
    const int filled = inside.width() * m_value / 100;
    if (filled > 0) {
        // The gradient spans the whole gauge, so a half-full gauge shows half of it.
        QLinearGradient gradient(inside.topLeft(), inside.topRight());
        gradient.setColorAt(0.0, m_from);
        gradient.setColorAt(1.0, m_to);
        painter.fillRect(QRect(inside.left(), inside.top(), filled, inside.height()), gradient);
    }
    painter.setPen(palette().color(QPalette::Mid));
    painter.drawRect(frame);
}

}  // namespace talvik::ui::multirom
