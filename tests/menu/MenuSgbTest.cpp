#include "GameBoy.h"
#include "MenuImage.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace talvik::menu {
namespace {

using namespace talvik::menu::test;

struct SgbRun {
    int players = 0;
    std::array<std::uint16_t, 4> colours{};
};

// Powers a Super Game Boy on with `image`, starts its first game and lets it send its commands.
SgbRun startFirstGame(const QByteArray& image) {
    GameBoy gameBoy(image, Console::Sgb);
    SgbRun run;
    if (!waitForMenu(gameBoy)) return run;
    gameBoy.press(Key::A);
    if (!waitForGameStart(gameBoy)) return run;
    gameBoy.runFrames(5);
    run.players = gameBoy.sgbPlayers();
    for (int c = 0; c < 4; ++c) run.colours[size_t(c)] = gameBoy.backgroundColour(0, c);
    return run;
}

std::vector<TableGame> sgbGameFirst() {
    TableGame sgb;
    sgb.rom = sgbProbeGame("SGB PROBE");
    sgb.title = QStringLiteral("SGB PROBE");
    TableGame other;
    other.rom = probeGame(1, 1, "PLAIN", false);
    other.title = QStringLiteral("PLAIN");
    return {sgb, other};
}

// The Super Game Boy reads the header once, at power-on, and that header is the menu's: with
// the SGB flags in it, a game started from the menu gets its multiplayer and palette commands.
TEST(MenuSgb, AGameStartedFromTheMenuKeepsItsSuperGameBoyCommands) {
    const QByteArray image = assembleMultiRom(sgbGameFirst(), {});
    const SgbRun run = startFirstGame(image);
    EXPECT_EQ(run.players, 2);
    EXPECT_EQ(run.colours, kSgbProbeColours);

    // The menu's header without the flags, as it was: the same game loses its commands.
    QByteArray flagless = image;
    flagless[0x146] = 0;
    flagless[0x14B] = 0;
    talvik::test::fixChecksums(flagless);
    const SgbRun lost = startFirstGame(flagless);
    EXPECT_EQ(lost.players, 1);
    EXPECT_NE(lost.colours, kSgbProbeColours);
}

}  // namespace
}  // namespace talvik::menu
