#include "sram/SramArea.h"

namespace talvik::sram {

int banksOfKind(std::uint8_t kind) {
    switch (kind) {
        case kind::k64kbit:
            return 1;
        case kind::k256kbit:
            return 4;
        case kind::k1024kbit:
            return 16;
        default:
            return 0;
    }
}

QString gridSizeTextOfKind(std::uint8_t kind) {
    switch (kind) {
        case kind::kNone:
            return QStringLiteral("0 k");
        case kind::k64kbit:
            return QStringLiteral("64 k");
        case kind::k256kbit:
            return QStringLiteral("256 k");
        case kind::k1024kbit:
            return QStringLiteral("1024 k");
        default:
            return QStringLiteral("?");
    }
}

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
        case kind::k64kbit:
            return QStringLiteral("64kbit");
        case kind::k256kbit:
            return QStringLiteral("256kbit");
        default:
            return QStringLiteral("1024kbit");
    }
}

bool fitsCartridge(const SramArea& area) {
    const int banks = banksOfKind(area.kind);
    return banks > 0 && area.firstBank + banks <= kSramBanks;
}

}  // namespace talvik::sram
