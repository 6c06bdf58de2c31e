/*
 * Converts the column order between two forms, a position per logical column and a title per grid
 * position, and computes the widths of both ROM grids. Moving a column goes through the titles:
 * headerTitles lays them out, one is shifted, and readColumnOrder reads the table back. Widths
 * belong to positions, so a default width first has to find its column through columnAtPosition.
 * The caller owns the order and the widths.
 */
#include "library/GridColumns.h"

#include <QStringList>
#include <cmath>

namespace talvik::library {

namespace {
// Share of the library grid's width per logical column, in percent.
constexpr std::array<int, kColumnCount> kWidthPercent{20, 30, 7, 4, 6, 6, 6, 9, 9};
// In pixels, unlike the percentages above.
constexpr int kUnclaimedWidth = 50;

bool validPosition(int position) {
    return position >= 0 && position < kColumnCount;
}
}  // namespace

RowOrderTable builtInRowOrder() {
    return {0, 1, 2, 3, 4, 5, 6, 7, 8};
}

std::array<QString, kColumnCount> headerTitles(const RowOrderTable& order) {
    std::array<QString, kColumnCount> header;
    for (Column column : kAllColumns) {
        const int position = positionOf(order, column);
        // The 255 of a missing title would index past the array. If two columns claim one
        // position, the later one in kAllColumns overwrites the title.
        if (validPosition(position))
            header[static_cast<std::size_t>(position)] = columnTitle(column);
    }
    return header;
}

RowOrderTable readColumnOrder(const std::array<QString, kColumnCount>& headerRow) {
    RowOrderTable order{};
    for (Column column : kAllColumns) {
        std::uint8_t position = 255;
        for (int i = 0; i < kColumnCount; ++i) {
            if (headerRow[static_cast<std::size_t>(i)] == columnTitle(column)) {
                position = static_cast<std::uint8_t>(i);
                break;
            }
        }
        order[static_cast<std::size_t>(columnIndex(column))] = position;
    }
    return order;
}

std::optional<Column> columnAtPosition(const RowOrderTable& order, int position) {
    for (Column column : kAllColumns)
        if (positionOf(order, column) == position) return column;
    return std::nullopt;
}

RowOrderTable moveColumn(const RowOrderTable& order, int from, int to) {
    // QStringList::move needs both indexes in range, so a drag from or to anywhere else leaves the
    // order as it was.
    if (!validPosition(from) || !validPosition(to)) return order;
    std::array<QString, kColumnCount> header = headerTitles(order);
    QStringList moved(header.begin(), header.end());
    moved.move(from, to);
    for (int i = 0; i < kColumnCount; ++i) header[static_cast<std::size_t>(i)] = moved[i];
    // From the built-in order, moving 0 to 2 puts the titles of columns 1, 2, 0 in front, which
    // reads back as {2, 0, 1, 3, ...}. A column whose title found no place in the header comes
    // back as 255.
    return readColumnOrder(header);
}

int sortIndexAfterMove(int sortIndex, int from, int to) {
    if (sortIndex == from) return to;
    // A column crossing from right to left pushes the sort column right: with sort index 3, moving
    // 5 to 3 gives 4. In the other direction, moving 1 to 3 gives 2.
    if (from > sortIndex && to <= sortIndex) return sortIndex + 1;
    if (from < sortIndex && to >= sortIndex) return sortIndex - 1;
    return sortIndex;
}

int defaultColumnWidth(int gridWidthPx, int position, const RowOrderTable& order) {
    const std::optional<Column> column = columnAtPosition(order, position);
    if (!column) return kUnclaimedWidth;
    // A 7 percent column in a grid 150 pixels wide comes to 10.5 and becomes 10; at 250 pixels,
    // 17.5 becomes 18.
    const double unit = gridWidthPx * 0.01;
    // nearbyint rounds halves to the even neighbour in the default rounding mode.
    return static_cast<int>(
        std::nearbyint(unit * kWidthPercent[static_cast<std::size_t>(columnIndex(*column))]));
}

void setDefaultWidth(RomGridWidths& widths, int position, int gridWidthPx,
                     const RowOrderTable& order) {
    if (!validPosition(position)) return;
    const int width = defaultColumnWidth(gridWidthPx, position, order);
    widths.library[static_cast<std::size_t>(position)] = width;
    widths.multiRom[static_cast<std::size_t>(position)] = width;
}

void hideColumn(RomGridWidths& widths, int position) {
    if (!validPosition(position)) return;
    widths.library[static_cast<std::size_t>(position)] = 0;
    widths.multiRom[static_cast<std::size_t>(position)] = 0;
}

void showAllColumns(RomGridWidths& widths, RomGrid grid, int gridWidthPx,
                    const RowOrderTable& order) {
    const ColumnWidths& source = grid == RomGrid::Library ? widths.library : widths.multiRom;
    // setDefaultWidth writes into the array `source` refers to, so what was hidden is read from a
    // copy taken beforehand.
    const ColumnWidths hidden = source;
    // A position hidden only in the other grid is left alone. With a grid width of 0, a claimed
    // column gets 0 again and stays hidden.
    for (int position = 0; position < kColumnCount; ++position)
        if (hidden[static_cast<std::size_t>(position)] == 0)
            setDefaultWidth(widths, position, gridWidthPx, order);
}

void restoreDefaultWidths(RomGridWidths& widths, int gridWidthPx, const RowOrderTable& order) {
    for (int position = 0; position < kColumnCount; ++position)
        setDefaultWidth(widths, position, gridWidthPx, order);
}

// Zeros are copied as well, so a column hidden in the released grid becomes hidden in the other.
void syncWidthsFrom(RomGridWidths& widths, RomGrid released) {
    if (released == RomGrid::Library)
        widths.multiRom = widths.library;
    else
        widths.library = widths.multiRom;
}

}  // namespace talvik::library
