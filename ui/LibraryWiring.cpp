/*
 * Ties the library's rows, palettes and cache to the window's grids, menus and buttons. The
 * constructor builds the helpers and makes the connections; install then hands the start-up steps
 * over as callbacks that capture this object, which must therefore outlive their use. Each way of
 * scanning first takes the search directories from the window, then lets the library work on its
 * rows. The grid is repainted after that, since the rows change behind its back.
 */
#include "ui/LibraryWiring.h"

#include "app/AppState.h"
#include "app/LineBreaks.h"
#include "app/Log.h"
#include "app/Settings.h"
#include "app/StartupHooks.h"
#include "library/LibraryCache.h"
#include "library/Palettes.h"
#include "multirom/MultiRomList.h"
#include "ui/MainWindow.h"
#include "ui/MultiRomTab.h"
#include "ui/SearchDirsTab.h"
#include "ui/library/AutostripIdleDriver.h"
#include "ui/library/HighlightDelegate.h"

#include <QAction>
#include <QEvent>
#include <QHeaderView>
#include <QTableView>
#include <QToolButton>

namespace talvik::ui {

// Members are initialised in the order the header declares them, and later ones need earlier ones:
// m_scanHooks is given *m_columns and *m_autostrip, and m_services takes m_palettes and the hooks.
// Moving a declaration there would pass on something not yet built.
LibraryWiring::LibraryWiring(talvik::library::LibraryState& library, MultiRomTab& tab,
                             MainWindow& window, Settings& settings, AppState& app, Log& log,
                             EventPump& pump, ProgramPaths paths,
                             talvik::library::RowOrderTable& storedRowOrder,
                             FileDialogPort& dialogs, QString& defaultSearchDir,
                             std::unique_ptr<talvik::library::ScanAhead> startScan)
    : m_library(library),
      m_list(tab.list()),
      m_window(window),
      m_settings(settings),
      m_app(app),
      m_log(log),
      m_pump(pump),
      m_paths(std::move(paths)),
      m_storedRowOrder(storedRowOrder),
      m_columns(std::make_unique<library::RomGridColumns>(
          library, *window.upperTabs().libraryGrid, tab.libraryModel(),
          *window.lowerTabs().multiRomGrid, tab.listModel())),
      m_autostrip(std::make_unique<library::AutostripIdleDriver>(
          library,
          [this] {
              // Worked out anew at each call, so a scan that starts or a setting that changes
              // later is seen without telling the driver.
              return talvik::library::AutostripConditions{m_app.ready && !m_library.scanRunning,
                                                          m_settings.Autostrip};
          })),
      m_scanHooks(std::make_unique<library::GridScanHooks>(
          *m_columns, tab.libraryModel(), *window.upperTabs().sramGrid, *m_autostrip,
          [this] { return m_settings.HorzBars; })),
      // Scanned rows write their sizes as every later change of the grid does.
      m_services{
          log, pump, m_palettes, &window, m_scanHooks.get(), library::gridDecimalSeparator()},
      m_startScan(std::move(startScan)) {
    wireSearchDirsTab(window, library.searchDirs, dialogs, defaultSearchDir, log, *m_columns,
                      [this] { romsTabShown(); });
    // The list gets the address of a member that is refilled in place, so rescanIniFiles need not
    // set it again.
    m_list.setPaletteDatabase(&m_palettes);
    const RightColumn& right = window.rightColumn();
    // This class is no QObject, so m_columns serves as the context: the connections end when it is
    // destroyed along with this object.
    QObject::connect(right.rescanSearchDirs, &QToolButton::clicked, m_columns.get(),
                     [this] { rescanSearchDirs(); });
    QObject::connect(right.rescanIniFiles, &QToolButton::clicked, m_columns.get(),
                     [this] { rescanIniFiles(); });
    connectColumnActions();
    installHighlightDelegate();
    QObject::connect(&window, &MainWindow::displayColoursChanged, m_columns.get(),
                     [this] { installHighlightDelegate(); });
}

void LibraryWiring::installHighlightDelegate() {
    // The delegate keeps the colours it was made with, so a new colour depth gets a new one.
    QTableView* grid = m_window.upperTabs().libraryGrid;
    // setItemDelegate neither takes ownership nor deletes the delegate it replaces, so the old one
    // is fetched before the swap.
    QAbstractItemDelegate* previous = grid->itemDelegate();
    grid->setItemDelegate(new library::HighlightDelegate(
        [this](int gridRow) {
            // Readiness and the highlight setting are read at each call; a change of either needs
            // a repaint but no new delegate.
            return talvik::library::isHighlighted(m_library, gridRow, m_app.ready,
                                                  m_settings.HighLight);
        },
        m_window.displayColours(), grid));
    // Without this, each change of colours would leave one more delegate alive until the grid
    // goes. One with another parent is left to its owner.
    if (previous && previous->parent() == grid) previous->deleteLater();
    grid->viewport()->update();
}

void LibraryWiring::connectColumnActions() {
    struct GridMenu {
        talvik::library::RomGrid grid;
        const ColumnMenuActions& actions;
    };
    for (const GridMenu& m :
         {GridMenu{talvik::library::RomGrid::Library, m_window.menus().libraryColumns},
          GridMenu{talvik::library::RomGrid::MultiRom, m_window.menus().multiRomColumns}}) {
        // The lambdas copy the pointer and the grid because m is gone by the time an action is
        // triggered.
        library::RomGridColumns* columns = m_columns.get();
        const talvik::library::RomGrid grid = m.grid;
        QObject::connect(m.actions.hideColumn, &QAction::triggered, columns,
                         [columns, grid] { columns->hideColumnUnderMouse(grid); });
        QObject::connect(m.actions.showColumns, &QAction::triggered, columns,
                         [columns, grid] { columns->showAllColumns(grid); });
        // This call takes no grid, so the command does the same from either menu.
        QObject::connect(m.actions.defaultWidths, &QAction::triggered, columns,
                         [columns] { columns->restoreDefaultWidths(); });
    }
}

void LibraryWiring::install(StartupHooks& hooks) {
    hooks.readIniFiles = [this](const QString&, const QString&) {
        palette::ReloadPaletteDatabase(m_palettes, m_paths);
    };
    // The start's scan has read the cache already, or reads it here if it cannot be used.
    hooks.readCache = [this] {
        if (!m_startScan) m_library.cache.read(cachePath(), &m_pump);
    };
    hooks.scanSearchDirs = [this](bool useCache) { scan(useCache); };
    hooks.enableAutostrip = [this] { m_autostrip->setEnabled(true); };
    hooks.applyColumnLayout = [this] { applyColumnLayout(); };
}

// No separator is added here, so programDir() has to end with one.
QString LibraryWiring::cachePath() const {
    return m_paths.programDir() + QLatin1String(talvik::library::kCacheFileName);
}

void LibraryWiring::scan(bool useCache) {
    m_library.searchDirs.setDirs(m_window.searchDirs());
    // Moving the pointer out makes the prepared scan good for one use: m_startScan is empty from
    // here on, and the object is freed on return whether it was used or not.
    const std::unique_ptr<talvik::library::ScanAhead> prepared = std::move(m_startScan);
    if (prepared && prepared->prepares(m_library.searchDirs.dirs(), useCache)) {
        talvik::library::ScanSearchDirs(m_library, *prepared, m_services);
    } else {
        // The readCache hook passes over the file while a prepared scan is held. If that scan does
        // not fit the present directories or cache choice, the cache has to be read here, before
        // the ordinary scan.
        if (prepared) m_library.cache.read(cachePath(), &m_pump);
        talvik::library::ScanSearchDirs(m_library, useCache, m_services);
    }
    // Said while the user can read it, not at the end when the cache is written without them.
    for (const QString& path : talvik::library::pathsKeptOutOfTheCache(m_library.rows))
        m_log.append(QStringLiteral("WARNING: ") + withVisibleLineBreaks(path) +
                     QStringLiteral(" is not kept in cache.dat: a line break in its title or "
                                    "name would break the file. It is read again at each start."));
    m_list.MarkLibraryRows();
    m_window.repaintLibraryGrid();
}

bool LibraryWiring::writeCache(QString* error) {
    return m_library.cache.write(cachePath(), m_library.rows, m_pump, error);
}

}  // namespace talvik::ui

