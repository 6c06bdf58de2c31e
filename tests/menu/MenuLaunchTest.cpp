/*
 * Boots a multi-game image in the emulated Game Boy, picks a game from the menu and compares the
 * machine's state afterwards with the fixture's expectations. The parameterised test covers the
 * mapper handover, the register writes behind it, the visible header, the start-up registers and
 * SRAM. The two colour tests look at palettes and map attributes on a Color console. Each test
 * waits for the menu before selecting, and for the game to start before checking, with fatal
 * assertions so that a failed wait ends the test.
 */
#include "GameBoy.h"
#include "LaunchFixture.h"

#include <gtest/gtest.h>

namespace talvik::menu {
namespace {

using namespace talvik::menu::test;

constexpr int kBank = 8 * 1024;

class MenuLaunch : public ::testing::TestWithParam<std::tuple<Console, int>> {};

// Choosing game k hands the mapper k's four values, and k then runs from its own banks.
TEST_P(MenuLaunch, StartsTheChosenGameFromItsOwnBanks) {
    const auto [console, index] = GetParam();
    // The same index picks the expected values here and the menu entry below, so launchCases() and
    // launchGames() must keep the same order.
    const LaunchCase& game = launchCases()[size_t(index)];
    GameBoy gameBoy(assembleMultiRom(launchGames(), {}), console);
    ASSERT_TRUE(waitForMenu(gameBoy));
    selectGame(gameBoy, index);
    // A copy, not a reference, so that it still holds the menu's picture when the game's frame is
    // compared with it at the end.
    const std::vector<std::uint32_t> menuFrame = gameBoy.frame();

    gameBoy.press(Key::A);
    ASSERT_TRUE(waitForGameStart(gameBoy));
    // The checks below read what the running game leaves in memory, in SRAM and on screen, so it
    // gets some frames to do that first.
    gameBoy.runFrames(3);

    EXPECT_EQ(gameBoy.mapper().handover(), game.handover);
    const MapperHandover& h = game.handover;
    const std::vector<std::pair<std::uint16_t, std::uint8_t>> startSequence{
        {0x0000, 0x0A},       {0x0000, 0xC0},       {0xA000, 0xA1}, {0xA100, h.sizeMask},
        {0xA000, 0xA2},       {0xA100, h.sramByte}, {0xA000, 0xA3}, {0xA100, h.startUnit},
        {0xA000, 0xA0},       {0xA100, 0xC0},       {0x4000, 0x00}, {0xA000, 0xA0},
        {0xA100, h.sramFlag}, {0x0000, 0x0A},
    };
    const auto& writes = gameBoy.mapperWrites();
    // Fatal, because the loop indexes writes up to the length of the expected sequence. Only these
    // first 14 writes are pinned, in order; later ones are allowed.
    ASSERT_GE(writes.size(), startSequence.size());
    for (size_t i = 0; i < startSequence.size(); ++i) {
        EXPECT_EQ(writes[i].address, startSequence[i].first) << "write " << i;
        EXPECT_EQ(writes[i].value, startSequence[i].second) << "write " << i;
        // The writes change which ROM the CPU sees, so the code making them has to run from 0xC000
        // to 0xDFFF, outside the switched area.
        EXPECT_TRUE(writes[i].pc >= 0xC000 && writes[i].pc < 0xE000)
            << "write " << i << " from " << std::hex << writes[i].pc << ", not work RAM";
    }
    const QByteArray title = launchTitle(game.id);
    for (int i = 0; i < title.size(); ++i)
        EXPECT_EQ(gameBoy.peek(std::uint16_t(0x134 + i)), std::uint8_t(title[i]))
            << "the header the CPU sees at 0x0134 is the game's";
    EXPECT_EQ(gameBoy.peek(kProbeSavedA), console == Console::Cgb ? 0x11 : 0x01)
        << "the game learns the console from A as after the boot ROM";
    EXPECT_EQ(gameBoy.peek(kProbeSavedIf), 0xE1)
        << "only the vertical blank's request, as after the boot ROM: the joypad request of the "
           "key that chose the game is gone";
    EXPECT_NE(gameBoy.frame(), menuFrame);

    // The probe saved what its bank windows showed; it must land in its own SRAM area only.
    const QByteArray& sram = gameBoy.mapper().sram();
    // Starts as all zeros and is compared whole, so a stray byte in another game's area fails too.
    // A game without SRAM must leave everything zero.
    QByteArray expected(play::DoctorGbMapper::kSramBytes, '\0');
    if (game.slot.kind != multirom::SramKind::None) {
        // Slot bank 2, for example, gives offset 16384, with the three markers expected at 16384
        // to 16386.
        const int at = game.slot.bank * kBank;
        expected[at] = char(probeMarker(game.id, 1));
        expected[at + 1] = char(probeMarker(game.id, 2));
        expected[at + 2] = char(probeMarker(game.id, 0));
    }
    EXPECT_EQ(sram, expected);
}

// Three consoles times four games make 12 runs. A game added to the fixture is tested only once
// its index is listed here.
INSTANTIATE_TEST_SUITE_P(EveryKindOfGame, MenuLaunch,
                         ::testing::Combine(::testing::Values(Console::Dmg, Console::Cgb,
                                                              Console::Sgb),
                                            ::testing::Values(0, 1, 2, 3)),
                         [](const auto& info) {
                             return std::string(consoleName(std::get<0>(info.param))) + "_Game" +
                                    std::to_string(std::get<1>(info.param));
                         });

// Compares one palette with the four words starting at `first`; 8, for instance, covers words 8 to
// 11, so `first` must not exceed 8.
void expectPalette(const GameBoy& gameBoy, bool sprite, int palette,
                   const std::array<std::uint16_t, 12>& words, int first) {
    for (int colour = 0; colour < 4; ++colour) {
        const std::uint16_t actual = sprite ? gameBoy.spriteColour(palette, colour)
                                            : gameBoy.backgroundColour(palette, colour);
        EXPECT_EQ(actual, words[size_t(first + colour)])
            << (sprite ? "OBJ" : "BG") << " palette " << palette << " colour " << colour;
    }
}

TEST(MenuLaunchColours, ANonColourGameOnColorGetsTheEntryPalettes) {
    GameBoy gameBoy(assembleMultiRom(launchGames(), {}), Console::Cgb);
    ASSERT_TRUE(waitForMenu(gameBoy));
    selectGame(gameBoy, 2);
    gameBoy.press(Key::Start);
    ASSERT_TRUE(waitForGameStart(gameBoy));

    const auto words = launchPalettes(2);
    expectPalette(gameBoy, false, 0, words, 0);  // background
    expectPalette(gameBoy, false, 1, words, 8);  // window
    expectPalette(gameBoy, true, 0, words, 4);   // sprites, twice
    expectPalette(gameBoy, true, 1, words, 4);
    // The low bits of an attribute choose the palette: 0 here and 1 in the map at 0x9C00, which
    // ties the two maps to the background and window palettes checked above.
    for (std::uint16_t at = 0x9800; at < 0x9C00; ++at)
        ASSERT_EQ(gameBoy.mapAttribute(at), 0) << "background map attribute at " << at;
    for (std::uint16_t at = 0x9C00; at < 0xA000; ++at)
        ASSERT_EQ(gameBoy.mapAttribute(at), 1) << "window map attribute at " << at;
}

TEST(MenuLaunchColours, AColourGameGetsClearedPalettesAndAttributes) {
    GameBoy gameBoy(assembleMultiRom(launchGames(), {}), Console::Cgb);
    ASSERT_TRUE(waitForMenu(gameBoy));
    selectGame(gameBoy, 1);
    gameBoy.press(Key::A);
    ASSERT_TRUE(waitForGameStart(gameBoy));

    for (int palette = 0; palette < 8; ++palette)
        for (int colour = 0; colour < 4; ++colour) {
            // 0x7FFF is white, with all three five-bit channels at 31.
            EXPECT_EQ(gameBoy.backgroundColour(palette, colour), 0x7FFF);
            EXPECT_EQ(gameBoy.spriteColour(palette, colour), 0x7FFF);
        }
    for (std::uint16_t at = 0x9800; at < 0xA000; ++at)
        ASSERT_EQ(gameBoy.mapAttribute(at), 0) << "map attribute at " << at;
}

}  // namespace
}  // namespace talvik::menu
