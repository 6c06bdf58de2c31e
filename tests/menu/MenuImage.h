#pragma once

#include "multirom/GameTable.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>
#include <vector>

#include <ostream>

// Readable QStrings in test failures.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}

namespace talvik::menu::test {

class GameBoy;

// The menu program as the build made it.
QByteArray builtMenuRom();

// One game of a test MultiROM with its table values.
struct TableGame {
    QByteArray rom;
    QString title;
    bool colour = false;
    multirom::SramSlot slot;
    std::array<std::uint16_t, 12> palettes{};
};

struct MenuSettings {
    bool advanced = true;
    std::uint16_t foreColour = 0x0000;
    std::uint16_t backColour = 0x7FFF;
};

// A MultiROM laid out as the image builder lays it out: the menu block with settings and
// table, then each game from its start unit, padded to whole units.
QByteArray assembleMultiRom(const std::vector<TableGame>& games, const MenuSettings& settings);

// A small game that shows what the mapper gives it. It keeps A as it found it at 0xFF80
// (0x11 on a Game Boy Color) and the interrupt requests (IF) at 0xFF81, enables cartridge RAM
// and writes to 0xA000: the byte at 0x4000 of its bank 1, of its bank 2 (selected through
// 0x2000) and the marker at 0x0200 of its bank 0; then it waits. Bank b of game `id` starts
// with probeMarker(id, b); every bank holds its own marker.
QByteArray probeGame(int id, int units, const QByteArray& title, bool colour);
std::uint8_t probeMarker(int id, int bank);
inline constexpr std::uint16_t kProbeSavedA = 0xFF80;
inline constexpr std::uint16_t kProbeSavedIf = 0xFF81;

// A one-unit game that uses the Super Game Boy, with the header flags that say so: it sends
// MLT_REQ for two players, then PAL01 with kSgbProbeColours as palette 0, then waits.
QByteArray sgbProbeGame(const QByteArray& title);
inline constexpr std::array<std::uint16_t, 4> kSgbProbeColours{0x7E1F, 0x03E0, 0x1234, 0x0421};

// The menu's tiles: the font's are the character codes, each inverted kInverted further on.
inline constexpr std::uint8_t kInverted = 0x80;
inline constexpr std::uint8_t kArrowUp = 0x01;
inline constexpr std::uint8_t kArrowDown = 0x02;

// The text of screen row `row` as the menu draws it: the font's tiles are the character codes,
// inverted tiles the codes + 0x80, the arrows '^' and 'v'.
QString screenText(const GameBoy& gameBoy, int row);
// True when every cell of the row uses an inverted tile (the highlight bar).
bool rowInverted(const GameBoy& gameBoy, int row);

// Screen rows of the menu.
inline constexpr int kHeaderRow = 0;
inline constexpr int kFirstListRow = 2;
inline constexpr int kListLines = 14;
inline constexpr int kHintRow = 16;
inline constexpr int kFooterRow = 17;

// Powers the console on and waits until the menu shows its footer; false if it never does.
bool waitForMenu(GameBoy& gameBoy);
// The words of the message the menu shows for a damaged game table.
inline constexpr const char* kDamagedMessage = "TABLE DAMAGED - FLASH AGAIN";
// The text between header and footer, its lines trimmed and joined by blanks.
QString middleText(const GameBoy& gameBoy);
// Powers the console on and waits until the damaged-table message is up.
bool waitForDamagedScreen(GameBoy& gameBoy);
// Waits until the mapper was configured and the CPU runs the game's code from 0x0100 on.
bool waitForGameStart(GameBoy& gameBoy);
// What the list line should show for a title of ASCII and control bytes: its first 18
// characters, '?' for a control byte, blank-padded, after one blank column.
QString listLineFor(const QByteArray& title);

}  // namespace talvik::menu::test