namespace talvik::ui {

namespace {

// Runs `action` once, at the first resize of `grid` while it is shown: only then has the grid
// the width its default column widths are shares of.
class FirstLayoutWatcher final : public QObject {
public:
    FirstLayoutWatcher(QTableView& grid, std::function<void()> action)
        : QObject(&grid), m_grid(grid), m_action(std::move(action)) {
        // The grid is the parent, so a watcher whose moment never comes is freed with it.
        grid.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // A resize while the grid is hidden is passed over, and the watcher goes on waiting.
        if (watched == &m_grid && event->type() == QEvent::Resize && m_grid.isVisible()) {
            // Taken off before the action runs, so a resize that the action itself causes cannot
            // run it again. The object is still inside its own handler, hence deleteLater rather
            // than delete.
            m_grid.removeEventFilter(this);
            m_action();
            deleteLater();
        }
        // False lets the grid handle the event as well.
        return false;
    }

private:
    QTableView& m_grid;
    std::function<void()> m_action;
};

}  // namespace

void LibraryWiring::applyColumnLayout() {
    m_library.rowOrder = m_storedRowOrder;
    m_columns->applyColumnTitles();
    // The window has put the stored widths on the headers; a position with none stored keeps
    // the header's own width rather than counting as hidden.
    auto takeFrom = [](const QTableView* grid, talvik::library::ColumnWidths& widths) {
        const QHeaderView* header = grid->horizontalHeader();
        // Stops at the smaller of the two counts, so neither the array nor the header is read past
        // its end.
        for (int position = 0;
             position < talvik::library::kColumnCount && position < header->count(); ++position)
            widths[static_cast<std::size_t>(position)] = header->sectionSize(position);
    };
    takeFrom(m_window.upperTabs().libraryGrid, m_library.widths.library);
    takeFrom(m_window.lowerTabs().multiRomGrid, m_library.widths.multiRom);
    m_columns->applyWidths();
    // Stored widths stand as they are. Without them the defaults wait for the grid's first visible
    // resize.
    if (!m_window.libraryWidthsStored())
        new FirstLayoutWatcher(*m_window.upperTabs().libraryGrid,
                               [this] { m_columns->restoreDefaultWidths(); });
}

void LibraryWiring::rescanSearchDirs() {
    m_library.searchDirs.setDirs(m_window.searchDirs());
    talvik::library::RescanSearchDirs(m_library, m_list.entries(), m_app, m_settings.Autostrip,
                                      m_paths, m_services);
    m_window.repaintLibraryGrid();
}

void LibraryWiring::romsTabShown() {
    m_library.searchDirs.setDirs(m_window.searchDirs());
    // On false the marks and the picture are left alone.
    if (!talvik::library::RomsTabShown(m_library, m_services)) return;
    // The rebuilt rows start unmarked; the listed games keep their highlight.
    m_list.MarkLibraryRows();
    m_window.repaintLibraryGrid();
}

void LibraryWiring::rescanIniFiles() {
    palette::ReloadPaletteDatabase(m_palettes, m_paths);
    // Reloading changes only the database; the library's rows and the list each have to be brought
    // up to date from it.
    talvik::library::ApplyPaletteDatabase(m_library.rows, m_palettes);
    m_list.ApplyPaletteDatabase();
    m_window.repaintLibraryGrid();
}

}  // namespace talvik::ui
