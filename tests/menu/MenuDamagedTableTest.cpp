/*
 * Checks where the menu draws the line between a damaged game table and an unusual but valid one.
 * Both sides start from the launch fixture's games, assembled into an image whose table bytes may
 * then be patched in place. Damaged tables must bring up the message and leave the mapper alone
 * whatever key is pressed; valid ones must list their games and start them.
 */
#include "GameBoy.h"
#include "LaunchFixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace talvik::menu {
namespace {

using namespace talvik::menu::test;

using multirom::kEntryBytes;
using multirom::kFirstEntryOffset;
using multirom::kGameCountOffset;
using multirom::kTitleBytes;

const char kErased = char(0xFF);

// Entries are records of equal size, back to back. The tests add 0x16 to reach an entry's start
// unit byte.
int entryAt(int k) {
    return kFirstEntryOffset + kEntryBytes * k;
}

// `what` names the case in failures and in the test's name. `apply` edits the image in place and
// must keep its length, or the games would leave their start units.
struct Damage {
    const char* what;
    std::function<void(QByteArray&)> apply;
};

// Googletest finds this through the argument's namespace; without it a failure would dump the raw
// bytes of the struct.
void PrintTo(const Damage& damage, std::ostream* out) {
    *out << damage.what;
}

// The four games of the launch fixture, with a table that a failed flash or a fault left behind.
const Damage kDamages[] = {
    {"erased table",
     [](QByteArray& image) {
         // Puts in as many bytes as it takes out, so the games behind the menu block stay where
         // they are. The count byte is erased too.
         image.replace(kGameCountOffset, multirom::kMenuBlockBytes - kGameCountOffset,
                       QByteArray(multirom::kMenuBlockBytes - kGameCountOffset, kErased));
     }},
    {"count one past the entries", [](QByteArray& image) { image[kGameCountOffset] = 5; }},
    {"count 255 over four entries", [](QByteArray& image) { image[kGameCountOffset] = char(255); }},
    {"start unit 0", [](QByteArray& image) { image[entryAt(2) + 0x16] = 0; }},
    {"erased title",
     [](QByteArray& image) {
         image.replace(entryAt(3), kTitleBytes, QByteArray(kTitleBytes, kErased));
     }},
};

class MenuDamagedTable : public ::testing::TestWithParam<std::tuple<Console, Damage>> {};

// The menu says what happened and offers nothing: no key starts a game or touches the mapper.
TEST_P(MenuDamagedTable, ShowsTheMessageAndStartsNothing) {
    const auto& [console, damage] = GetParam();
    QByteArray image = assembleMultiRom(launchGames(), {});
    // The damage must be done before the console is built from the image.
    damage.apply(image);
    GameBoy gameBoy(image, console);
    ASSERT_TRUE(waitForDamagedScreen(gameBoy)) << qPrintable(middleText(gameBoy));
    EXPECT_EQ(screenText(gameBoy, kHeaderRow).trimmed(), QStringLiteral("TALVIK MULTIROM"));
    EXPECT_TRUE(rowInverted(gameBoy, kFooterRow));
    EXPECT_EQ(screenText(gameBoy, kFooterRow).trimmed(), QString());

    for (Key key : {Key::A, Key::Start, Key::Select, Key::Down, Key::Right, Key::B})
        gameBoy.press(key);
    // Sixty frames is as long as waitForGameStart() would wait, so a slow start would show as
    // well.
    gameBoy.hold(Key::A, 60);
    EXPECT_FALSE(gameBoy.mapper().handover().has_value());
    // Stricter than the handover check: a single write fails it, even one that completes no
    // handover.
    EXPECT_TRUE(gameBoy.mapperWrites().empty()) << "the mapper must not be touched";
    EXPECT_EQ(middleText(gameBoy), QLatin1String(kDamagedMessage));
}

INSTANTIATE_TEST_SUITE_P(Damages, MenuDamagedTable,
                         ::testing::Combine(::testing::Values(Console::Dmg, Console::Cgb,
                                                              Console::Sgb),
                                            ::testing::ValuesIn(kDamages)),
                         [](const auto& info) {
                             std::string name = std::string(consoleName(std::get<0>(info.param))) +
                                                "_" + std::get<1>(info.param).what;
                             // Googletest takes only letters, digits and underscores in names:
                             // "Dmg_start unit 0" becomes "Dmg_start_unit_0".
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return name;
                         });

// What the PC program writes never looks damaged: titles that begin with or hold 0xFF (a Latin-1
// 'ÿ'), the last start unit a byte holds, and an empty table.
TEST(MenuSoundTable, TitlesWithSomeFFBytesAndTheLastUnitAreGames) {
    std::vector<TableGame> games = launchGames();
    games[0].title = QString(QChar(0xFF));
    // One byte short of an erased title: only the last byte of the field differs from 0xFF.
    games[1].title = QString(kTitleBytes - 1, QChar(0xFF)) + QLatin1Char('A');
    // Two characters longer than the field, so after the first letter 0xFF fills it to its end.
    games[2].title = QString(kTitleBytes + 2, QChar(0xFF)).replace(0, 1, QLatin1Char('B'));
    QByteArray image = assembleMultiRom(games, {});
    // The image has only 11 units, so the test checks the unit handed over and not the game's
    // bytes.
    image[entryAt(3) + 0x16] = char(255);
    for (const Console console : {Console::Dmg, Console::Cgb, Console::Sgb}) {
        GameBoy gameBoy(image, console);
        ASSERT_TRUE(waitForMenu(gameBoy)) << consoleName(console);
        EXPECT_EQ(screenText(gameBoy, kFooterRow).trimmed(), QStringLiteral("GAME 1 OF 4"));
        selectGame(gameBoy, 3);
        gameBoy.press(Key::A);
        ASSERT_TRUE(waitForGameStart(gameBoy));
        EXPECT_EQ(gameBoy.mapper().handover()->startUnit, 255);
    }
    // With no games, waitForMenu() accepts the footer "NO GAMES" in place of a game count.
    GameBoy empty(assembleMultiRom({}, {}), Console::Sgb);
    ASSERT_TRUE(waitForMenu(empty));
    EXPECT_EQ(screenText(empty, kFooterRow).trimmed(), QStringLiteral("NO GAMES"));
}

}  // namespace
}  // namespace talvik::menu
