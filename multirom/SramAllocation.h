#pragma once

#include <QString>
#include <cstdint>
#include <vector>

namespace talvik::multirom {

// The cartridge has 16 SRAM banks of 8 KB for all games of a MultiROM.
inline constexpr int kSramBanks = 16;
inline constexpr int kSramBankKbit = 64;

// Kind of a game's SRAM as the menu table records it.
enum class SramKind : std::uint8_t { None = 0, OneBank = 1, FourBanks = 2 };

// What the allocator needs to know of one list entry: its `SramKbit` text and its "Share" cell.
struct SramNeed {
    QString sramKbit;
    QString share;
};

// The SRAM assignment of one list entry. `bank` is the first bank; own banks may run past 15
// when nothing is shared, and the menu table keeps its low 8 bits.
struct SramSlot {
    SramKind kind = SramKind::None;
    int bank = 0;
};

struct SramLayout {
    std::vector<SramSlot> slots;  // one per entry, in list order
    bool accepted = false;
};

SramKind SramKindOf(const QString& sramKbit);

// Own banks are packed from bank 0 in list order; every shared game gets the common area at
// the top (bank 12 when a shared game needs four banks, else bank 15). Refused when an own area
// would start at or reach into the common area, or for an empty list.
SramLayout AllocateSram(const std::vector<SramNeed>& entries);

// Own banks plus the common area that AllocateSram reserves, counted once.
int SramBanksUsed(const std::vector<SramNeed>& entries);

}  // namespace talvik::multirom
