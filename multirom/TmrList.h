#pragma once

#include "library/RomTable.h"

#include <QString>

namespace talvik {
class Log;
namespace patching {
class PatchStore;
}
}  // namespace talvik

namespace talvik::multirom {

class ListFileHooks;
class MultiRomList;

inline constexpr const char* kTmrFirstLine = "TALVIK v1.0 MultiROM-List";
inline constexpr const char* kTmrSecondLine = "!!! Do not modify !!!";
inline constexpr int kTmrBlockLines = 15;

// The whole TMR file for the list: three header lines and a block of 15 lines per entry, each
// line ended by CR LF. Line breaks in a cell become blanks; an entry whose file name holds one
// is left out, since a blanked name would be another file.
QString TmrListText(const library::RomTable& list, const patching::PatchStore& patches);

// Writes the list to `path` and logs the outcome, with a warning for each entry left out. The
// file under that name is replaced only once the new one is complete. Returns whether it was
// written.
bool SaveTmrListTo(const QString& path, const library::RomTable& list,
                   const patching::PatchStore& patches, Log& log);

// Switches on the patches of a saved patch line (",12,15") for the RomKey of list row `row`.
// The first character is the separator the save puts before every ID and is not looked at.
void ParsePatchLine(const library::RomTable& list, int row, const QString& line,
                    patching::PatchStore& patches);

enum class TmrLoad {
    Loaded = 0,
    NoFile = 1,       // nothing happened at all
    IoError = 2,      // logged; the list as it was
    NotATmrList = 3,  // logged; the list as it was
};

// Replaces the list with the file's entries; entries whose ROM file is gone are dropped
// silently, and at most the list's 4096 entries are taken. A file that cannot be read or is no
// list leaves the list as it was, with the logged line also in `failure`.
TmrLoad LoadTmrList(const QString& path, MultiRomList& list, ListFileHooks& hooks,
                    QString* failure = nullptr);

}  // namespace talvik::multirom
