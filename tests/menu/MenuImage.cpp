#include "MenuImage.h"

#include "GameBoy.h"
#include "support/TestSupport.h"

#include <stdexcept>

namespace talvik::test {
namespace {

constexpr int kUnit = multirom::kUnitBytes;
constexpr int kBank = 0x4000;

void put(QByteArray& rom, int offset, std::initializer_list<int> bytes) {
    for (int b : bytes) rom[offset++] = char(b);
}

}  // namespace

QByteArray builtMenuRom() {
    const QByteArray menu = readFile(QStringLiteral(TALVIK_BIN_DIR "/talvikmenu.gbc"));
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
    return image;
}

std::uint8_t probeMarker(int id, int bank) {
    return std::uint8_t(0x10 + id * 8 + bank);
}

QByteArray probeGame(int id, int units, const QByteArray& title, bool colour) {
    RomSpec spec;
    spec.title = title;
    spec.cgb = colour ? 0x80 : 0x00;
    spec.cartType = 0x1B;
    spec.ramSize = 0x03;
    spec.sizeBytes = units * kUnit;
    spec.seed = std::uint8_t(id);
    QByteArray rom = makeRom(spec);
    put(rom, 0x100, {0x00, 0xC3, 0x50, 0x01});  // nop; jp 0x0150
    put(rom, 0x150,
        {
            0xE0, 0x80,                    // ldh (0xFF80), a: the console as the boot ROM told it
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
    fixChecksums(rom);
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

}  // namespace talvik::test

namespace talvik::test {

bool waitForMenu(GameBoy& gameBoy) {
    return gameBoy.runUntil(
        [&] {
            return screenText(gameBoy, kFooterRow).trimmed().startsWith(QLatin1String("GAME")) ||
                   screenText(gameBoy, kFooterRow).trimmed() == QLatin1String("NO GAMES");
        },
        60);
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

}  // namespace talvik::test
