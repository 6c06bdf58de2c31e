#include "GameBoy.h"
#include "LaunchFixture.h"

#include <gtest/gtest.h>

namespace talvik::menu {
namespace {

using namespace talvik::menu::test;

// Longer than a held direction waits before it repeats.
constexpr int kFramesHeld = 120;

QString footer(const GameBoy& gameBoy) {
    return screenText(gameBoy, kFooterRow).trimmed();
}

class MenuPowerOn : public ::testing::TestWithParam<Console> {};

// A thumb still on a key when the console is switched on: the list comes up with game 1
// selected and nothing started or moved, however long the key stays down; once released, the
// key works as always.
TEST_P(MenuPowerOn, AKeyHeldAtPowerOnCountsOnlyOnceReleased) {
    const struct {
        Key key;
        std::optional<MapperHandover> started;  // after the key is pressed again
        const char* footer;
    } cases[] = {
        {Key::A, launchCases()[0].handover, nullptr},
        {Key::Start, launchCases()[0].handover, nullptr},
        {Key::Down, std::nullopt, "GAME 2 OF 4"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.key));
        GameBoy gameBoy(assembleMultiRom(launchGames(), {}), GetParam());
        gameBoy.keyDown(c.key);
        gameBoy.runFrames(kFramesHeld);
        EXPECT_FALSE(gameBoy.mapper().handover().has_value());
        EXPECT_EQ(footer(gameBoy), QStringLiteral("GAME 1 OF 4"));
        EXPECT_TRUE(rowInverted(gameBoy, kFirstListRow));

        gameBoy.release();
        gameBoy.runFrames(2);
        EXPECT_FALSE(gameBoy.mapper().handover().has_value()) << "releasing is no press";
        gameBoy.press(c.key);
        if (c.started) {
            ASSERT_TRUE(waitForGameStart(gameBoy));
            EXPECT_EQ(gameBoy.mapper().handover(), c.started);
        } else {
            EXPECT_EQ(footer(gameBoy), QLatin1String(c.footer));
        }
    }
}

// Only the keys that were down stay out; the others work at once, beside them.
TEST_P(MenuPowerOn, OtherKeysWorkWhileTheHeldOneStaysDown) {
    GameBoy gameBoy(assembleMultiRom(launchGames(), {}), GetParam());
    gameBoy.keyDown(Key::A);
    ASSERT_TRUE(waitForMenu(gameBoy));
    gameBoy.press(Key::Down);
    gameBoy.press(Key::Down);
    EXPECT_EQ(footer(gameBoy), QStringLiteral("GAME 3 OF 4"));
    gameBoy.runFrames(kFramesHeld);
    EXPECT_FALSE(gameBoy.mapper().handover().has_value());

    gameBoy.release();
    gameBoy.runFrames(2);
    gameBoy.press(Key::A);
    ASSERT_TRUE(waitForGameStart(gameBoy));
    EXPECT_EQ(gameBoy.mapper().handover(), launchCases()[2].handover);
}

INSTANTIATE_TEST_SUITE_P(Consoles, MenuPowerOn,
                         ::testing::Values(Console::Dmg, Console::Cgb, Console::Sgb),
                         [](const auto& info) { return std::string(consoleName(info.param)); });

}  // namespace
}  // namespace talvik::menu
