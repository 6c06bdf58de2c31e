#pragma once

#include <QStringList>

class QTableView;

namespace talvik::ui::library {

// "ROM Title", "SRAM": the SRAM games grid's header.
QStringList sramGridTitles();

// The scroll-bar option: both scroll bars when `horizontalBars`, the vertical one only otherwise.
// Applied to the two ROM grids and the SRAM grid alike.
void applyScrollBars(QTableView& grid, bool horizontalBars);

}  // namespace talvik::ui::library
