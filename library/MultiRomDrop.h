#pragma once

#include "library/DirectAdd.h"

#include <QStringList>

namespace talvik {
class EventPump;
class Log;
namespace palette {
class PaletteDatabase;
}
}  // namespace talvik

namespace talvik::library {

// Files and folders dropped on the MultiROM list: each file, and each plain file directly inside
// a dropped folder, goes through the direct add, always stripped. The palette database is applied
// to the list afterwards. A dropped file that is no ROM is named in `log`, the files of a folder
// that are none are counted there, and so is a folder's file that cannot be opened for its name.
// Returns the row to select (the list's last), 0 when the list is empty.
int DropOnMultiRom(const QStringList& paths, DirectAddTarget& target, EventPump& pump,
                   const palette::PaletteDatabase& palettes, Log& log);

}  // namespace talvik::library
