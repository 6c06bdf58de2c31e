#pragma once

#include "patching/RomFilePatch.h"

#include <QChar>
#include <QString>
#include <functional>

namespace talvik {
class FileDialogPort;
class MessageBoxPort;
class Log;
namespace library {
class RomTable;
}
}  // namespace talvik

namespace talvik::patching {

// What "Apply IPS-Patch" on a library row works with.
struct LibraryIpsPatchContext {
    library::RomTable& libraryRows;
    library::RomTable& multiRomRows;
    FileDialogPort& dialogs;
    Log& log;
    QString programDir;         // with its trailing separator; the backups go below it
    bool createBackups = true;  // the option "Create backups"
    QString& ipsDir;            // the dialog's folder, kept as "IPS_dir"
    QChar decimalSeparator = QLatin1Char('.');
    // Reloads the palette database and applies it to both grids ("Rescan INI-files").
    std::function<void()> reloadPalettes;
    // Asked before the ROM file is rewritten; none asks nothing.
    MessageBoxPort* messages = nullptr;
};

enum class LibraryIpsPatchResult {
    Patched = 0,
    NothingDone = 1,  // empty library, no row selected, or a dialog or the question cancelled
    Failed = 2,       // logged; the ROM and its rows are unchanged
};

// The library grid's "Apply IPS-Patch" for `row`: asks for the IPS file, then whether to rewrite
// the ROM file, naming the backup it keeps; patches the ROM file on disk (after that backup when
// the option is on), logs what it did and brings the row, and the MultiROM row of the same file,
// in line with the patched header and stripped size.
LibraryIpsPatchResult ApplyIpsToLibraryRom(LibraryIpsPatchContext& context, int row);

}  // namespace talvik::patching
