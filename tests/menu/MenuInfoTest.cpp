/*
 * Tests the menu's information page, which Select opens for the game under the cursor. The tests
 * build an image from probe games, wait for the menu, move the cursor, press keys and then compare
 * screen text, the mapper's handover or palette memory. They cover the page's lines and ROM sizes,
 * the way back to the list, a normal start, the grey start that a second Select gives a non-colour
 * game, and the menu with its advanced functions off.
 */
#include "GameBoy.h"
#include "LaunchFixture.h"

#include <gtest/gtest.h>

namespace talvik::menu {
namespace {

using namespace talvik::menu::test;

// `lines` leaves out the key hints, which the test adds itself because they depend on the console.
struct InfoCase {
    int game;
    QStringList lines;  // shown on the information page, in this order
    bool greyOffered;   // on a Game Boy Color
};

void PrintTo(const InfoCase& c, std::ostream* os) {
    *os << "game " << c.game << ": " << qPrintable(c.lines.join(QStringLiteral(" / ")));
}

class MenuInfoPage : public ::testing::TestWithParam<InfoCase> {};

TEST_P(MenuInfoPage, DescribesTheSelectedGame) {
    const InfoCase& info = GetParam();
    // The three consoles must show the same page, apart from the grey start offered on a Game Boy
    // Color.
    for (const Console console : {Console::Cgb, Console::Dmg, Console::Sgb}) {
        GameBoy gameBoy(assembleMultiRom(launchGames(), {}), console);
        ASSERT_TRUE(waitForMenu(gameBoy));
        selectGame(gameBoy, info.game);
        gameBoy.press(Key::Select);

        // Takes rows 2 to 16, the list area and the hint row. Blank rows are then dropped, so the
        // test fixes the order of the lines but not their spacing.
        QStringList shown = screenLines(gameBoy).mid(kFirstListRow, kListLines + 1);
        shown.removeAll(QString());
        QStringList expected = info.lines;
        expected << QStringLiteral("A: START");
        if (info.greyOffered && console == Console::Cgb)
            expected << QStringLiteral("SELECT: START GREY");
        expected << QStringLiteral("B: BACK");
        EXPECT_EQ(shown, expected) << consoleName(console);

        gameBoy.press(Key::B);
        // The highlight must return to the game that was selected. All four games fit on the first
        // page, so game 3 is in row 5.
        EXPECT_TRUE(rowInverted(gameBoy, kFirstListRow + info.game)) << "back on the list";
        EXPECT_EQ(screenText(gameBoy, kHintRow).trimmed(), QStringLiteral("A:START SELECT:INFO"));
    }
}

// Sizes are units times 32 KB: 4 units give 128 KB. Game 3 starts at unit 9 and the image ends at
// unit 11, which leaves 2 units or 64 KB.
INSTANTIATE_TEST_SUITE_P(
    Games, MenuInfoPage,
    ::testing::Values(
        InfoCase{0, {"PROBE 0", "ROM:   32 KB", "SRAM:  NONE", "COLOR: NO"}, true},
        InfoCase{1, {"PROBE 1", "ROM:   128 KB", "SRAM:  8 KB", "BANK:  3", "COLOR: YES"}, false},
        // Three units in the image, although the mapper's mask spans four.
        InfoCase{2, {"PROBE 2", "ROM:   96 KB", "SRAM:  32 KB", "BANKS: 12-15", "COLOR: NO"}, true},
        // The last game, measured to the end of the image.
        InfoCase{3, {"PROBE 3", "ROM:   64 KB", "SRAM:  8 KB", "BANK:  0", "COLOR: NO"}, true}),
    [](const auto& info) { return "Game" + std::to_string(info.param.game); });

// The size a stripped game takes in the image, not its mask's power of two: a game of 800 KB
// says 800 KB, not 1024, wherever it stands, also last on a full 64 MBit cartridge.
TEST(MenuInfo, RomSizeIsWhatTheGameTakesInTheImage) {
    // Each size is the distance between two units. In {25, 1} game 0 runs from unit 1 to 26, so 25
    // * 32 = 800 KB. In {230, 25} game 1 runs from 231 to 256, and an end kept in one byte would
    // read 0.
    const struct {
        std::vector<int> units;
        int game;
        const char* line;
    } cases[] = {
        {{25, 1}, 0, "ROM:   800 KB"},     // up to the next game's start unit
        {{1, 25}, 1, "ROM:   800 KB"},     // up to the end of the image
        {{230, 25}, 1, "ROM:   800 KB"},   // the image ends at unit 256, one past the byte
        {{230, 25}, 0, "ROM:   7360 KB"},  // more than a byte of kilobytes
    };
    for (const auto& c : cases) {
        std::vector<TableGame> games;
        for (size_t k = 0; k < c.units.size(); ++k) {
            TableGame game;
            // Bank markers wrap around in games this large, which does no harm because no game is
            // started here.
            game.rom = probeGame(int(k), c.units[k], "SIZED", false);
            game.title = QStringLiteral("SIZED %1").arg(k);
            games.push_back(game);
        }
        const QByteArray image = assembleMultiRom(games, {});
        for (const Console console : {Console::Cgb, Console::Dmg, Console::Sgb}) {
            GameBoy gameBoy(image, console);
            ASSERT_TRUE(waitForMenu(gameBoy));
            selectGame(gameBoy, c.game);
            gameBoy.press(Key::Select);
            // The ROM line stands three rows below the top of the list area, in row 5.
            EXPECT_EQ(screenText(gameBoy, kFirstListRow + 3).trimmed(), QLatin1String(c.line))
                << consoleName(console) << ", game " << c.game << " of " << c.units.size();
        }
    }
}

TEST(MenuInfo, GreyStartGivesANonColourGameGreyPalettes) {
    GameBoy gameBoy(assembleMultiRom(launchGames(), {}), Console::Cgb);
    ASSERT_TRUE(waitForMenu(gameBoy));
    // Game 3 is not a colour game, so its page offers the grey start. The first Select opens the
    // page, the second starts the game.
    selectGame(gameBoy, 3);
    gameBoy.press(Key::Select);
    gameBoy.press(Key::Select);
    ASSERT_TRUE(waitForGameStart(gameBoy));
    // A grey start changes the palettes only; the mapper must get the same values as in a normal
    // start.
    EXPECT_EQ(gameBoy.mapper().handover(), launchCases()[3].handover);

    // Each word has equal red, green and blue parts of five bits: 31, 20, 10 and 0, from white to
    // black.
    const std::uint16_t grey[4] = {0x7FFF, 0x5294, 0x294A, 0x0000};
    for (int colour = 0; colour < 4; ++colour) {
        EXPECT_EQ(gameBoy.backgroundColour(0, colour), grey[colour]);
        EXPECT_EQ(gameBoy.backgroundColour(1, colour), grey[colour]);
        EXPECT_EQ(gameBoy.spriteColour(0, colour), grey[colour]);
        EXPECT_EQ(gameBoy.spriteColour(1, colour), grey[colour]);
    }
}

TEST(MenuInfo, StartFromThePageUsesTheGamePalettes) {
    GameBoy gameBoy(assembleMultiRom(launchGames(), {}), Console::Cgb);
    ASSERT_TRUE(waitForMenu(gameBoy));
    // The cursor is on the first game after power-on, so no selectGame() is needed.
    gameBoy.press(Key::Select);
    gameBoy.press(Key::A);
    ASSERT_TRUE(waitForGameStart(gameBoy));
    EXPECT_EQ(gameBoy.mapper().handover(), launchCases()[0].handover);
    // This word is 0x0521, which differs from the 0x5294 a grey start would leave there.
    EXPECT_EQ(gameBoy.backgroundColour(0, 1), launchPalettes(0)[1]);
}

TEST(MenuInfo, SelectOnAColourGameStartsNothing) {
    GameBoy gameBoy(assembleMultiRom(launchGames(), {}), Console::Cgb);
    ASSERT_TRUE(waitForMenu(gameBoy));
    // Game 1 is the fixture's only colour game, so its page has no grey start for the second
    // Select to trigger.
    selectGame(gameBoy, 1);
    gameBoy.press(Key::Select);
    gameBoy.press(Key::Select);
    // Gives a start that was wrongly begun time to reach the mapper before the check.
    gameBoy.runFrames(10);
    EXPECT_FALSE(gameBoy.mapper().handover().has_value());
}

TEST(MenuInfo, WithoutTheAdvancedMenuThereIsNoPageAndNoGreyStart) {
    MenuSettings settings;
    settings.advanced = false;
    GameBoy gameBoy(assembleMultiRom(launchGames(), settings), Console::Cgb);
    ASSERT_TRUE(waitForMenu(gameBoy));
    EXPECT_EQ(screenText(gameBoy, kHintRow).trimmed(), QStringLiteral("A:START"));
    // Comparing all 18 rows before and after catches a page that opens as well as a cursor that
    // moves.
    const QStringList before = screenLines(gameBoy);
    gameBoy.press(Key::Select);
    gameBoy.press(Key::Select);
    gameBoy.runFrames(10);
    EXPECT_EQ(screenLines(gameBoy), before);
    EXPECT_FALSE(gameBoy.mapper().handover().has_value());
}

}  // namespace
}  // namespace talvik::menu
