/*
 * Recognises a cartridge by its bank 0 header and by what its save areas were read from.
 * ReadCartIdentity repeats the reading an analysis does, using the same layout choice, table cut
 * and pack walk. Both sides must therefore build the identity from the same bytes, or an unchanged
 * cartridge would compare as a different one.
 */
#include "sram/CartIdentity.h"

#include "app/EventPump.h"
#include "link/XChangerLink.h"

#include <algorithm>

namespace talvik::sram {

namespace {

constexpr int kTableEntryBytes = 47;
// The pack tool's menu takes banks 0 and 1.
constexpr int kPackFirstGameBank = 2;
// A ROM size code above this describes more than the 512 banks of the largest card.
constexpr int kLargestRomSizeCode = 8;

}  // namespace

CartLayout CartLayoutOf(const library::TGbHeader& bank0) {
    if (bank0.Signature == QLatin1String("TALVIK") ||
        bank0.Title == QLatin1String("Doctor GB Menu"))
        return CartLayout::Menu;
    if (bank0.Title.left(6) == QLatin1String("GBPACK")) return CartLayout::Pack;
    return CartLayout::SingleGame;
}

CartIdentity IdentityOfBank0(const library::TGbHeader& bank0) {
    CartIdentity identity;
    // The global checksum sits above the header checksum's eight bits: 0x1234 and 0x56 give
    // 0x123456.
    identity.key = std::uint32_t{bank0.GlobalChecksum} << 8 | bank0.HeaderChecksum;
    identity.title = bank0.Title;
    return identity;
}

// The count byte plus 47 bytes a game: three games take 142 bytes, an empty table one.
int MenuTableLength(int count) {
    return 1 + kTableEntryBytes * count;
}

QByteArray MenuTableBytes(const std::uint8_t* bank1) {
    return QByteArray(reinterpret_cast<const char*>(bank1), MenuTableLength(bank1[0]));
}

// RAM and ROM size are included because they decide where the saves and the next header lie. The
// order of the bytes is part of the identity.
QByteArray PackGameKey(const library::TGbHeader& header) {
    const char key[] = {static_cast<char>(header.GlobalChecksum >> 8),
                        static_cast<char>(header.GlobalChecksum & 0xFF),
                        static_cast<char>(header.HeaderChecksum), static_cast<char>(header.RamSize),
                        static_cast<char>(header.RomSize)};
    return QByteArray(key, sizeof key);
}

void WalkPackHeaders(link::XChangerLink& link, EventPump& pump,
                     const std::function<void(const library::TGbHeader&)>& visit) {
    int bank = kPackFirstGameBank;
    // The bank count is made signed before the subtraction, so a count of zero ends the loop at
    // once.
    while (bank <= static_cast<int>(link.bankCount()) - 1) {
        pump.pumpEvents();
        const library::TGbHeader header = link.readBankHeader(static_cast<std::uint16_t>(bank));
        if (!library::LogoMatches(header)) break;
        visit(header);
        // A garbled size code would jump past every card; the walk ends there.
        if (header.RomSize > kLargestRomSizeCode) break;
        // The size code gives the game's length in 16 KB banks: code 0 is 2 banks, code 5 is 64,
        // so a code 5 game at bank 2 puts the next header at bank 66.
        bank += 2 << header.RomSize;
    }
}

CartIdentity ReadCartIdentity(link::XChangerLink& link, EventPump& pump) {
    const library::TGbHeader bank0 = link.readBankHeader(0);
    if (!library::LogoMatches(bank0)) return {};
    CartIdentity identity = IdentityOfBank0(bank0);
    switch (CartLayoutOf(bank0)) {
        case CartLayout::Menu: {
            // Only the pages the table takes: its count is in the first one.
            link.readBankPages(1, 1);
            constexpr int kPage = link::BankBuffer::kPageBytes;
            // Rounds up, so a last page that is only partly used is read as well.
            const int pages = (MenuTableLength(link.buffer().bytes[0]) + kPage - 1) / kPage;
            link.readBankPages(1, pages);
            identity.layout = MenuTableBytes(link.buffer().bytes.data());
            break;
        }
        case CartLayout::Pack:
            WalkPackHeaders(link, pump, [&identity](const library::TGbHeader& header) {
                identity.layout += PackGameKey(header);
            });
            break;
        case CartLayout::SingleGame:
            break;
    }
    return identity;
}

}  // namespace talvik::sram
