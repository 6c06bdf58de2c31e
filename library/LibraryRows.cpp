/*
 * Turns the facts about one ROM into the texts a grid row holds, and compares rows by their
 * checksums. The cells are made first, then the size and SRAM numbers are added as plain decimals,
 * and the finished row is appended to the library. The key functions read those cells back, so a
 * change to a checksum's text changes the key too.
 */
#include "library/LibraryRows.h"

#include "library/Hex.h"

namespace talvik::library {

QString librarySramCell(std::int32_t sramKbit) {
    // The fixed sizes give the same text as the default branch would, without building a string;
    // only 0 differs. 512 becomes "512 kBit".
    switch (sramKbit) {
        case 0:
            return QStringLiteral("-");
        case 64:
            return QStringLiteral("64 kBit");
        case 256:
            return QStringLiteral("256 kBit");
        case 1024:
            return QStringLiteral("1024 kBit");
        default:
            return QString::number(sramKbit) + QStringLiteral(" kBit");
    }
}

RowCells libraryCells(const TRowInfo& info, QChar decimalSeparator) {
    RowCells cells;
    auto set = [&cells](Column c, QString text) {
        // Cells are placed by column index, so the order of the calls below does not matter.
        cells[static_cast<std::size_t>(columnIndex(c))] = std::move(text);
    };
    set(Column::Title, info.Title);
    set(Column::File, info.File);
    set(Column::Crc, info.Crc);
    set(Column::Cc, info.Cc);
    set(Column::Cgb, yesNo(info.Cgb));
    set(Column::Sgb, yesNo(info.Sgb));
    set(Column::MBit, SizeToMbit(info.Size, decimalSeparator));
    set(Column::Sram, librarySramCell(info.SramKbit));
    set(Column::Share, info.Share);
    return cells;
}

TableRow libraryRow(const TRowInfo& info, QChar decimalSeparator) {
    TableRow row{libraryCells(info, decimalSeparator), RowListEntry{}};
    row.lists.sizeBytes = QString::number(info.Size);
    row.lists.sramKbit = QString::number(info.SramKbit);
    // Not settled is stored as an empty text, not "0".
    row.lists.sizeSettled = info.SizeSettled ? QStringLiteral("1") : QString();
    return row;
}

bool AddLibraryRow(RomTable& library, const TRowInfo& info, QChar decimalSeparator) {
    TableRow row = libraryRow(info, decimalSeparator);
    return library.appendRow(std::move(row.cells), row.lists);
}

QString rowKey(const RomTable& table, int row) {
    // No separator: "1A2B" and "3C" give "1A2B3C", so a key to compare must be joined the same
    // way.
    return table.cell(row, Column::Crc) + table.cell(row, Column::Cc);
}

bool KeyInMultiRom(const RomTable& multiRom, const QString& key) {
    // Rows count from 1, so the last is count() itself; an empty table gives false.
    for (int row = 1; row <= multiRom.count(); ++row)
        if (rowKey(multiRom, row) == key) return true;
    return false;
}

}  // namespace talvik::library
