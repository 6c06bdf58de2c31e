#include "MenuImage.h"

#include "GameBoy.h"
#include "support/TestSupport.h"

#include <stdexcept>

namespace talvik::menu::test {
namespace {

constexpr int kUnit = multirom::kUnitBytes;
constexpr std::uint8_t kLcdOn = 0x80;
constexpr int kFramesToFirstJoypadRead = 2;
constexpr int kBank = 0x4000;

void put(QByteArray& rom, int offset, std::initializer_list<int> bytes) {
    for (int b : bytes) rom[offset++] = char(b);
}

}  // namespace

QByteArray builtMenuRom() {
    const QByteArray menu =
        talvik::test::readFile(QStringLiteral(TALVIK_BIN_DIR "/talvikmenu.gbc"));
    if (menu.size() != kUnit)
        throw std::runtime_error("talvikmenu.gbc is missing from the build or not 32 KB");
    return menu;
}

QByteArray assembleMultiRom(const std::vector<TableGame>& games, const MenuSettings& settings) {
    QByteArray image = builtMenuRom();
    multirom::WriteMenuSettings(image, settings.advanced, settings.foreColour, settings.backColour);
    multirom::WriteGameCount(image, int(games.size()));
    int unit = 1;
    for (size_t k = 0; k < games.size(); ++k) {
        const TableGame& game = games[k];
        multirom::GameEntry entry;
        entry.title = game.title;
        entry.colour = game.colour;
        entry.slot = game.slot;
        entry.sizeBytes = game.rom.size();
        entry.startUnit = unit;
        entry.paletteWords = game.palettes;
        multirom::WriteGameEntry(image, int(k), entry);
        image.append(game.rom);
        image.append(
            QByteArray(multirom::UnitsOf(game.rom.size()) * kUnit - game.rom.size(), char(0xFF)));
        unit += multirom::UnitsOf(game.rom.size());
    }
    multirom::WriteImageEnd(image, unit);
    return image;
}

std::uint8_t probeMarker(int id, int bank) {
    return std::uint8_t(0x10 + id * 8 + bank);
}

QByteArray probeGame(int id, int units, const QByteArray& title, bool colour) {
    talvik::test::RomSpec spec;
    spec.title = title;
    spec.cgb = colour ? 0x80 : 0x00;
    spec.cartType = 0x1B;
    spec.ramSize = 0x03;
    spec.sizeBytes = units * kUnit;
    spec.seed = std::uint8_t(id);
    QByteArray rom = talvik::test::makeRom(spec);
    put(rom, 0x100, {0x00, 0xC3, 0x50, 0x01});  // nop; jp 0x0150
    put(rom, 0x150,
        {
            0xE0, 0x80,                    // ldh (0xFF80), a: the console as the boot ROM told it
            0xF0, 0x0F, 0xE0, 0x81,        // ldh a, (0xFF0F); ldh (0xFF81), a: IF as handed over
            0x3E, 0x0A, 0xEA, 0x00, 0x00,  // ld a, 0x0A; ld (0x0000), a: RAM on
            0xFA, 0x00, 0x40, 0xEA, 0x00, 0xA0,  // ld a, (0x4000); ld (0xA000), a
            0x3E, 0x02, 0xEA, 0x00, 0x20,        // ld a, 2; ld (0x2000), a
            0xFA, 0x00, 0x40, 0xEA, 0x01, 0xA0,  // ld a, (0x4000); ld (0xA001), a
            0xFA, 0x00, 0x02, 0xEA, 0x02, 0xA0,  // ld a, (0x0200); ld (0xA002), a
            0x18, 0xFE,                          // jr -2
        });
    rom[0x0200] = char(probeMarker(id, 0));
    for (int bank = 1; bank < rom.size() / kBank; ++bank)
        rom[bank * kBank] = char(probeMarker(id, bank));
    talvik::test::fixChecksums(rom);
    return rom;
}

QByteArray sgbProbeGame(const QByteArray& title) {
    talvik::test::RomSpec spec;
    spec.title = title;
    spec.sgb = 0x03;
    spec.seed = 0x5B;
    QByteArray rom = talvik::test::makeRom(spec);
    rom[0x14B] = char(0x33);  // the SGB flag counts only with old licensee code 0x33
    put(rom, 0x100, {0x00, 0xC3, 0x50, 0x01});  // nop; jp 0x0150
    put(rom, 0x150,
        {
            0x21, 0x80, 0x01, 0xCD, 0xA0, 0x01,  // ld hl, 0x0180; call send
            0x21, 0x90, 0x01, 0xCD, 0xA0, 0x01,  // ld hl, 0x0190; call send
            0x18, 0xFE,                          // jr -2
        });
    rom.replace(0x180, 32, QByteArray(32, '\0'));
    put(rom, 0x180, {0x89, 0x01});  // MLT_REQ, one packet: two players
    put(rom, 0x190, {0x01});        // PAL01, one packet: palette 0, then palette 1's colours 1-3
    for (int c = 0; c < 4; ++c) {
        rom[0x191 + 2 * c] = char(kSgbProbeColours[size_t(c)] & 0xFF);
        rom[0x192 + 2 * c] = char(kSgbProbeColours[size_t(c)] >> 8);
    }
    // send: the 16 bytes at hl through P1, after a reset pulse, lowest bit first, then a stop bit.
    put(rom, 0x1A0,
        {
            0xAF, 0xE0, 0x00,                    // xor a; ldh (P1), a: reset
            0x3E, 0x30, 0xE0, 0x00,              // ld a, 0x30; ldh (P1), a
            0x06, 0x10,                          // ld b, 16
            0x2A, 0x5F, 0x16, 0x08,              // byte: ld a, (hl+); ld e, a; ld d, 8
            0x3E, 0x10,                          // bit: ld a, 0x10 (a one)
            0xCB, 0x3B, 0x38, 0x02,              // srl e; jr c, +2
            0x3E, 0x20,                          // ld a, 0x20 (a zero)
            0xE0, 0x00, 0x3E, 0x30, 0xE0, 0x00,  // ldh (P1), a; ld a, 0x30; ldh (P1), a
            0x15, 0x20, 0xEF,                    // dec d; jr nz, bit
            0x05, 0x20, 0xE8,                    // dec b; jr nz, byte
            0x3E, 0x20, 0xE0, 0x00,              // ld a, 0x20; ldh (P1), a: stop bit
            0x3E, 0x30, 0xE0, 0x00, 0xC9,        // ld a, 0x30; ldh (P1), a; ret
        });
    talvik::test::fixChecksums(rom);
    return rom;
}

QString screenText(const GameBoy& gameBoy, int row) {
    QString text;
    for (int column = 0; column < GameBoy::kMapColumns; ++column) {
        const std::uint8_t tile = gameBoy.mapTile(row, column) & ~kInverted;
        if (tile == kArrowUp)
            text += QLatin1Char('^');
        else if (tile == kArrowDown)
            text += QLatin1Char('v');
        else if (tile >= 0x20 && tile < 0x7F)
            text += QLatin1Char(char(tile));
        else
            text += QLatin1Char(' ');
    }
    return text;
}

bool rowInverted(const GameBoy& gameBoy, int row) {
    for (int column = 0; column < GameBoy::kMapColumns; ++column)
        if (!(gameBoy.mapTile(row, column) & kInverted)) return false;
    return true;
}

}  // namespace talvik::menu::test

