/*
 * Works out which SRAM area belongs to which game of a ROM image. readSaveLayout decodes the
 * header of bank 0 and from it chooses the menu table, the walk through a pack, the camera or a
 * single game; each way fills the same SaveLayout. All reading goes through RomImage, so a
 * cartridge and an image in memory yield layouts that can be compared, with romKeyOf tying a game
 * in one to the same game in the other.
 */
#include "sram/SaveLayout.h"

#include "library/Hex.h"
#include "link/XChangerLink.h"
#include "sram/CartAnalysis.h"

#include <algorithm>

namespace talvik::sram {

namespace {

constexpr int kRomBankBytes = link::BankBuffer::kBankBytes;
constexpr int kMenuEntryBytes = 47;
// Offsets from the start of an entry; entry 0 itself starts at byte 1 of the table, after the game
// count.
constexpr int kMenuSramFlag = 0x13;
constexpr int kMenuSramByte = 0x15;
constexpr int kMenuStartUnit = 0x16;
constexpr std::uint8_t kMenuHasSram = 0x80;
constexpr int kPackFirstBank = 2;
constexpr int kLargestRomSize = 8;

// Sizes 1 and 2 both take one whole 8 KB bank. Size 0 gives none as well, so the caller has to
// sort out games without SRAM first.
std::optional<SramArea> areaOfRamSize(std::uint8_t ramSize) {
    switch (ramSize) {
        case 1:
        case 2:
            return SramArea{kKind64kbit, 0};
        case 3:
            return SramArea{kKind256kbit, 0};
        case 4:
            return SramArea{kKind1024kbit, 0};
        default:
            return std::nullopt;
    }
}

void readMenu(RomImage& image, SaveLayout& layout) {
    layout.kind = LayoutKind::MultiRom;
    const QByteArray table = image.bank(1);
    // Points into table, which is a copy and has to outlive the loop. Even 255 entries end at byte
    // 11986, inside the 16 KB bank.
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(table.constData());
    layout.games = bytes[0];
    layout.identity.layout = MenuTableBytes(bytes);
    layout.complete = layout.games > 0;
    for (int k = 0; k < layout.games; ++k) {
        const std::uint8_t* entry = bytes + 1 + kMenuEntryBytes * k;
        // Unit 0 is the menu itself, whose header has the logo as well.
        const int gameBank = 2 * entry[kMenuStartUnit];
        const bool hasSave = entry[kMenuSramFlag] == kMenuHasSram;
        // Once the layout is known to be incomplete, an entry without a save has nothing more to
        // tell, and its header need not be read.
        if (!hasSave && !layout.complete) continue;
        const library::TGbHeader game = image.header(gameBank);
        if (gameBank == 0 || gameBank >= image.bankCount() || !library::LogoMatches(game))
            layout.complete = false;
        if (!hasSave) continue;
        const std::uint8_t sramByte = entry[kMenuSramByte];
        // The high digit gives the size, the low one the first bank: 0x34 is four banks from bank
        // 4, 0x05 is bank 5 alone.
        const SramArea area{(sramByte >> 4) == 3 ? kKind256kbit : kKind64kbit,
                            static_cast<std::uint8_t>(sramByte & 0x0F)};
        layout.saves.push_back({romKeyOf(game), menuEntryName(entry).trimmed(), area});
    }
}

// A pack has no table of areas here, so SRAM banks are dealt out in image order: RAM sizes 2, 3, 2
// get bank 0, banks 1 to 4 and bank 5. The walk ends at the first bank without a logo.
void walkPack(RomImage& image, SaveLayout& layout) {
    layout.kind = LayoutKind::Pack;
    int nextSramBank = 0;
    for (int bank = kPackFirstBank; bank < image.bankCount();) {
        const library::TGbHeader game = image.header(bank);
        if (!library::LogoMatches(game)) break;
        ++layout.games;
        layout.identity.layout += PackGameKey(game);
        if (game.RamSize >= 1 && game.RamSize <= 3) {
            const bool fourBanks = game.RamSize == 3;
            // Past bank 255 a byte cannot hold the bank; such a save does not fit anyway.
            const auto first = static_cast<std::uint8_t>(std::min(nextSramBank, 255));
            layout.saves.push_back({romKeyOf(game), game.Title.trimmed(),
                                    SramArea{fourBanks ? kKind256kbit : kKind64kbit, first}});
            nextSramBank += fourBanks ? 4 : 1;
        }
        if (game.RomSize > kLargestRomSize) break;
        // The next game starts where this one's size ends: size 0 is 2 banks, size 5 is 64.
        bank += 2 << game.RomSize;
    }
    layout.complete = layout.games > 0;
}

}  // namespace

library::TGbHeader RomImageBytes::header(int bank) {
    return library::DecodeHeader(
        m_bytes.mid(qsizetype{bank} * kRomBankBytes, library::kHeaderWindowSize));
}

QByteArray RomImageBytes::bank(int bank) {
    QByteArray bytes = m_bytes.mid(qsizetype{bank} * kRomBankBytes, kRomBankBytes);
    // Fills up to a whole bank: of 40000 bytes, bank 2 has 7232 and gets 9152 more. Past the end
    // mid gives nothing, and the bank is all 0xFF.
    bytes.append(kRomBankBytes - bytes.size(), char(0xFF));
    return bytes;
}

int RomImageBytes::bankCount() const {
    return static_cast<int>((m_bytes.size() + kRomBankBytes - 1) / kRomBankBytes);
}

library::TGbHeader RomImageOnCart::header(int bank) {
    return m_link.readBankHeader(static_cast<std::uint16_t>(bank));
}

QByteArray RomImageOnCart::bank(int bank) {
    m_link.readBank(static_cast<std::uint16_t>(bank));
    // Copied out, because the next readBank uses the link's buffer again.
    return QByteArray(reinterpret_cast<const char*>(m_link.buffer().bytes.data()), kRomBankBytes);
}

int RomImageOnCart::bankCount() const {
    return m_link.bankCount();
}

const GameSave* SaveLayout::saveOf(const QString& romKey) const {
    // If a game is there twice, the first in image order wins. The pointer leads into saves and
    // holds only while that vector is unchanged.
    for (const GameSave& save : saves)
        if (save.romKey == romKey) return &save;
    return nullptr;
}

QString romKeyOf(const library::TGbHeader& header) {
    return library::HexWord(header.GlobalChecksum) + library::HexByte(header.HeaderChecksum);
}

SaveLayout readSaveLayout(RomImage& image) {
    SaveLayout layout;
    const library::TGbHeader first = image.header(0);
    if (!library::LogoMatches(first)) return layout;
    layout.identity = IdentityOfBank0(first);
    layout.complete = true;
    // Menu and pack are tested before the RAM size, or their first header would be taken for a
    // single game's.
    if (first.Signature == QLatin1String("TALVIK") ||
        first.Title == QLatin1String("Doctor GB Menu")) {
        readMenu(image, layout);
    } else if (first.Title.left(6) == QLatin1String("GBPACK")) {
        walkPack(image, layout);
    } else if (first.Title.left(13) == QLatin1String("GAMEBOYCAMERA")) {
        layout.kind = LayoutKind::Camera;
        layout.games = 1;
        layout.saves.push_back(
            {romKeyOf(first), QStringLiteral("Gameboy Camera"), SramArea{kKind1024kbit, 0}});
    } else if (first.RamSize == 0) {
        layout.kind = LayoutKind::SingleGame;
        layout.games = 1;
        layout.title = first.Title.trimmed();
    } else if (const std::optional<SramArea> area = areaOfRamSize(first.RamSize)) {
        layout.kind = LayoutKind::SingleGame;
        layout.games = 1;
        layout.title = first.Title.trimmed();
        layout.saves.push_back({romKeyOf(first), layout.title, *area});
    }
    return layout;
}

}  // namespace talvik::sram
