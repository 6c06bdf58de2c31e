/*
 * Switches the grids into their scanning state and back. scanStarting() and scanFinished() work as
 * a pair: whatever the first turns off or holds back, the second must restore, or the library
 * stays frozen. The grids, the model and the autostrip driver are held by reference and have to
 * outlive this object.
 */
#include "ui/library/GridScanHooks.h"

#include "ui/library/AutostripIdleDriver.h"
#include "ui/library/GridTitles.h"
#include "ui/library/RomGridColumns.h"
#include "ui/library/RomGridModel.h"

#include <QTableView>

namespace talvik::ui::library {

using talvik::library::RomGrid;

GridScanHooks::GridScanHooks(RomGridColumns& columns, RomGridModel& libraryModel,
                             QTableView& sramGrid, AutostripIdleDriver& autostrip,
                             std::function<bool()> horizontalBars)
    : m_columns(columns),
      m_libraryModel(libraryModel),
      m_sramGrid(sramGrid),
      m_autostrip(autostrip),
      m_horizontalBars(std::move(horizontalBars)) {}

void GridScanHooks::setScrollBars(bool horizontal) {
    applyScrollBars(m_columns.grid(RomGrid::Library), horizontal);
    applyScrollBars(m_columns.grid(RomGrid::MultiRom), horizontal);
    applyScrollBars(m_sramGrid, horizontal);
}

void GridScanHooks::scanStarting() {
    setScrollBars(false);
    m_columns.setMultiRomColumnsMovable(false);
    QTableView& library = m_columns.grid(RomGrid::Library);
    library.setUpdatesEnabled(false);
    library.setEnabled(false);
    m_libraryModel.setAppendsHeld(true);
}

void GridScanHooks::scanFinished() {
    // The held rows are released while the library's updates are still off, so the grid is painted
    // once with all of them in place.
    m_libraryModel.setAppendsHeld(false);
    m_columns.setMultiRomColumnsMovable(true);
    // The option is read only now, so a change made during the scan counts.
    setScrollBars(m_horizontalBars());
    QTableView& library = m_columns.grid(RomGrid::Library);
    library.setEnabled(true);
    library.setUpdatesEnabled(true);
    library.viewport()->update();
}

void GridScanHooks::setAutostripEnabled(bool enabled) {
    m_autostrip.setEnabled(enabled);
}

void GridScanHooks::repaintLibrary() {
    // A table view draws its cells on its viewport, so that is the widget to update, not the view.
    m_columns.grid(RomGrid::Library).viewport()->update();
}

}  // namespace talvik::ui::library
