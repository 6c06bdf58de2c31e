#pragma once

#include <QString>
#include <cstdint>
#include <vector>

namespace talvik::multirom {

// A Doctor GB cartridge has 16 SRAM banks of 8 KB for all games of a MultiROM; the 4 MBit card
// serves only the first four of them.
inline constexpr int kSramBanks = 16;
inline constexpr int kSramBanks4Mbit = 4;
inline constexpr int kSramBankKbit = 64;

// The SRAM banks a cartridge of `cartSizeMbit` serves: 4 for a 4 MBit card, 16 for any other.
int SramBanksOfCart(int cartSizeMbit);

// Kind of a game's SRAM as the menu table records it.
enum class SramKind : std::uint8_t { None = 0, OneBank = 1, FourBanks = 2 };

// What the allocator needs to know of one list entry: its `SramKbit` text and its "Share" cell.
struct SramNeed {
    QString sramKbit;
    QString share;
};

// The SRAM assignment of one list entry. `bank` is the first bank; own banks may run past the
// cartridge's banks when nothing is shared, and the menu table keeps their low 8 bits.
struct SramSlot {
    SramKind kind = SramKind::None;
    int bank = 0;
};

// Why a game of the list will keep no save on the cartridge.
enum class SaveLoss : std::uint8_t {
    None,
    NoArea,  // it needs more SRAM than the menu gives a game (1024 kbit): it runs without any
    NoRoom,  // its own area lies beyond the cartridge's banks or reaches into the common area
};

struct SramLayout {
    std::vector<SramSlot> slots;   // one per entry, in list order
    std::vector<SaveLoss> losses;  // one per entry, in list order
    bool accepted = false;
    int count(SaveLoss loss) const;
};

SramKind SramKindOf(const QString& sramKbit);

// Own banks are packed from bank 0 in list order; every shared game gets the common area at the
// top of the cartridge's `cartBanks` banks (its last four when a shared game needs four banks,
// else its last one). Refused when an own area would start at or reach into the common area, or
// for an empty list.
SramLayout AllocateSram(const std::vector<SramNeed>& entries, int cartBanks = kSramBanks);

// Own banks plus the common area that AllocateSram reserves, counted once.
int SramBanksUsed(const std::vector<SramNeed>& entries);

}  // namespace talvik::multirom
