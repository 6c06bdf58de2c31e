#pragma once

#include "app/ProgramPaths.h"
#include "library/LibraryScan.h"
#include "library/LibraryState.h"
#include "multirom/palette/PaletteDatabase.h"

namespace talvik {
class EventPump;
class Log;
struct StartupHooks;
}  // namespace talvik

namespace talvik::multirom {
class MultiRomList;
}

namespace talvik::ui {

class MainWindow;

// The library's part of start and close: the palette database, cache.dat, the scan of the
// search directories with the splash's progress, and the list's markers afterwards.
class LibraryWiring final {
public:
    LibraryWiring(library::LibraryState& library, multirom::MultiRomList& list,
                  MainWindow& window, Log& log, EventPump& pump, ProgramPaths paths);

    // Puts the library's steps into the start-up and close hooks.
    void install(StartupHooks& hooks);

    const palette::PaletteDatabase& palettes() const { return m_palettes; }
    QString cachePath() const;

private:
    void scan(bool useCache);
    void writeCache();

    library::LibraryState& m_library;
    multirom::MultiRomList& m_list;
    MainWindow& m_window;
    Log& m_log;
    EventPump& m_pump;
    ProgramPaths m_paths;
    palette::PaletteDatabase m_palettes;
    library::LibraryServices m_services;
};

}  // namespace talvik::ui
