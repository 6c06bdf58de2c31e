#pragma once

#include "library/RomTable.h"

namespace talvik::palette {
class PaletteDatabase;
}

namespace talvik::library {

// Gives every row with a database record that record's title and palettes.
void ApplyPaletteDatabase(RomTable& grid, const palette::PaletteDatabase& database);
// Marks each library row whose file is in the MultiROM list (paths compared as the file system
// does); clears none.
// Returns whether anything was looked at, i.e. the library wants a repaint.
bool MarkLibraryRowsInMultiRom(RomTable& library, const RomTable& multiRom);

}  // namespace talvik::library