namespace talvik::menu::test {

bool waitForMenu(GameBoy& gameBoy) {
    const bool shown = gameBoy.runUntil(
        [&] {
            const QString footer = screenText(gameBoy, kFooterRow).trimmed();
            const bool listed =
                footer.startsWith(QLatin1String("GAME")) || footer == QLatin1String("NO GAMES");
            return listed && (gameBoy.lcdControl() & kLcdOn);
        },
        60);
    // A key that is down before the menu has read the joypad once counts as held at power-on.
    gameBoy.runFrames(kFramesToFirstJoypadRead);
    return shown;
}

QString middleText(const GameBoy& gameBoy) {
    QStringList lines;
    for (int row = kHeaderRow + 1; row < kFooterRow; ++row) {
        const QString line = screenText(gameBoy, row).trimmed();
        if (!line.isEmpty()) lines << line;
    }
    return lines.join(QLatin1Char(' '));
}

bool waitForDamagedScreen(GameBoy& gameBoy) {
    const bool shown = gameBoy.runUntil(
        [&] {
            return middleText(gameBoy) == QLatin1String(kDamagedMessage) &&
                   (gameBoy.lcdControl() & kLcdOn);
        },
        60);
    gameBoy.runFrames(kFramesToFirstJoypadRead);
    return shown;
}

bool waitForGameStart(GameBoy& gameBoy) {
    return gameBoy.runUntil(
        [&] {
            return gameBoy.mapper().handover().has_value() && gameBoy.programCounter() >= 0x100 &&
                   gameBoy.programCounter() < 0x8000;
        },
        60);
}

QString listLineFor(const QByteArray& title) {
    QString line = QStringLiteral(" ");
    for (char c : title.left(multirom::kTitleBytes)) {
        if (c == '\0') break;
        line += (c >= 0x20 && c < 0x7F) ? QLatin1Char(c) : QLatin1Char('?');
    }
    return line.leftJustified(GameBoy::kMapColumns, QLatin1Char(' '));
}

}  // namespace talvik::menu::test
