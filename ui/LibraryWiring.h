#pragma once

#include "app/ProgramPaths.h"
#include "library/LibraryScan.h"
#include "library/LibraryState.h"
#include "library/ScanAhead.h"
#include "palette/PaletteDatabase.h"
#include "ui/library/AutostripIdleDriver.h"
#include "ui/library/GridScanHooks.h"
#include "ui/library/RomGridColumns.h"

#include <memory>

namespace talvik {
class EventPump;
class FileDialogPort;
class Log;
struct AppState;
struct Settings;
struct StartupHooks;
}  // namespace talvik

namespace talvik::multirom {
class MultiRomList;
}

namespace talvik::ui {

class MainWindow;
class MultiRomTab;

// The library's part of start and close: the palette database, cache.dat, the scan of the
// search directories with the splash's progress (at the start from what `startScan` has
// prepared, when it prepared that scan), and the list's markers afterwards; the grids'
// column behaviour, the "Search Dirs" tab, the two rescan buttons and stripping when idle.
class LibraryWiring final {
public:
    // `defaultSearchDir` is the setting the folder dialog of "Search Dirs" starts at and keeps.
    LibraryWiring(talvik::library::LibraryState& library, MultiRomTab& tab, MainWindow& window,
                  Settings& settings, AppState& app, Log& log, EventPump& pump, ProgramPaths paths,
                  talvik::library::RowOrderTable& storedRowOrder, FileDialogPort& dialogs,
                  QString& defaultSearchDir,
                  std::unique_ptr<talvik::library::ScanAhead> startScan = nullptr);

    // Puts the library's steps into the start-up and close hooks.
    void install(StartupHooks& hooks);

    const palette::PaletteDatabase& palettes() const { return m_palettes; }
    library::RomGridColumns& columns() { return *m_columns; }
    library::AutostripIdleDriver& autostrip() { return *m_autostrip; }
    QString cachePath() const;
    // The close: the grids' column order goes back to what the settings save.
    void keepRowOrder() { m_storedRowOrder = m_library.rowOrder; }
    // "Rescan INI-files": the palette database read again and applied to both grids.
    void rescanIniFiles();
    // The end of the run: cache.dat merged and written; false with the reason when it was not.
    bool writeCache(QString* error);

private:
    void scan(bool useCache);
    void applyColumnLayout();
    void rescanSearchDirs();
    void romsTabShown();
    void connectColumnActions();
    void installHighlightDelegate();

    talvik::library::LibraryState& m_library;
    talvik::multirom::MultiRomList& m_list;
    MainWindow& m_window;
    Settings& m_settings;
    AppState& m_app;
    Log& m_log;
    EventPump& m_pump;
    ProgramPaths m_paths;
    talvik::library::RowOrderTable& m_storedRowOrder;
    palette::PaletteDatabase m_palettes;
    std::unique_ptr<library::RomGridColumns> m_columns;
    std::unique_ptr<library::AutostripIdleDriver> m_autostrip;
    std::unique_ptr<library::GridScanHooks> m_scanHooks;
    talvik::library::LibraryServices m_services;
    // The start's scan, under way since before the window was built; gone once it has been used.
    std::unique_ptr<talvik::library::ScanAhead> m_startScan;
};

}  // namespace talvik::ui
