/*
 * Checks how a key script's text becomes a list of steps, and how those steps are played.
 * parseKeyScript yields pairs of a button mask and a number of frames, or nothing and an error;
 * runKeyScript then holds each mask for its frames on a GameBoy.
 */
#include "play/KeyScript.h"

#include "play/GameBoy.h"
#include "play/Keys.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

namespace talvik::play {
namespace {

constexpr std::uint32_t kA = bitOf(Key::A);
constexpr std::uint32_t kDown = bitOf(Key::Down);

// A script and the steps expected of it, each a button mask and its frames.
struct ScriptCase {
    const char* text;
    std::vector<ScriptStep> steps;
};

class KeyScripts : public ::testing::TestWithParam<ScriptCase> {};

TEST_P(KeyScripts, ReadAsTheStepsTheySay) {
    QString error;
    const auto script = parseKeyScript(QString::fromLatin1(GetParam().text), &error);
    ASSERT_TRUE(script) << error.toStdString();
    EXPECT_EQ(script->steps, GetParam().steps);
}

// A press lasts 2 frames unless a count follows the colon, and 2 frames with no button follow it,
// so "A:10" is 10 + 2. A wait adds no such pause. "*3" repeats the item, pause included. Case and
// outer spaces do not matter.
INSTANTIATE_TEST_SUITE_P(
    Scripts, KeyScripts,
    ::testing::Values(
        ScriptCase{"", {}},
        ScriptCase{"wait:60,down,a,wait:300",
                   {{0, 60}, {kDown, 2}, {0, 2}, {kA, 2}, {0, 2}, {0, 300}}},
        ScriptCase{"A:10", {{kA, 10}, {0, 2}}},
        ScriptCase{" start+select+a+b ",
                   {{bitOf(Key::Start) | bitOf(Key::Select) | kA | bitOf(Key::B), 2}, {0, 2}}},
        ScriptCase{"down*3,wait:1*2",
                   {{kDown, 2}, {0, 2}, {kDown, 2}, {0, 2}, {kDown, 2}, {0, 2}, {0, 1}, {0, 1}}},
        ScriptCase{"left:1,right,up,WAIT:5",
                   {{bitOf(Key::Left), 1},
                    {0, 2},
                    {bitOf(Key::Right), 2},
                    {0, 2},
                    {bitOf(Key::Up), 2},
                    {0, 2},
                    {0, 5}}}));

TEST(KeyScript, RefusesItemsThatDoNotRead) {
    // The last one is a proper number but too large to be accepted.
    for (const char* text : {"wait", "wait:0", "wait:-3", "jump", "a:x", "a,,b", "down*0", "a+",
                             "wait:1:2", "a:999999999"}) {
        QString error;
        EXPECT_FALSE(parseKeyScript(QString::fromLatin1(text), &error)) << text;
        EXPECT_TRUE(error.contains(QLatin1String("is not a key press or wait"))) << text;
    }
}

TEST(KeyScript, RunsEveryFrameOfTheScriptAndLetsGoAtTheEnd) {
    const auto script = parseKeyScript(QStringLiteral("wait:10,a:5"), nullptr);
    ASSERT_TRUE(script);
    // 10 frames of waiting, 5 with A held and the 2 after its release.
    EXPECT_EQ(script->frames(), 17);
    talvik::test::RomSpec spec;
    QString error;
    auto gameBoy = GameBoy::create(talvik::test::makeRom(spec), Model::Dmg, {}, &error);
    ASSERT_TRUE(gameBoy) << error.toStdString();
    runKeyScript(*gameBoy, *script);
    EXPECT_EQ(gameBoy->framesRun(), 17u);
    EXPECT_EQ(gameBoy->keys(), 0u);
}

}  // namespace
}  // namespace talvik::play
