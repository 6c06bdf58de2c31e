/*
 * Fills in grid rows by lookup: titles and palettes come from the database by the two checksum
 * cells, and the in-MultiROM mark comes from matching file paths through a hash.
 */
#include "library/Palettes.h"

#include "app/PathComparison.h"
#include "multirom/palette/PaletteDatabase.h"

#include <QHash>

namespace talvik::library {

void ApplyPaletteDatabase(RomTable& grid, const palette::PaletteDatabase& database) {
    if (database.isEmpty() || grid.isEmpty()) return;
    for (int row = 1; row <= grid.count(); ++row) {
        const palette::PaletteRecord* record =
            database.find(grid.cell(row, Column::Crc), grid.cell(row, Column::Cc));
        if (!record) continue;
        grid.setCell(row, Column::Title, record->title);
        grid.setPalettes(row, record->bgPalette, record->objPalette, record->winPalette);
    }
}

bool MarkLibraryRowsInMultiRom(RomTable& library, const RomTable& multiRom) {
    if (library.isEmpty() || multiRom.isEmpty()) return false;
    QHash<QString, int> firstRowOfFile;
    firstRowOfFile.reserve(library.count());
    // Runs from the last row up because insert replaces an earlier value: for a file on rows 3 and
    // 7, row 3 is stored last and gets the mark.
    for (int row = library.count(); row >= 1; --row)
        firstRowOfFile.insert(pathKey(library.cell(row, Column::File)), row);
    for (int row = 1; row <= multiRom.count(); ++row) {
        const auto it = firstRowOfFile.constFind(pathKey(multiRom.cell(row, Column::File)));
        if (it != firstRowOfFile.constEnd()) library.setInMultiRom(*it, true);
    }
    // True even when no path matched.
    return true;
}

}  // namespace talvik::library
