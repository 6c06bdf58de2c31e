#pragma once

#include <QString>
#include <cstdint>

namespace talvik::sram {

// Cartridge SRAM is sixteen banks of 8 KB.
inline constexpr int kSramBankBytes = 8192;
inline constexpr int kSramBanks = 16;
// A save file larger than all of a cartridge's SRAM is no save of it.
inline constexpr qint64 kMaxSaveFileBytes = qint64{kSramBanks} * kSramBankBytes;

// Where the save of one game lives. `kind`: 1 = 64 kbit (one bank), 2 = 256 kbit (four banks),
// 3 = 1024 kbit (all sixteen), 0 = none.
struct SramArea {
    std::uint8_t kind = 0;
    std::uint8_t firstBank = 0;

    bool operator==(const SramArea&) const = default;
};

inline constexpr std::uint8_t kKindNone = 0;
inline constexpr std::uint8_t kKind64kbit = 1;
inline constexpr std::uint8_t kKind256kbit = 2;
inline constexpr std::uint8_t kKind1024kbit = 3;

// 1, 4 or 16; 0 for anything else.
int banksOfKind(std::uint8_t kind);
// The grid's size text of an area: "0 k", "64 k", "256 k", "1024 k", "?".
QString gridSizeTextOfKind(std::uint8_t kind);
// The grid's size text of a header's RAM size code: 0 "0 k", 1 and 2 "64 k", 3 "256 k",
// 4 "1024 k", anything else "?".
QString gridSizeTextOfRamSize(std::uint8_t ramSize);
// The transfer messages' size text: "64kbit", "256kbit", "1024kbit".
QString transferSizeText(std::uint8_t kind);
// Whether the area's banks all lie inside the cartridge's sixteen.
bool fitsCartridge(const SramArea& area);

}  // namespace talvik::sram
