#pragma once

#include "library/Columns.h"

#include <QString>
#include <array>
#include <cstdint>
#include <optional>

namespace talvik::library {

// For each logical column, the grid position where it stands; the same for both ROM grids.
// Stored as they are: a set that is not a permutation of 0..8 is not repaired.
using RowOrderTable = std::array<std::uint8_t, kColumnCount>;
// Settings names of the nine values, in logical column order.
inline constexpr std::array<const char*, kColumnCount> kRowOrderSettingNames{
    "RowOrder_title", "RowOrder_fname", "RowOrder_CRC",  "RowOrder_CC",   "RowOrder_CGB",
    "RowOrder_SGB",   "RowOrder_MBit",  "RowOrder_SRAM", "RowOrder_Share"};

RowOrderTable builtInRowOrder();
// Header text per grid position, as applyColumnTitles writes it; positions no column claims stay
// empty.
std::array<QString, kColumnCount> headerTitles(const RowOrderTable& order);
// Each logical column's position is where its title stands in `headerRow` (first match); a
// missing title gives 255, the 8-bit form of -1.
RowOrderTable readColumnOrder(const std::array<QString, kColumnCount>& headerRow);
// The first logical column standing at grid position `position`.
std::optional<Column> columnAtPosition(const RowOrderTable& order, int position);
inline int positionOf(const RowOrderTable& order, Column column) {
    return order[static_cast<std::size_t>(columnIndex(column))];
}
// The order after the header at `from` has been dragged to `to`.
RowOrderTable moveColumn(const RowOrderTable& order, int from, int to);
// Where the sort column index goes when a column moves from `from` to `to`; rows stay put.
int sortIndexAfterMove(int sortIndex, int from, int to);

// Widths per grid position in pixels; 0 is a hidden column.
using ColumnWidths = std::array<int, kColumnCount>;
// Both ROM grids always share positions, widths are kept per grid.
struct RomGridWidths {
    ColumnWidths library{};
    ColumnWidths multiRom{};
};
enum class RomGrid { Library, MultiRom };

// The default width of grid position `position` for a library grid `gridWidthPx` wide: the
// column's share of the width, rounded half to even; a position no column claims gets 50.
int defaultColumnWidth(int gridWidthPx, int position, const RowOrderTable& order);
// setDefaultWidth: the default goes to that position in both grids.
void setDefaultWidth(RomGridWidths& widths, int position, int gridWidthPx,
                     const RowOrderTable& order);
// "Hide this column": width 0 in both grids. A position outside the grid does nothing.
void hideColumn(RomGridWidths& widths, int position);
// "Show all columns": each position hidden in `grid` gets its default width in both grids.
void showAllColumns(RomGridWidths& widths, RomGrid grid, int gridWidthPx,
                    const RowOrderTable& order);
// "Restore default widths": every position 0..8 in both grids.
void restoreDefaultWidths(RomGridWidths& widths, int gridWidthPx, const RowOrderTable& order);
// On a mouse release over `released`, the other grid takes its widths.
void syncWidthsFrom(RomGridWidths& widths, RomGrid released);

}  // namespace talvik::library
