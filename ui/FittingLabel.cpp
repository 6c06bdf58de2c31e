#include "ui/FittingLabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>
#include <QtMath>
#include <algorithm>

namespace talvik::ui {

namespace {

// Smaller than this the text is no longer easy to read; it is shortened instead.
constexpr qreal kSmallestScale = 0.7;
constexpr qreal kSizeStep = 0.25;
constexpr int kMinimumWidth = 60;

}  // namespace

FittingLabel::FittingLabel(QWidget* parent) : QLabel(parent) {
    // No minimum width of its own: the layout is to take the one minimumSizeHint gives.
    setTextFormat(Qt::PlainText);
}

QSize FittingLabel::minimumSizeHint() const {
    // Room for the text at its smallest, so that neighbours that can give way do so first.
    const int smallest = qCeil(fontMetrics().horizontalAdvance(text()) * kSmallestScale);
    const QMargins margins = contentsMargins();
    return {std::max(kMinimumWidth, smallest + margins.left() + margins.right() + 2 * margin()),
            fontMetrics().height()};
}

FittingLabel::Fit FittingLabel::fit() const {
    const int room = std::max(1, contentsRect().width());
    QFont font = this->font();
    const qreal full = font.pointSizeF();
    const qreal smallest = full * kSmallestScale;
    // Text widths do not shrink quite in step with the size (hinting), so the size goes down
    // in small steps from the estimate until the text fits.
    const int wide = QFontMetrics(font).horizontalAdvance(text());
    if (wide > room && full > 0) {
        qreal size = std::max(smallest, full * room / wide);
        font.setPointSizeF(size);
        while (QFontMetrics(font).horizontalAdvance(text()) > room && size > smallest) {
            size = std::max(smallest, size - kSizeStep);
            font.setPointSizeF(size);
        }
    }
    QString shown = text();
    const QFontMetrics metrics(font);
    if (metrics.horizontalAdvance(shown) > room)
        shown = metrics.elidedText(shown, Qt::ElideRight, room);
    return {font, shown};
}

qreal FittingLabel::shownPointSize() const {
    return fit().font.pointSizeF();
}

bool FittingLabel::shortened() const {
    return fit().text != text();
}

bool FittingLabel::event(QEvent* event) {
    // Only a shortened text needs the tooltip; a label with a tooltip of its own keeps that.
    if (event->type() == QEvent::ToolTip && toolTip().isEmpty()) {
        if (shortened())
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), text(), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QLabel::event(event);
}

void FittingLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const Fit shown = fit();
    painter.setFont(shown.font);
    painter.setPen(palette().color(foregroundRole()));
    painter.drawText(contentsRect(), int(alignment()) | Qt::TextSingleLine, shown.text);
}

}  // namespace talvik::ui
