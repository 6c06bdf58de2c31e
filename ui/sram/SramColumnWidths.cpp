#include "ui/sram/SramColumnWidths.h"

#include "ui/sram/SramGridModel.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>
#include <algorithm>

namespace talvik::ui::sram {

namespace {

// Room around a cell's text, as the grid's style draws it.
constexpr int kCellPadding = 16;

}  // namespace

void fitSramColumns(QTableView& grid, int gridWidth) {
    QHeaderView& header = *grid.horizontalHeader();
    const QString title =
        grid.model()->headerData(SramGridModel::SizeColumn, Qt::Horizontal).toString();
    const int sizeWidth =
        std::max({QFontMetrics(grid.font()).horizontalAdvance(QStringLiteral("1024 k")),
                  QFontMetrics(header.font()).horizontalAdvance(title)}) +
        kCellPadding;
    // A long list brings a vertical scroll bar; the name column leaves room for it rather than
    // push the size column out of sight.
    const int inside = gridWidth - 2 * grid.frameWidth() -
                       grid.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &grid);
    header.resizeSection(SramGridModel::SizeColumn, sizeWidth);
    header.resizeSection(SramGridModel::NameColumn, std::max(sizeWidth, inside - sizeWidth));
}

}  // namespace talvik::ui::sram
