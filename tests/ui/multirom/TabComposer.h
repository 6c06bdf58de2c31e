#pragma once

#include "app/AppState.h"
#include "app/EventPump.h"
#include "app/Log.h"
#include "app/Settings.h"
#include "app/TickSource.h"
#include "library/GridColumns.h"
#include "library/RomTable.h"
#include "multirom/MultiRomList.h"
#include "patching/PatchStore.h"
#include "support/ListOverLibrary.h"
#include "ui/library/RomGridModel.h"
#include "ui/multirom/GradientGauge.h"
#include "ui/multirom/ListGridController.h"
#include "ui/multirom/ListViewConnections.h"
#include "ui/multirom/ShareWarningWindow.h"
#include "ui/multirom/SpaceDisplayPresenter.h"
#include "ui/multirom/SummaryStripDropTarget.h"

#include <QLCDNumber>
#include <QLabel>
#include <QStringList>
#include <QTableView>
#include <QTemporaryDir>
#include <QWidget>
#include <memory>

namespace talvik::ui::multirom::test {

// The MultiROM tab put together the way the main window does: the core list over a library,
// the grid with its model and controller, both accounting places, the strip's drop target and
// the share warning window, all joined by connectListViews.
class TabComposer : public talvik::test::ListOverLibrary {
public:
    TabComposer();
    ~TabComposer();

    // Writes a ROM of `units` 32 KB units and adds it to the library as the scan would; returns
    // its library row. A marked end keeps every unit when stripped; without it only the first
    // unit is left.
    int addLibraryGame(const QString& title, int units, quint8 ramSize = 0, bool markEnd = true);
    // Writes a ROM file without adding it anywhere; returns its path.
    QString writeGame(const QString& title, int units, quint8 ramSize = 0, bool markEnd = true);
    // The list's "Title" cells in list order.
    QStringList titles() const;
    // Library rows 1..n appended to the list in order.
    void fillList(int n);

    talvik::library::RowOrderTable rowOrder = talvik::library::builtInRowOrder();

    QWidget window;
    QTableView* grid = nullptr;
    QLabel* tabRom = nullptr;
    QLabel* tabRam = nullptr;
    QLabel* stripRom = nullptr;
    QLabel* stripRam = nullptr;
    QWidget* strip = nullptr;
    ui::multirom::GradientGauge* gauge = nullptr;
    QLCDNumber* tabCounter = nullptr;
    QLCDNumber* stripCounter = nullptr;
    int locks = 0;
    int unlocks = 0;

    std::unique_ptr<ui::library::RomGridModel> model;
    ui::multirom::ListGridController* controller = nullptr;
    std::unique_ptr<ui::multirom::SpaceDisplayPresenter> presenter;
    ui::multirom::ShareWarningWindow* shareWarning = nullptr;
    ui::multirom::SummaryStripDropTarget* stripTarget = nullptr;

private:
    int m_seed = 1;
};

}  // namespace talvik::ui::multirom::test
