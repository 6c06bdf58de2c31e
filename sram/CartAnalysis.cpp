/*
 * Reads the inserted cartridge and records each save area twice: as a row of the grid for the user
 * and as an area in the contents for the transfers, both under the same row number. Bank 0's
 * header decides which of three readers runs: the menu's game table, a walk over a pack's headers,
 * or a single game's own header. The readers for menu and pack also return the bytes that complete
 * the cartridge's identity, which is stored last.
 */
#include "sram/CartAnalysis.h"

#include "app/EventPump.h"
#include "app/Settings.h"
#include "link/XChangerLink.h"
#include "sram/CartContents.h"
#include "sram/CartIdentity.h"
#include "sram/SramGrid.h"
#include "sram/SramStatus.h"

#include <algorithm>

namespace talvik::sram {

namespace {

// Offsets and lengths within one entry of the game table; the table starts with a count byte and
// the entries follow without gaps.
constexpr int kEntryBytes = 47;
constexpr int kEntryTitleBytes = 18;
constexpr int kEntrySramFlag = 0x13;
constexpr int kEntrySramByte = 0x15;
constexpr std::uint8_t kSramFlagSet = 0x80;

}  // namespace

QString menuEntryName(const std::uint8_t* title) {
    QString name;
    for (int i = 0; i < kEntryTitleBytes && title[i] != 0; ++i) name += QChar(title[i]);
    return name.leftJustified(kEntryTitleBytes, QLatin1Char(' '));
}

// The pack walk pumps events, so another call can arrive while an analysis runs; m_running makes
// that call return at once instead of clearing the rows being filled. It also does nothing during
// a flash or with scanning switched off.
void CartAnalysis::analyseCart(AnalysisTrigger trigger) {
    link::XChangerLink& xchanger = m_env.link;
    if (m_running || xchanger.flashRunning() ||
        m_env.settings.ScanMethod == static_cast<std::uint8_t>(link::ScanMethod::None))
        return;

    const PollingHold hold(m_env.app);
    m_running = true;
    analyse(trigger);
    m_running = false;
}

void CartAnalysis::analyse(AnalysisTrigger trigger) {
    link::XChangerLink& xchanger = m_env.link;
    // From inside a tick the port is ours already; from the menu a tick paused in one of its
    // waits still holds it, and its sequence must not be cut into. The rows shown stay.
    if (!xchanger.waitWhileScanning() && trigger == AnalysisTrigger::Menu) {
        m_status.sramStatus(QStringLiteral("X-Changer busy. Try again."));
        return;
    }
    // Old results go only once the port is available, so a busy answer leaves the former rows and
    // their areas in step.
    m_status.clear();
    m_grid.reset();
    m_contents.beginAnalysis();

    if (!library::LogoMatches(xchanger.readBankHeader(0))) {
        m_status.sramStatus(QStringLiteral("No Cart found"));
        return;
    }
    const library::TGbHeader header = xchanger.readBankHeader(0);
    CartIdentity identity = IdentityOfBank0(header);
    switch (CartLayoutOf(header)) {
        case CartLayout::Menu:
            identity.layout = analyseMenu();
            break;
        case CartLayout::Pack:
            identity.layout = walkPack();
            break;
        case CartLayout::SingleGame:
            analyseSingleGame(header);
            break;
    }
    // Set last because the readers above supply the layout. Without a cartridge this is not
    // reached, and the identity stays the default one that beginAnalysis left.
    m_contents.setIdentity(std::move(identity));
}

QByteArray CartAnalysis::analyseMenu() {
    m_status.sramStatus(QStringLiteral("TALVIK - cart found."));
    m_env.link.readBank(1);
    const auto& table = m_env.link.buffer().bytes;
    // A copy, so the identity does not depend on the link's buffer, which later reads fill again.
    const QByteArray tableBytes = MenuTableBytes(table.data());
    const int count = table[0];
    if (count == 0) {
        m_status.sramStatus(QStringLiteral("No ROMs found"));
        return tableBytes;
    }
    // Rows count the games with saves, not table entries: if only entries 0 and 3 carry the flag,
    // they become rows 1 and 2.
    int row = 1;
    for (int k = 0; k < count; ++k) {
        const std::uint8_t* entry = table.data() + 1 + kEntryBytes * k;
        if (entry[kEntrySramFlag] != kSramFlagSet) continue;
        // The high four bits give the size, the low four the first bank: 0x34 is a 256 kbit area
        // from bank 4, 0x15 a 64 kbit area at bank 5.
        const std::uint8_t sramByte = entry[kEntrySramByte];
        const bool shared256 = (sramByte >> 4) == 3;
        const SramArea area{shared256 ? kKind256kbit : kKind64kbit,
                            static_cast<std::uint8_t>(sramByte & 0x0F)};
        m_grid.setRow(row, menuEntryName(entry), gridSizeTextOfKind(area.kind));
        m_contents.setArea(row, area);
        m_contents.valid = true;
        ++row;
    }
    if (row == 1) endWithoutGames();
    return tableBytes;
}

// A pack stores no bank numbers, so they are counted out in the order of the games. RAM size codes
// 1 and 2 take one bank and code 3 takes four: games with codes 2, 3, 2 get bank 0, banks 1-4 and
// bank 5. Games with other codes add to the identity but take neither a row nor a bank.
QByteArray CartAnalysis::walkPack() {
    m_status.sramStatus(QStringLiteral("GBPACK - cart found."));
    QByteArray gameKeys;
    int sramBank = 0;
    int row = 1;
    WalkPackHeaders(m_env.link, m_env.pump, [&](const library::TGbHeader& header) {
        gameKeys += PackGameKey(header);
        m_contents.valid = true;
        // Saves past bank 255 would wrap round to bank 0 in a byte; 255 is refused all the same.
        const auto first = static_cast<std::uint8_t>(std::min(sramBank, 255));
        if (header.RamSize == 1 || header.RamSize == 2) {
            const QString mark = sramBank >= kSramBanks ? QStringLiteral("! ") : QString();
            m_grid.setRow(row, mark + header.Title, gridSizeTextOfRamSize(header.RamSize));
            m_contents.setArea(row, SramArea{kKind64kbit, first});
            sramBank += 1;
            ++row;
        } else if (header.RamSize == 3) {
            // The last of the four banks must exist too. With 16 banks, a start at 12 ends at 15
            // and fits, while 13 would end at 16 and gets the mark.
            const QString mark = sramBank + 3 >= kSramBanks ? QStringLiteral("! ") : QString();
            m_grid.setRow(row, mark + header.Title, QStringLiteral("256 k"));
            m_contents.setArea(row, SramArea{kKind256kbit, first});
            sramBank += 4;
            ++row;
        }
    });
    if (row == 1) endWithoutGames();
    return gameKeys;
}

void CartAnalysis::analyseSingleGame(const library::TGbHeader& header) {
    if (header.Title.left(13) == QLatin1String("GAMEBOYCAMERA")) {
        m_status.sramStatus(QStringLiteral("Gameboy Pocket Camera found."));
        m_grid.setRow(1, QStringLiteral("Gameboy Camera"), QStringLiteral("1024 k"));
        m_contents.setArea(1, SramArea{kKind1024kbit, 0});
        m_contents.valid = true;
        return;
    }
    m_status.sramStatus(QStringLiteral("Cart \"") + header.Title.trimmed() +
                        QStringLiteral("\" found."));
    if (header.RamSize != 0) {
        m_grid.setRow(1, header.Title, gridSizeTextOfRamSize(header.RamSize));
    } else {
        m_status.sramStatus(QStringLiteral("Cart has no SRAM."));
    }
    // Valid even without SRAM. No area is set then, so analysedRows stays 0 and there is no row to
    // transfer.
    m_contents.valid = true;
    switch (header.RamSize) {
        case 0:
            break;
        case 1:
        case 2:
            m_contents.setArea(1, SramArea{kKind64kbit, 0});
            break;
        case 3:
            m_contents.setArea(1, SramArea{kKind256kbit, 0});
            break;
        // The grid calls it 1024 k, and sixteen banks are what such a cartridge has.
        case 4:
            m_contents.setArea(1, SramArea{kKind1024kbit, 0});
            break;
        // The row is shown, but it gets no area; the code is kept so that others can tell why.
        default:
            m_contents.setUnsupportedRamSize(header.RamSize);
            break;
    }
}

// The walk over a pack sets valid for each game it meets, with or without SRAM, so it has to be
// taken back here.
void CartAnalysis::endWithoutGames() {
    m_status.sramStatus(QStringLiteral("No SRAM-Games found."));
    m_contents.valid = false;
    m_grid.reset();
}

}  // namespace talvik::sram
