#pragma once

#include "library/LibraryState.h"

#include <QChar>

namespace talvik {
class BusyIndicator;
class EventPump;
class Log;
class ProgramPaths;
struct AppState;
namespace palette {
class PaletteDatabase;
}
}  // namespace talvik

namespace talvik::library {

// What the window does around a scan; the core only says when. Every call has a default that
// does nothing, for the command line and tests.
class LibraryScanHooks {
public:
    virtual ~LibraryScanHooks() = default;
    // Vertical scroll bars only, no column moving in the MultiROM list, library frozen.
    virtual void scanStarting() {}
    // Scroll bars by the option, column moving back, library enabled and repainted.
    virtual void scanFinished() {}
    virtual void setAutostripEnabled(bool /*enabled*/) {}
    virtual void repaintLibrary() {}
};

struct LibraryServices {
    Log& log;
    EventPump& pump;
    palette::PaletteDatabase& palettes;
    BusyIndicator* busy = nullptr;  // the splash window's progress
    LibraryScanHooks* hooks = nullptr;
    QChar decimalSeparator = QLatin1Char('.');
};

// The progress banner is revealed to this many pixels at the end of a scan.
inline constexpr int kScanBannerFullPx = 590;

// Blanks the library: no rows, lists reset.
void ClearLibrary(LibraryState& library);

// Rebuilds the library from the search directories, from the cache where it has the path
// (when `useCache`), applies the palette database and sorts by title. Returns the rows added.
int ScanSearchDirs(LibraryState& library, bool useCache, LibraryServices& services);

// "Rescan Searchdirs": every file analysed afresh, palette files reloaded, "Yes" shares and the
// MultiROM markers restored. Does nothing while a scan runs; returns whether it ran.
bool RescanSearchDirs(LibraryState& library, const RomTable& multiRom, AppState& app,
                      bool autostripOption, const ProgramPaths& paths, LibraryServices& services);

// The "ROMs" tab became visible: rescans with the cache after the search directories changed.
// While a scan runs the change stays pending for the next time. Returns whether it rescanned.
bool RomsTabShown(LibraryState& library, LibraryServices& services);

}  // namespace talvik::library
