#pragma once

#include "library/LibraryScan.h"

#include <functional>

class QTableView;

namespace talvik::ui::library {

class AutostripIdleDriver;
class RomGridColumns;
class RomGridModel;

// What the grids do around a library scan: vertical scroll bars only, the MultiROM list's
// columns fixed and the library frozen and disabled while it runs, its new rows held back from
// the view; afterwards the rows shown at once, the scroll bars by the option and everything back
// on.
class GridScanHooks final : public talvik::library::LibraryScanHooks {
public:
    // `horizontalBars` reads "Allow horizontal scrollbars" at the end of each scan.
    GridScanHooks(RomGridColumns& columns, RomGridModel& libraryModel, QTableView& sramGrid,
                  AutostripIdleDriver& autostrip, std::function<bool()> horizontalBars);

    void scanStarting() override;
    void scanFinished() override;
    void setAutostripEnabled(bool enabled) override;
    void repaintLibrary() override;

private:
    void setScrollBars(bool horizontal);

    RomGridColumns& m_columns;
    RomGridModel& m_libraryModel;
    QTableView& m_sramGrid;
    AutostripIdleDriver& m_autostrip;
    std::function<bool()> m_horizontalBars;
};

}  // namespace talvik::ui::library
