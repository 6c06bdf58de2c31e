#pragma once

#include "library/LibraryState.h"

#include <QChar>
#include <QStringList>
#include <optional>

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

// Where a scan puts the rows it finds: the library, or the command line's output.
class ScanRows {
public:
    virtual ~ScanRows() = default;
    // Before the first row: how many directory entries there are, the most rows that can come.
    virtual void expect(qsizetype /*entries*/) {}
    // The next row, in the order the folders list their files; false when no more rows can be
    // taken (a full library), and the row does not count.
    virtual bool add(TableRow row) = 0;
    // After the last folder, before "Scanning complete": the palette database and the sort.
    virtual void finish() = 0;
};

// Where a scan's folder listings and rows come from: read as the scan goes (ScanFolders with a
// cache), or prepared before it (ScanAhead). Folders are numbered as in the scan's `dirs`.
class ScanInput {
public:
    virtual ~ScanInput() = default;
    // The plain files of folder `folder`, in listing order; names it leaves out are warned of
    // in `log`. Asked once per folder, all of them before the first row.
    virtual QStringList listing(qsizetype folder, Log& log, EventPump& pump) = 0;
    // The rows of `names`, the folder's listing, come next.
    virtual void openFolder(qsizetype folder, const QStringList& names, EventPump& pump) = 0;
    // The row of the open folder's next file, once per name; none when the file is no ROM.
    virtual std::optional<TableRow> next(EventPump& pump) = 0;
};

class ScanAhead;

// The scan proper over `dirs`, which must not be empty: its log lines, each folder's files as
// rows (from `cache` where it has the path, analysed otherwise; no cache, every file analysed),
// the progress and the events after each file. Returns the rows taken.
int ScanFolders(const QStringList& dirs, const LibraryCache* cache, ScanRows& rows,
                LibraryServices& services);
// The same with the listings and rows from `input`.
int ScanFolders(const QStringList& dirs, ScanInput& input, ScanRows& rows,
                LibraryServices& services);

// Blanks the library: no rows, lists reset; with a pump, events run while the old rows are freed.
void ClearLibrary(LibraryState& library, EventPump* pump = nullptr);

// Rebuilds the library from the search directories, from the cache where it has the path
// (when `useCache`), applies the palette database and sorts by title. Returns the rows added.
int ScanSearchDirs(LibraryState& library, bool useCache, LibraryServices& services);
// The same over the folders `ahead` has prepared, from the cache it read when it had one; the
// library keeps that cache.
int ScanSearchDirs(LibraryState& library, ScanAhead& ahead, LibraryServices& services);

// "Rescan Searchdirs": every file analysed afresh, palette files reloaded, "Yes" shares and the
// MultiROM markers restored. Does nothing while a scan runs; returns whether it ran.
bool RescanSearchDirs(LibraryState& library, const RomTable& multiRom, AppState& app,
                      bool autostripOption, const ProgramPaths& paths, LibraryServices& services);

// The "ROMs" tab became visible: rescans with the cache after the search directories changed.
// While a scan runs the change stays pending for the next time. Returns whether it rescanned.
bool RomsTabShown(LibraryState& library, LibraryServices& services);

}  // namespace talvik::library
