#pragma once

#include "library/RomTable.h"
#include "library/RowInfo.h"

#include <QChar>

namespace talvik::library {

// The nine cells of a library row written from a TRowInfo.
RowCells libraryCells(const TRowInfo& info, QChar decimalSeparator);
// The library row of a TRowInfo, with default palettes.
TableRow libraryRow(const TRowInfo& info, QChar decimalSeparator);
// Appends libraryRow(); false when the library is full.
bool AddLibraryRow(RomTable& library, const TRowInfo& info, QChar decimalSeparator);

// The RomKey of a row of either grid: its "CRC" cell followed by its "CC" cell.
QString rowKey(const RomTable& table, int row);
inline QString LibraryRowKey(const RomTable& library, int row) {
    return rowKey(library, row);
}
inline QString MultiRomRowKey(const RomTable& multiRom, int row) {
    return rowKey(multiRom, row);
}
// Whether any MultiROM row has this key (exact comparison).
bool KeyInMultiRom(const RomTable& multiRom, const QString& key);

// "1024 kBit" style SRAM cell of the library, "-" for none.
QString librarySramCell(std::int32_t sramKbit);
inline QString yesNo(bool value) {
    return value ? QStringLiteral("Yes") : QStringLiteral("No");
}

}  // namespace talvik::library
