#pragma once

#include <QString>
#include <array>
#include <optional>

namespace talvik::library {

// The nine logical columns of both ROM grids, in built-in order.
enum class Column { Title = 0, File, Crc, Cc, Cgb, Sgb, MBit, Sram, Share };

inline constexpr int kColumnCount = 9;

inline constexpr std::array<Column, kColumnCount> kAllColumns{
    Column::Title, Column::File, Column::Crc,  Column::Cc,   Column::Cgb,
    Column::Sgb,   Column::MBit, Column::Sram, Column::Share};

inline constexpr int columnIndex(Column column) {
    return static_cast<int>(column);
}

// Header text of a logical column: "Title", "File", "CRC", ...
QString columnTitle(Column column);
std::optional<Column> columnFromTitle(const QString& title);

// Header texts of the SRAM games grid.
inline constexpr const char* kSramGridTitles[2] = {"ROM Title", "SRAM"};

}  // namespace talvik::library
