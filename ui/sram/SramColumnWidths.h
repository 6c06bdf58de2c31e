#pragma once

class QTableView;

namespace talvik::ui::sram {

// The SRAM grid's columns for a first start, when no widths were stored: the size column as wide
// as its widest text, the name column the rest of `gridWidth` but a scroll bar's room, so a full
// 18-character title shows.
void fitSramColumns(QTableView& grid, int gridWidth);

}  // namespace talvik::ui::sram
