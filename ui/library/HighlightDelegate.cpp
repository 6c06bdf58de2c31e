/*
 * Draws the cells of highlighted rows in colours of their own. paint() first lets the base class
 * draw the normal cell, then asks the callback about the row and, if it is highlighted, covers the
 * cell and writes its text again.
 */
#include "ui/library/HighlightDelegate.h"

#include <QPainter>

namespace talvik::ui::library {

namespace {
constexpr int kTextInset = 2;
}

QColor colourFromBgr(std::uint32_t bgr) {
    return QColor(redOf(bgr), greenOf(bgr), blueOf(bgr));
}

HighlightDelegate::HighlightDelegate(std::function<bool(int gridRow)> isHighlighted,
                                     DisplayColours colours, QObject* parent)
    : FileColumnDelegate(parent), m_isHighlighted(std::move(isHighlighted)), m_colours(colours) {}

void HighlightDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    FileColumnDelegate::paint(painter, option, index);
    // The callback counts grid rows from 1, the model from 0: model row 0 is asked about as 1.
    // Without a callback no row is highlighted.
    if (!m_isHighlighted || !m_isHighlighted(index.row() + 1)) return;

    const bool selected = option.state.testFlag(QStyle::State_Selected);
    // The view uses the same painter for other cells, so clip, pen and font must be put back.
    painter->save();
    painter->setClipRect(option.rect);
    painter->fillRect(option.rect,
                      colourFromBgr(selected ? m_colours.listedRowSelected : m_colours.listedRow));
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setFont(option.font);
    // Only the left and top edges move in: a cell 100 wide leaves 98 for the text.
    const QRect textRect = option.rect.adjusted(kTextInset, kTextInset, 0, 0);
    const Qt::TextElideMode elide = isFileColumn(index) ? Qt::ElideMiddle : Qt::ElideRight;
    const QString text =
        QFontMetrics(option.font)
            .elidedText(index.data(Qt::DisplayRole).toString(), elide, textRect.width());
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    painter->restore();
}

}  // namespace talvik::ui::library
