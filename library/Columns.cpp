/*
 * Translates columns to header texts and back through one table, so kTitles must keep the order of
 * Column; a title differing even in case gives no column.
 */
#include "library/Columns.h"

namespace talvik::library {

namespace {
constexpr std::array<const char*, kColumnCount> kTitles{"Title", "File", "CRC",  "CC",   "CGB",
                                                        "SGB",   "MBit", "SRAM", "Share"};
}

QString columnTitle(Column column) {
    return QString::fromLatin1(kTitles[static_cast<std::size_t>(columnIndex(column))]);
}

std::optional<Column> columnFromTitle(const QString& title) {
    for (Column column : kAllColumns)
        if (columnTitle(column) == title) return column;
    return std::nullopt;
}

}  // namespace talvik::library
