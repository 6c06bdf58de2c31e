// Shows the library widgets filled by a real scan of the shared ROM folder, for a look at them:
// the library grid and the MultiROM grid with three of its games.
// Usage: talvik_libui_preview [--tab N] [--arranged] [ROM folder]
// --arranged moves "CRC" to the front in the MultiROM grid and hides "CC", as a user might.
#include "app/DisplayColours.h"
#include "app/EventPump.h"
#include "app/Log.h"
#include "app/TickSource.h"
#include "library/LibraryScan.h"
#include "library/Palettes.h"
#include "multirom/DirectAdd.h"
#include "palette/PaletteDatabase.h"
#include "ui/library/AutostripIdleDriver.h"
#include "ui/library/GridScanHooks.h"
#include "ui/library/GridTitles.h"
#include "ui/library/HighlightDelegate.h"
#include "ui/library/RomGridColumns.h"
#include "ui/library/RomGridModel.h"

#include <QApplication>
#include <QDir>
#include <QHeaderView>
#include <QMenu>
#include <QStandardItemModel>
#include <QTabWidget>
#include <QTableView>

using namespace talvik;
using namespace talvik::library;
using talvik::ui::library::RomGridColumns;
using talvik::ui::library::RomGridModel;

namespace {

// The view is made without a parent: adding it to the tab widget hands it over. The model stays
// with the caller, as setModel() takes no ownership.
QTableView* makeRomGrid(QAbstractItemModel* model, bool multiSelect) {
    auto* view = new QTableView;
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(multiSelect ? QAbstractItemView::ExtendedSelection
                                       : QAbstractItemView::SingleSelection);
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(18);
    view->setWordWrap(false);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    return view;
}

// The menu is a child of the view and also the context of the connection, so both end with the
// view. It shows the actions that `columns` supplies for this grid.
void addColumnMenu(QTableView* view, RomGridColumns& columns, RomGrid grid) {
    auto* menu = new QMenu(view);
    menu->addActions(columns.columnActions(grid));
    // An item view reports the position of the request in viewport coordinates, so the viewport
    // does the mapping; mapping through the view itself would shift the menu by the size of the
    // headers.
    QObject::connect(
        view, &QTableView::customContextMenuRequested, menu,
        [menu, view](const QPoint& pos) { menu->popup(view->viewport()->mapToGlobal(pos)); });
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    int tab = 0;
    // "--tab" counts only as the first argument and with a value after it: "--tab 1 --arranged
    // roms" opens tab 1, arranged, with the folder "roms". A value that is no number gives tab 0.
    if (args.size() >= 2 && args.first() == QLatin1String("--tab")) {
        tab = args.at(1).toInt();
        args = args.mid(2);
    }
    // Taking the option out wherever it stands leaves the folder, if one was given, as the first
    // argument.
    const bool arranged = args.removeAll(QStringLiteral("--arranged")) > 0;
    const QString romFolder = args.isEmpty() ? QStringLiteral(TALVIK_SHARED_ROMS) : args.first();

    SteadyTickSource ticks;
    QtEventPump pump;
    Log log(ticks, pump);
    palette::PaletteDatabase palettes;
    palettes.loadFile(QStringLiteral(TALVIK_DATA_DIR "/TALVIK.INI"), false);

    LibraryState library;
    RomTable multiRom;
    library.searchDirs.setDirs({QDir(romFolder).absolutePath()});
    // The hooks stay null here because they need the grids and the column object, which are built
    // further down; they are filled in before the scan starts.
    LibraryServices services{log,     pump,    palettes,
                             nullptr, nullptr, ui::library::gridDecimalSeparator()};

    // Both models read the same rowOrder, so one column order holds for both grids, while each has
    // its own table of rows.
    auto* libraryModel = new RomGridModel(library.rows, library.rowOrder, &app);
    auto* multiRomModel = new RomGridModel(multiRom, library.rowOrder, &app);
    QTableView* libraryGrid = makeRomGrid(libraryModel, true);
    QTableView* multiRomGrid = makeRomGrid(multiRomModel, false);

    QTabWidget window;
    window.setWindowTitle(QStringLiteral("Library widgets"));
    window.resize(820, 420);
    window.addTab(libraryGrid, QStringLiteral("ROMs"));
    window.addTab(multiRomGrid, QStringLiteral("MultiROM"));

    QStandardItemModel sramModel(0, 2);
    sramModel.setHorizontalHeaderLabels(ui::library::sramGridTitles());
    QTableView* sramGrid = makeRomGrid(&sramModel, false);
    sramGrid->verticalHeader()->setDefaultSectionSize(16);
    window.addTab(sramGrid, QStringLiteral("SRAM"));

    RomGridColumns columns(library, *libraryGrid, *libraryModel, *multiRomGrid, *multiRomModel);
    addColumnMenu(libraryGrid, columns, RomGrid::Library);
    addColumnMenu(multiRomGrid, columns, RomGrid::MultiRom);

    // Captured by reference in the stripping conditions and in the highlight test below, so
    // setting it once after the lists are filled switches both on.
    bool ready = false;
    ui::library::AutostripIdleDriver autostrip(library, [&ready] {
        return AutostripConditions{ready, true};
    });
    ui::library::GridScanHooks scanHooks(columns, *libraryModel, *sramGrid, autostrip,
                                         [] { return true; });
    services.hooks = &scanHooks;

    // The view does not take ownership of a delegate, hence the grid as its parent.
    libraryGrid->setItemDelegate(new ui::library::HighlightDelegate(
        [&library, &ready](int row) { return isHighlighted(library, row, ready, true); },
        coloursForDepth(24), libraryGrid));

    // The default widths come from the library grid's width, so it has to be laid out first.
    window.show();
    columns.restoreDefaultWidths();
    if (arranged) {
        // Positions are looked up in rowOrder at the moment of use, because the move changes it.
        // hideColumn() is given only the stored widths; applyWidths() then brings them to the
        // grids.
        columns.moveColumn(RomGrid::MultiRom, positionOf(library.rowOrder, Column::Crc), 0);
        hideColumn(library.widths, positionOf(library.rowOrder, Column::Cc));
        columns.applyWidths();
    }
    window.setCurrentIndex(tab);

    ScanSearchDirs(library, false, services);
    multirom::DirectAddTarget target{
        multiRom, library.rows, {}, ui::library::gridDecimalSeparator()};
    // Takes every third row until three games are listed: rows 1, 4 and 7 when each one is added.
    // If an addition leaves the count unchanged the loop simply tries the next row, up to the end
    // of the library.
    for (int row = 1; row <= library.rows.count() && multiRom.count() < 3; row += 3)
        multirom::AddFileToMultiRom(library.rows.cell(row, Column::File), true, target);
    ApplyPaletteDatabase(multiRom, palettes);
    ready = true;
    // A selected row too, to show the highlight in its selected colours.
    libraryGrid->selectRow(3);
    autostrip.setEnabled(true);
    return app.exec();
}
