/*
 * Tests images that composeMultiRom() builds from ROM files, by running their menu on the emulated
 * console. One test lists and starts each game of the shared corpus; the other pages through a
 * full cartridge of generated games and starts the last. Expected list lines come from the image's
 * own table, while the started game is checked by the bytes the CPU sees.
 */
#include "ComposedImage.h"
#include "GameBoy.h"
#include "LaunchFixture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <QDir>
#include <QTemporaryDir>

#include <set>

namespace talvik::menu {
namespace {

using namespace talvik::menu::test;

// Sorting by name fixes the order, since the tests use one index for the file, the table entry and
// the list line.
QStringList corpusRoms() {
    QDir dir(talvik::test::sharedRomsDir());
    QStringList files;
    for (const QString& name :
         dir.entryList({QStringLiteral("*.gb"), QStringLiteral("*.gbc")}, QDir::Files, QDir::Name))
        files << dir.filePath(name);
    return files;
}

// The list lines on screen now, without the arrow column.
std::vector<QString> visibleLines(const GameBoy& gameBoy) {
    std::vector<QString> lines;
    for (int line = 0; line < kListLines; ++line)
        lines.push_back(screenText(gameBoy, kFirstListRow + line).left(19));
    return lines;
}

class MenuWithCorpus : public ::testing::TestWithParam<Console> {};

// A MultiROM of the corpus, built by the program: the menu lists every game, and each starts.
TEST_P(MenuWithCorpus, ShowsAndStartsEveryGame) {
    TALVIK_REQUIRE_CORPUS();
    const QStringList roms = corpusRoms();
    ASSERT_GE(roms.size(), 10);
    QString error;
    const QByteArray image = composeMultiRom(roms, {}, error);
    ASSERT_FALSE(image.isEmpty()) << qPrintable(error);
    // The cast matters above 127, where a signed char would compare as negative.
    ASSERT_EQ(quint8(image[0x4000]), roms.size());

    GameBoy menu(image, GetParam());
    ASSERT_TRUE(waitForMenu(menu));
    const std::vector<QString> lines = visibleLines(menu);
    for (int k = 0; k < roms.size(); ++k)
        EXPECT_EQ(lines[size_t(k)], listLineFor(tableTitle(image, k)).left(19)) << "game " << k;
    const std::vector<std::uint32_t> menuFrame = menu.frame();

    for (int k = 0; k < roms.size(); ++k) {
        SCOPED_TRACE(qPrintable(roms[k]));
        // Each game gets a fresh console: a started game has replaced the menu, and selectGame()
        // needs the cursor on the first entry.
        GameBoy gameBoy(image, GetParam());
        ASSERT_TRUE(waitForMenu(gameBoy));
        selectGame(gameBoy, k);
        gameBoy.press(Key::A);
        ASSERT_TRUE(waitForGameStart(gameBoy));
        // handover() may be dereferenced here only because waitForGameStart() has seen it filled.
        EXPECT_EQ(gameBoy.mapper().handover()->startUnit, tableStartUnit(image, k));
        // These 28 bytes run from 0x134 to 0x14F, the title through the checksums. Reading them
        // through the CPU's address space shows that the mapper has switched to this very ROM.
        const QByteArray header = talvik::test::readFile(roms[k]).mid(0x134, 0x1C);
        for (int i = 0; i < header.size(); ++i)
            ASSERT_EQ(gameBoy.peek(std::uint16_t(0x134 + i)), std::uint8_t(header[i]))
                << "header byte " << std::hex << 0x134 + i;
        gameBoy.runFrames(30);
        EXPECT_NE(gameBoy.frame(), menuFrame);
    }
}

INSTANTIATE_TEST_SUITE_P(Consoles, MenuWithCorpus, ::testing::Values(Console::Dmg, Console::Cgb),
                         [](const auto& info) { return std::string(consoleName(info.param)); });

// 255 one-unit games fill a 64 MBit cartridge; titles of 1, 17 and 18 characters and an empty
// one come from the list, as a user's edits would.
TEST(MenuWithFullCartridge, PagesThroughAllTitlesAndStartsTheLastGame) {
    QTemporaryDir dir;
    QStringList files;
    std::map<int, QString> titles;
    // k % 30 keeps the probe markers within a byte: id 29 gives 0xF8 for bank 0, while id 30 would
    // wrap to 0x00.
    for (int k = 0; k < 255; ++k) {
        const QString path =
            dir.filePath(QStringLiteral("game%1.gb").arg(k, 3, 10, QLatin1Char('0')));
        // The same header for all but one byte, so that every game has its own RomKey.
        QByteArray rom = probeGame(k % 30, 1, "FULL CART", false);
        // Without this byte games 0 and 30 would be identical ROMs. It changes the sum over the
        // ROM, so the checksums are fixed afterwards.
        rom[0x300] = char(k);
        talvik::test::fixChecksums(rom);
        talvik::test::writeFile(path, rom);
        files << path;
        titles[k] = QStringLiteral("GAME %1").arg(k);
    }
    titles[1] = QStringLiteral("Z");
    titles[2] = QStringLiteral("SEVENTEEN CHARS!!");
    titles[3] = QStringLiteral("EIGHTEEN CHARACTER");
    titles[4] = QString();
    QString error;
    const QByteArray image = composeMultiRom(files, titles, error);
    ASSERT_FALSE(image.isEmpty()) << qPrintable(error);
    // The menu's own unit and 255 game units make 256.
    ASSERT_EQ(image.size(), 256 * 32768);
    ASSERT_EQ(tableTitle(image, 3), QByteArray("EIGHTEEN CHARACTER"));

    GameBoy gameBoy(image, Console::Cgb);
    ASSERT_TRUE(waitForMenu(gameBoy));
    std::set<QString> expected;
    for (int k = 0; k < 255; ++k) expected.insert(listLineFor(tableTitle(image, k)).left(19));
    // The lines must still differ after the cut to 19 columns, or a missing game could hide behind
    // another with the same line.
    ASSERT_EQ(expected.size(), 255u);
    std::set<QString> seen;
    // Fourteen lines a page: 18 pages cover 252 games and the nineteenth brings the last three.
    // The final press of Right comes after the last look and must leave the cursor on the last
    // game for the start below.
    for (int page = 0; page < 19; ++page) {
        for (const QString& line : visibleLines(gameBoy)) {
            EXPECT_TRUE(expected.count(line)) << "unexpected line '" << qPrintable(line) << "'";
            seen.insert(line);
        }
        gameBoy.press(Key::Right);
    }
    EXPECT_EQ(seen, expected);

    gameBoy.press(Key::A);
    ASSERT_TRUE(waitForGameStart(gameBoy));
    EXPECT_EQ(gameBoy.mapper().handover()->startUnit, 255);
    // The header still says "FULL CART"; the title "GAME 254" stands only in the menu's table.
    EXPECT_EQ(gameBoy.peek(0x0134), 'F');
    EXPECT_EQ(gameBoy.peek(0x0300), 254);
    // 254 % 30 is 14, so the marker is 0x10 + 14 * 8 = 0x80.
    EXPECT_EQ(gameBoy.peek(0x0200), probeMarker(254 % 30, 0)) << "runs from the last unit";
}

}  // namespace
}  // namespace talvik::menu
