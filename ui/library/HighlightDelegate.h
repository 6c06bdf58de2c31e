#pragma once

#include "app/DisplayColours.h"

#include "ui/library/FileColumnDelegate.h"

#include <functional>

namespace talvik::ui::library {

// Paints library rows whose game is in the MultiROM list: after the normal paint, the cell is
// filled with the listed-row colour (the selected one for selected cells) and its text drawn again
// 2 pixels in from the top-left corner, shortened as the plain cell is. Which rows qualify is the
// core's rule, handed in as `isHighlighted` taking the grid row (1 = first ROM row).
class HighlightDelegate final : public FileColumnDelegate {
    Q_OBJECT

public:
    HighlightDelegate(std::function<bool(int gridRow)> isHighlighted, DisplayColours colours,
                      QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

private:
    std::function<bool(int)> m_isHighlighted;
    DisplayColours m_colours;
};

// A colour written as 0xBBGGRR.
QColor colourFromBgr(std::uint32_t bgr);

}  // namespace talvik::ui::library
