#pragma once

#include "GameBoy.h"
#include "MenuImage.h"

#include <QStringList>
#include <vector>

namespace talvik::menu::test {

class GameBoy;

// Four probe games that differ in every value the menu hands over.
struct LaunchCase {
    int id;
    int units;
    bool colour;
    multirom::SramSlot slot;
    MapperHandover handover;  // what the mapper must receive
};

const std::vector<LaunchCase>& launchCases();
// The games of launchCases() in table order, each with its own palettes.
std::vector<TableGame> launchGames();
std::array<std::uint16_t, 12> launchPalettes(int id);
QByteArray launchTitle(int id);

// Moves the cursor down to game `index` from the first.
void selectGame(GameBoy& gameBoy, int index);
// All rows of the screen, trimmed.
QStringList screenLines(const GameBoy& gameBoy);

}  // namespace talvik::menu::test
