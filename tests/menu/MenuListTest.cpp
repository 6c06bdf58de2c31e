#include "GameBoy.h"
#include "MenuImage.h"

#include <gtest/gtest.h>

#include <map>

namespace talvik::menu {
namespace {

using namespace talvik::menu::test;

std::vector<TableGame> gamesTitled(const std::vector<QByteArray>& titles) {
    std::vector<TableGame> games;
    for (size_t k = 0; k < titles.size(); ++k) {
        TableGame game;
        game.rom = probeGame(int(k), 1, "PROBE", false);
        game.title = QString::fromLatin1(titles[k]);
        games.push_back(game);
    }
    return games;
}

// 255 titles, the table's limit, among them the lengths and bytes that matter for drawing.
std::vector<QByteArray> fullTableTitles() {
    std::vector<QByteArray> titles;
    for (int k = 0; k < 255; ++k)
        titles.push_back("GAME " + QByteArray::number(k).rightJustified(3, '0'));
    titles[1] = "X";                     // one character
    titles[2] = "SEVENTEEN CHARS!!";     // followed by the 0x00 in the table
    titles[3] = "EIGHTEEN CHARACTER";    // fills the field, no 0x00
    titles[4] = "";                      // a single 0x00
    titles[5] = "TWENTY CHARACTERS!!!";  // cut to 18
    titles[6] = "lower case {~} @#$";
    titles[7] =
        "BAD\x01"
        "BYTE\x7F";  // bytes the font has no glyph for
    titles[254] = "THE LAST ONE";
    return titles;
}

QString listLine(const GameBoy& gameBoy, int line) {
    return screenText(gameBoy, kFirstListRow + line).left(19);
}

TEST(MenuList, EveryTitleOfAFullTableAppearsWhilePaging) {
    const std::vector<QByteArray> titles = fullTableTitles();
    std::map<QString, int> indexOfLine;
    for (size_t k = 0; k < titles.size(); ++k)
        indexOfLine[listLineFor(titles[k]).left(19)] = int(k);
    ASSERT_EQ(indexOfLine.size(), titles.size()) << "titles must draw distinguishably";

    GameBoy gameBoy(assembleMultiRom(gamesTitled(titles), {}), Console::Cgb);
    ASSERT_TRUE(waitForMenu(gameBoy));
    std::vector<bool> seen(titles.size(), false);
    for (int page = 0; page < 20; ++page) {
        int previous = -1;
        for (int line = 0; line < kListLines; ++line) {
            const auto found = indexOfLine.find(listLine(gameBoy, line));
            ASSERT_NE(found, indexOfLine.end()) << "page " << page << " line " << line << ": '"
                                                << qPrintable(listLine(gameBoy, line)) << "'";
            if (previous >= 0)
                EXPECT_EQ(found->second, previous + 1) << "list order, page " << page;
            previous = found->second;
            seen[size_t(found->second)] = true;
        }
        gameBoy.press(Key::Right);
    }
    for (size_t k = 0; k < titles.size(); ++k)
        EXPECT_TRUE(seen[k]) << "title " << k << " never shown";
    EXPECT_EQ(screenText(gameBoy, kFooterRow).trimmed(), QStringLiteral("GAME 255 OF 255"));
}

// Titles are Latin-1. An accented letter shows as its base letter (its canonical Unicode
// decomposition says which), the other letters and signs from 0xA0 on as a printable
// look-alike; only bytes without a readable form, the control codes, show as '?'.
TEST(MenuList, TitleBytesBeyondTheFontShowAReadableSubstitute) {
    std::vector<QByteArray> titles{"Pok\xE9mon Cr\xEApe", "C1 \x80\x85\x9F"};
    for (int first = 0xA0; first < 0x100; first += 16) {
        QByteArray title;
        for (int b = first; b < first + 16; ++b) title += char(b);
        titles.push_back(title);
    }
    // Letters that decompose into nothing, with the letter they are read as.
    const std::map<int, QChar> undecomposed{{0xC6, 'A'}, {0xD0, 'D'}, {0xD8, 'O'},
                                            {0xDE, 'T'}, {0xDF, 's'}, {0xE6, 'a'},
                                            {0xF0, 'd'}, {0xF8, 'o'}, {0xFE, 't'}};
    for (const Console console : {Console::Dmg, Console::Cgb, Console::Sgb}) {
        SCOPED_TRACE(consoleName(console));
        GameBoy gameBoy(assembleMultiRom(gamesTitled(titles), {}), console);
        ASSERT_TRUE(waitForMenu(gameBoy));
        EXPECT_EQ(listLine(gameBoy, 0).trimmed(), QStringLiteral("Pokemon Crepe"));
        EXPECT_EQ(listLine(gameBoy, 1).trimmed(), QStringLiteral("C1 ???"));
        for (size_t k = 2; k < titles.size(); ++k) {
            const QString shown = listLine(gameBoy, int(k)).mid(1, 16);
            for (int i = 0; i < 16; ++i) {
                const int byte = quint8(titles[k][i]);
                const QChar latin1(byte);
                const QChar c = shown[i];
                SCOPED_TRACE(testing::Message() << "byte 0x" << std::hex << byte);
                EXPECT_TRUE(c.unicode() >= 0x20 && c.unicode() < 0x7F);
                if (byte != 0xBF) EXPECT_NE(c, QLatin1Char('?')) << "only the inverted '?' is one";
                if (latin1.decompositionTag() == QChar::Canonical)
                    EXPECT_EQ(c, latin1.decomposition().at(0));
                else if (undecomposed.count(byte))
                    EXPECT_EQ(c, undecomposed.at(byte));
            }
        }
    }
}

TEST(MenuList, CursorFollowsTheJoypadAndTheListScrollsByLines) {
    std::vector<QByteArray> titles;
    for (int k = 0; k < 20; ++k) titles.push_back("TITLE " + QByteArray::number(k));
    GameBoy gameBoy(assembleMultiRom(gamesTitled(titles), {}), Console::Dmg);
    ASSERT_TRUE(waitForMenu(gameBoy));

    auto expectCursorAt = [&](int game, int line) {
        for (int l = 0; l < kListLines; ++l)
            EXPECT_EQ(rowInverted(gameBoy, kFirstListRow + l), l == line)
                << "game " << game << ", line " << l;
        EXPECT_EQ(listLine(gameBoy, line), listLineFor(titles[size_t(game)]).left(19));
        EXPECT_EQ(screenText(gameBoy, kFooterRow).trimmed(),
                  QStringLiteral("GAME %1 OF 20").arg(game + 1));
    };
    expectCursorAt(0, 0);
    for (int game = 1; game < 20; ++game) {
        gameBoy.press(Key::Down);
        expectCursorAt(game, std::min(game, kListLines - 1));
    }
    gameBoy.press(Key::Down);
    expectCursorAt(0, 0);  // round to the first
    gameBoy.press(Key::Up);
    expectCursorAt(19, kListLines - 1);  // and back to the last
    for (int i = 0; i < kListLines; ++i) gameBoy.press(Key::Up);
    expectCursorAt(5, 0);  // scrolled up line by line
}

TEST(MenuList, AHeldDirectionRepeatsAfterAPause) {
    std::vector<QByteArray> titles(40, "SAME");
    GameBoy gameBoy(assembleMultiRom(gamesTitled(titles), {}), Console::Cgb);
    ASSERT_TRUE(waitForMenu(gameBoy));
    gameBoy.hold(Key::Down, 12);
    EXPECT_EQ(screenText(gameBoy, kFooterRow).trimmed(), QStringLiteral("GAME 2 OF 40"))
        << "a short hold is one step";
    gameBoy.hold(Key::Down, 60);
    // One step, then after a pause of 18 frames one every 4, less the frames a redraw takes.
    const QString footer = screenText(gameBoy, kFooterRow).trimmed();
    const int selected = footer.section(QLatin1Char(' '), 1, 1).toInt();
    EXPECT_GE(selected, 9) << qPrintable(footer);
    EXPECT_LE(selected, 14) << qPrintable(footer);
}

TEST(MenuList, LeftAndRightPageAndStopAtTheEnds) {
    std::vector<QByteArray> titles;
    for (int k = 0; k < 30; ++k) titles.push_back("PAGED " + QByteArray::number(k));
    GameBoy gameBoy(assembleMultiRom(gamesTitled(titles), {}), Console::Cgb);
    ASSERT_TRUE(waitForMenu(gameBoy));

    const struct {
        Key key;
        int game;        // selected afterwards
        int firstShown;  // game on the first list line
    } steps[] = {
        {Key::Left, 0, 0},  {Key::Right, 14, 14}, {Key::Right, 28, 16}, {Key::Right, 29, 16},
        {Key::Left, 15, 2}, {Key::Left, 1, 0},    {Key::Left, 0, 0},
    };
    for (const auto& step : steps) {
        gameBoy.press(step.key);
        EXPECT_EQ(screenText(gameBoy, kFooterRow).trimmed(),
                  QStringLiteral("GAME %1 OF 30").arg(step.game + 1));
        EXPECT_EQ(listLine(gameBoy, 0), listLineFor(titles[size_t(step.firstShown)]).left(19));
        EXPECT_TRUE(rowInverted(gameBoy, kFirstListRow + step.game - step.firstShown));
    }
}

TEST(MenuList, ArrowsTellWhetherMoreGamesLieAboveOrBelow) {
    std::vector<QByteArray> titles(16, "G");
    GameBoy gameBoy(assembleMultiRom(gamesTitled(titles), {}), Console::Cgb);
    ASSERT_TRUE(waitForMenu(gameBoy));
    const int top = kFirstListRow;
    const int bottom = kFirstListRow + kListLines - 1;
    EXPECT_EQ(screenText(gameBoy, top).at(19), QLatin1Char(' '));
    EXPECT_EQ(screenText(gameBoy, bottom).at(19), QLatin1Char('v'));
    gameBoy.press(Key::Right);
    EXPECT_EQ(screenText(gameBoy, top).at(19), QLatin1Char('^'));
    EXPECT_EQ(screenText(gameBoy, bottom).at(19), QLatin1Char(' '));
}

TEST(MenuList, AnEmptyTableSaysSoAndStartsNothing) {
    GameBoy gameBoy(assembleMultiRom({}, {}), Console::Cgb);
    ASSERT_TRUE(waitForMenu(gameBoy));
    EXPECT_EQ(screenText(gameBoy, kFooterRow).trimmed(), QStringLiteral("NO GAMES"));
    for (int line = 0; line < kListLines; ++line)
        EXPECT_FALSE(rowInverted(gameBoy, kFirstListRow + line));
    gameBoy.press(Key::A);
    gameBoy.press(Key::Down);
    gameBoy.runFrames(10);
    EXPECT_FALSE(gameBoy.mapper().handover().has_value());
    EXPECT_EQ(screenText(gameBoy, kFooterRow).trimmed(), QStringLiteral("NO GAMES"));
}

// Lines of text and the highlight bar keep a pixel of air: no glyph inks its top row, so the
// bar shows above every letter, and capitals and figures leave their bottom row to the bar too.
TEST(MenuList, GlyphsLeaveTheirTopRowAndCapitalsTheirBottomRowBlank) {
    GameBoy gameBoy(assembleMultiRom(gamesTitled({"ONE"}), {}), Console::Cgb);
    ASSERT_TRUE(waitForMenu(gameBoy));
    // Both bit planes of pixel row `r` of a tile: 0x0000 all paper, 0xFFFF all ink.
    auto row = [&](int tile, int r) {
        const QByteArray data = gameBoy.tileData(tile);
        return (std::uint8_t(data[2 * r]) << 8) | std::uint8_t(data[2 * r + 1]);
    };
    constexpr int kPaper = 0x0000, kBar = 0xFFFF;
    std::vector<int> tiles{kArrowUp, kArrowDown};
    for (int code = 0x20; code < 0x7F; ++code) tiles.push_back(code);
    for (int tile : tiles) {
        EXPECT_EQ(row(tile, 0), kPaper) << "tile 0x" << std::hex << tile;
        EXPECT_EQ(row(tile + kInverted, 0), kBar) << "inverted tile 0x" << std::hex << tile;
    }
    for (char c : QByteArrayLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"))
        EXPECT_EQ(row(c, 7), kPaper) << "'" << c << "'";
}

TEST(MenuList, ColorUsesTheMenuColoursAndTheGameBoyPlainShades) {
    const MenuSettings settings{true, 0x7ED6, 0x7C00};  // the "C 64" pair
    const auto image = assembleMultiRom(gamesTitled({"ONE"}), settings);

    GameBoy color(image, Console::Cgb);
    ASSERT_TRUE(waitForMenu(color));
    EXPECT_EQ(color.backgroundColour(0, 0), 0x7C00);
    EXPECT_EQ(color.backgroundColour(0, 3), 0x7ED6);

    GameBoy plain(image, Console::Dmg);
    ASSERT_TRUE(waitForMenu(plain));
    EXPECT_EQ(plain.backgroundShades(), 0xE4);  // white paper, black ink
}

}  // namespace
}  // namespace talvik::menu
