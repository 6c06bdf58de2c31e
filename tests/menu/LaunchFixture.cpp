/*
 * Supplies the probe games for launch tests together with the handover each must produce.
 * launchGames() turns every row of launchCases() into a table game in the same order, so a test
 * can compare a started game with its row by index.
 */
#include "LaunchFixture.h"

#include "GameBoy.h"

namespace talvik::menu::test {

using multirom::SramKind;
using multirom::SramSlot;

// The handover's second value is the unit count rounded up to a power of two, less one: 3 units
// give 0x03, as 4 do. Its last value is the start unit.
const std::vector<LaunchCase>& launchCases() {
    // Start units follow from the sizes: 1, then 1 + 1, 2 + 4, 6 + 3.
    static const std::vector<LaunchCase> cases{
        {0, 1, false, SramSlot{SramKind::None, 0}, {0x00, 0x00, 0x00, 1}},
        {1, 4, true, SramSlot{SramKind::OneBank, 3}, {0x80, 0x03, 0x03, 2}},
        {2, 3, false, SramSlot{SramKind::FourBanks, 12}, {0x80, 0x03, 0x3C, 6}},
        {3, 2, false, SramSlot{SramKind::OneBank, 0}, {0x80, 0x01, 0x00, 9}},
    };
    return cases;
}

QByteArray launchTitle(int id) {
    return "PROBE " + QByteArray::number(id);
}

std::array<std::uint16_t, 12> launchPalettes(int id) {
    std::array<std::uint16_t, 12> words{};
    // Words differ by game and by place: game 0 has 0x0521 at index 1. The mask keeps the 15
    // colour bits.
    for (int i = 0; i < 12; ++i)
        words[size_t(i)] = std::uint16_t(0x0421 * (id + 1) + 0x0100 * i) & 0x7FFF;
    words[4] = 0;  // a sprite palette's colour 0 is transparent
    return words;
}

std::vector<TableGame> launchGames() {
    std::vector<TableGame> games;
    for (const LaunchCase& c : launchCases()) {
        TableGame game;
        game.rom = probeGame(c.id, c.units, launchTitle(c.id), c.colour);
        game.title = QString::fromLatin1(launchTitle(c.id));
        game.colour = c.colour;
        game.slot = c.slot;
        game.palettes = launchPalettes(c.id);
        games.push_back(game);
    }
    return games;
}

void selectGame(GameBoy& gameBoy, int index) {
    // Counts from the first game, so the cursor must still stand there.
    for (int i = 0; i < index; ++i) gameBoy.press(Key::Down);
}

QStringList screenLines(const GameBoy& gameBoy) {
    QStringList lines;
    for (int row = 0; row < GameBoy::kMapRows; ++row) lines << screenText(gameBoy, row).trimmed();
    return lines;
}

}  // namespace talvik::menu::test
