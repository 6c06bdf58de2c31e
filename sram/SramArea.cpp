/*
 * Translates SRAM kinds and header size codes into bank counts and display texts, and checks that
 * an area stays inside the cartridge.
 */
#include "sram/SramArea.h"

namespace talvik::sram {

int banksOfKind(std::uint8_t kind) {
    switch (kind) {
        case kKind64kbit:
            return 1;
        case kKind256kbit:
            return 4;
        case kKind1024kbit:
            return 16;
        default:
            return 0;
    }
}

QString gridSizeTextOfKind(std::uint8_t kind) {
    switch (kind) {
        case kKindNone:
            return QStringLiteral("0 k");
        case kKind64kbit:
            return QStringLiteral("64 k");
        case kKind256kbit:
            return QStringLiteral("256 k");
        case kKind1024kbit:
            return QStringLiteral("1024 k");
        default:
            return QStringLiteral("?");
    }
}

// These codes are not kinds: code 3 is 256 k, whereas kind 3 is 1024 k, so the two numbers must
// not be mixed.
QString gridSizeTextOfRamSize(std::uint8_t ramSize) {
    switch (ramSize) {
        case 0:
            return QStringLiteral("0 k");
        case 1:
        case 2:
            return QStringLiteral("64 k");
        case 3:
            return QStringLiteral("256 k");
        case 4:
            return QStringLiteral("1024 k");
        default:
            return QStringLiteral("?");
    }
}

QString transferSizeText(std::uint8_t kind) {
    switch (kind) {
        case kKind64kbit:
            return QStringLiteral("64kbit");
        case kKind256kbit:
            return QStringLiteral("256kbit");
        // Kind 0 would land here too; the transfers rule it out with fitsCartridge() first.
        default:
            return QStringLiteral("1024kbit");
    }
}

bool fitsCartridge(const SramArea& area) {
    const int banks = banksOfKind(area.kind);
    // Kind 2 from bank 12 gives 16 and fits; from bank 13 it gives 17 and does not. Kind 0 fails
    // through its zero banks.
    return banks > 0 && area.firstBank + banks <= kSramBanks;
}

}  // namespace talvik::sram
