/*
 * Paints an integer as seven-segment digits. A new value or off colour only schedules a repaint;
 * the paint then turns the number into right-aligned text, finds a segment mask for each character
 * and fills the seven bars of its cell.
 */
#include "ui/LedCounter.h"

#include <QPainter>
#include <array>

namespace talvik::ui {

namespace {

// Segments a..g of each decimal digit, bit 0 = a.
constexpr std::array<unsigned, 10> kSegments = {0x3F, 0x06, 0x5B, 0x4F, 0x66,
                                                0x6D, 0x7D, 0x07, 0x7F, 0x6F};

void drawDigit(QPainter& p, const QRectF& cell, unsigned lit, const QColor& on, const QColor& off) {
    const qreal w = cell.width(), h = cell.height(), t = std::max<qreal>(2.0, w / 6);
    const qreal x = cell.left(), y = cell.top(), mid = y + h / 2;
    const std::array<QRectF, 7> segments = {
        QRectF(x + t, y, w - 2 * t, t),                      // a
        QRectF(x + w - t, y + t, t, h / 2 - 1.5 * t),        // b
        QRectF(x + w - t, mid + t / 2, t, h / 2 - 1.5 * t),  // c
        QRectF(x + t, y + h - t, w - 2 * t, t),              // d
        QRectF(x, mid + t / 2, t, h / 2 - 1.5 * t),          // e
        QRectF(x, y + t, t, h / 2 - 1.5 * t),                // f
        QRectF(x + t, mid - t / 2, w - 2 * t, t)};           // g
    // Bit i picks the colour of rectangle i, so the array must keep the order a to g: 0x06 has
    // bits 1 and 2 set and lights b and c, the digit 1.
    for (std::size_t i = 0; i < segments.size(); ++i)
        p.fillRect(segments[i], (lit >> i) & 1u ? on : off);
}

}  // namespace

LedCounter::LedCounter(int digits, QWidget* parent) : QWidget(parent), m_digits(digits) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void LedCounter::setValue(int value) {
    if (value == m_value) return;
    m_value = value;
    update();
}

void LedCounter::setOffColour(const QColor& colour) {
    if (colour == m_off) return;
    m_off = colour;
    update();
}

QSize LedCounter::sizeHint() const {
    // Three digits ask for 45 by 24 pixels; paintEvent then makes each cell (45 - 4) / 3, about
    // 13.7 wide, less 3 for the gap.
    return {m_digits * 13 + 6, 24};
}

void LedCounter::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // On black, unlit segments in the light grey of a true-colour display shine as brightly as
    // the lit ones and every count reads "888".
    p.fillRect(rect(), palette().color(QPalette::Window));
    QString text = QString::number(m_value).rightJustified(m_digits, QLatin1Char(' '));
    // A number that is too long keeps its last digits: 1234 in three digits shows 234.
    if (text.size() > m_digits) text = text.right(m_digits);
    const qreal cellWidth = (width() - 4.0) / m_digits;
    for (int i = 0; i < m_digits; ++i) {
        const QChar c = text[i];
        // Padding blanks get mask 0, so their cells show unlit segments only.
        const unsigned lit = c.isDigit() ? kSegments[c.digitValue()] : 0u;
        const QRectF cell(2 + i * cellWidth + 1.5, 3, cellWidth - 3, height() - 6);
        drawDigit(p, cell, lit, m_on, m_off);
    }
}

}  // namespace talvik::ui
