/*
 * Checks the table from host keys to Game Boy buttons and the tracking of what is held. KeyMap
 * answers which button a host key stands for, can be reassigned, and goes to text and back.
 * HeldButtons looks keys up in a KeyMap on press and turns those held into the button mask the
 * emulator takes.
 */
#include "play/KeyMap.h"

#include <gtest/gtest.h>

namespace talvik::play {
namespace {

TEST(KeyMap, DefaultsAreArrowsZxOrAsEnterAndBackspace) {
    const KeyMap map = KeyMap::defaults();
    const std::vector<std::pair<int, std::optional<Key>>> cases{
        {Qt::Key_Up, Key::Up},
        {Qt::Key_Down, Key::Down},
        {Qt::Key_Left, Key::Left},
        {Qt::Key_Right, Key::Right},
        {Qt::Key_Z, Key::A},
        {Qt::Key_A, Key::A},
        {Qt::Key_X, Key::B},
        {Qt::Key_S, Key::B},
        {Qt::Key_Return, Key::Start},
        {Qt::Key_Enter, Key::Start},
        {Qt::Key_Backspace, Key::Select},
        {Qt::Key_Q, std::nullopt},
        {Qt::Key_Space, std::nullopt},
    };
    for (const auto& [hostKey, button] : cases)
        EXPECT_EQ(map.buttonFor(hostKey), button) << std::hex << hostKey;
}

TEST(KeyMap, AKeyGivenToAnotherButtonLeavesItsOldOne) {
    KeyMap map = KeyMap::defaults();
    // Key::X belonged to B by default. Taking it leaves B with S alone, because a host key stands
    // for one button at a time.
    map.assign(Key::A, {Qt::Key_X, Qt::Key_K});
    EXPECT_EQ(map.buttonFor(Qt::Key_X), Key::A);
    EXPECT_EQ(map.buttonFor(Qt::Key_K), Key::A);
    EXPECT_EQ(map.buttonFor(Qt::Key_Z), std::nullopt) << "A's own keys are replaced";
    EXPECT_EQ(map.hostKeysOf(Key::B), QList<int>{Qt::Key_S});
    map.assign(Key::Select, {});
    EXPECT_TRUE(map.hostKeysOf(Key::Select).isEmpty());
}

TEST(KeyMap, ReadsBackWhatItWrites) {
    KeyMap map = KeyMap::defaults();
    map.assign(Key::Start, {Qt::Key_Space});
    // A button without keys must survive the round trip too; it is written out, not left away.
    map.assign(Key::Select, {});
    const auto read = KeyMap::fromText(map.toText());
    ASSERT_TRUE(read) << map.toText().toStdString();
    EXPECT_EQ(*read, map);
    EXPECT_EQ(KeyMap::fromText(KeyMap::defaults().toText()), KeyMap::defaults());
}

TEST(KeyMap, RefusesATextThatDoesNotNameEveryButton) {
    QString text = KeyMap::defaults().toText();
    // Sections 0 to 6 are the first seven of the eight buttons.
    EXPECT_FALSE(KeyMap::fromText(text.section(QLatin1Char(';'), 0, 6))) << "select missing";
    EXPECT_FALSE(KeyMap::fromText(text + QStringLiteral(";turbo=65")));
    // replace() changes text itself, so this check has to come after those that need it intact. 65
    // is Qt::Key_A.
    EXPECT_FALSE(KeyMap::fromText(text.replace(QStringLiteral("a=65"), QStringLiteral("a=z"))));
    EXPECT_FALSE(KeyMap::fromText(QString()));
}

TEST(HeldButtons, FollowTheKeysOfEveryButton) {
    const KeyMap map = KeyMap::defaults();
    HeldButtons held;
    EXPECT_TRUE(held.press(map, Qt::Key_Z));
    EXPECT_TRUE(held.press(map, Qt::Key_A));
    EXPECT_TRUE(held.press(map, Qt::Key_Down));
    // The result says whether the key belongs to a button, not whether the mask changed. Held keys
    // are not counted per press, so one release undoes repeated presses.
    EXPECT_TRUE(held.press(map, Qt::Key_Down)) << "an auto-repeated press";
    EXPECT_EQ(held.mask(), bitOf(Key::A) | bitOf(Key::Down));
    EXPECT_TRUE(held.release(map, Qt::Key_Z));
    EXPECT_EQ(held.mask(), bitOf(Key::A) | bitOf(Key::Down)) << "the other key still holds A";
    EXPECT_TRUE(held.release(map, Qt::Key_A));
    EXPECT_TRUE(held.release(map, Qt::Key_Down));
    EXPECT_EQ(held.mask(), 0u);
    EXPECT_FALSE(held.press(map, Qt::Key_Q));
    EXPECT_FALSE(held.release(map, Qt::Key_Q));
}

TEST(HeldButtons, AKeyHeldWhileTheMapChangesIsLetGo) {
    KeyMap map = KeyMap::defaults();
    HeldButtons held;
    held.press(map, Qt::Key_Z);
    map.assign(Key::A, {Qt::Key_K});
    // Z no longer maps to A, so the release has to go by what was held at the press; otherwise A
    // would stay down for good.
    EXPECT_TRUE(held.release(map, Qt::Key_Z));
    EXPECT_EQ(held.mask(), 0u);
}

}  // namespace
}  // namespace talvik::play
