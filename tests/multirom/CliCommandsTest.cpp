/*
 * Runs the build and layout commands on one saved list of five games and checks exit codes,
 * messages, JSON and image bytes. SetUp() writes the menu ROM and the list that the tests share,
 * and run() points the command at a home folder inside the temporary directory. Tests of stored
 * settings write TALVIK.ini into that folder first. Expected images come either from a direct call
 * of the builder or from an earlier run of the command.
 */
#include "ComposerFixture.h"

#include "app/IniSettingsStore.h"
#include "app/SettingsFile.h"
#include "multirom/GameTable.h"
#include "multirom/ImageBuilder.h"
#include "multirom/TmrList.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace talvik::multirom::test {
namespace {

using talvik::test::readFile;

using talvik::test::CliRun;

// Holds the paths the tests share. The list and image paths are built from `dir`, which belongs to
// a base class and so exists before these members are initialised.
class CliCommands : public ComposerFixture {
protected:
    // The library is empty before this, so rows 1 to 5 are GAME1 to GAME5. GAME3 is switched to
    // shared SRAM before the list is saved, because the command sees only what is in the file.
    void SetUp() override {
        menuPath = writeMenu();
        addFiveLibraryGames();
        for (int row = 1; row <= 5; ++row) list.AddFromLibrary(row, true);
        entries.setCell(3, library::Column::Share, QStringLiteral("Yes"));
        ASSERT_TRUE(SaveTmrListTo(listPath, entries, patches, log));
    }
    // --home goes in front of the command's own arguments, so settings are looked up under the
    // test's temporary folder and one test's stored values can't reach another.
    CliRun run(const QStringList& args) {
        return talvik::test::runTalvikCli(
            QStringList{QStringLiteral("--home"), dir.filePath(QStringLiteral("home"))} + args);
    }

    QString menuPath;
    QString listPath = dir.filePath(QStringLiteral("five.tmr"));
    QString imagePath = dir.filePath(QStringLiteral("cli.gbc"));
};

// The same list, colours and menu go through BuildMultiRomImage() and through the command, so a
// difference in the bytes comes from how the command reads the list or passes on its options.
TEST_F(CliCommands, BuildMatchesTheCoreByteForByte) {
    const QString corePath = dir.filePath(QStringLiteral("core.gbc"));
    MenuSettings menu{false, QStringLiteral("#222231"), QStringLiteral("#000031")};
    ASSERT_TRUE(BuildMultiRomImage({entries, menu, menuPath, patches, log}, corePath).written());

    const CliRun r =
        run({QStringLiteral("build"), QStringLiteral("--menu"), menuPath,
             QStringLiteral("--advanced-menu"), QStringLiteral("off"), QStringLiteral("--fore"),
             QStringLiteral("#222231"), QStringLiteral("--back"), QStringLiteral("#000031"),
             listPath, QStringLiteral("-o"), imagePath});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(readFile(imagePath), readFile(corePath));
    EXPECT_TRUE(r.errText().contains(QStringLiteral("MultiROM saved to ")));
}

// Gives no colour or menu switch on the command line, so the values have to come from the ini
// file. The background colour isn't stored and keeps its default.
TEST_F(CliCommands, BuildTakesTheStoredMenuSettings) {
    IniSettingsStore store(dir.filePath(QStringLiteral("home/TALVIK.ini")));
    store.setInteger(mainKey(), QStringLiteral("AdvancedMenu"), 0);
    store.setString(mainKey(), QStringLiteral("MenuForeColor"), QStringLiteral("#310000"));
    QDir().mkpath(dir.filePath(QStringLiteral("home")));
    ASSERT_TRUE(store.flush(nullptr));

    const CliRun r = run({QStringLiteral("build"), QStringLiteral("--menu"), menuPath, listPath,
                          QStringLiteral("-o"), imagePath});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Byte 0x20 is the switch, here off. Then come the text and background colours as 15-bit
    // words, low byte first: "#310000" is red 31, 0x001F, written 1F 00, and the default white
    // 0x7FFF is written FF 7F.
    EXPECT_EQ(readFile(imagePath).mid(0x20, 5), QByteArray("\x00\x1F\x00\xFF\x7F", 5));
}

// Exit code 2 is for an option value that can't be parsed, 1 for a build that fails later. The
// file checks work because no earlier run in this test succeeds, so imagePath never comes into
// being.
TEST_F(CliCommands, BuildFailuresWriteNothingAndSaySo) {
    const CliRun noMenu =
        run({QStringLiteral("build"), QStringLiteral("--menu"),
             dir.filePath(QStringLiteral("none.gbc")), listPath, QStringLiteral("-o"), imagePath});
    EXPECT_EQ(noMenu.exitCode, 1);
    EXPECT_TRUE(noMenu.errText().contains(QStringLiteral("ERROR: ")));
    EXPECT_FALSE(QFile::exists(imagePath));

    const CliRun badColour =
        run({QStringLiteral("build"), QStringLiteral("--fore"), QStringLiteral("red"), listPath,
             QStringLiteral("-o"), imagePath});
    EXPECT_EQ(badColour.exitCode, 2);
    EXPECT_TRUE(badColour.errText().contains(QStringLiteral("'red' is not a colour")));

    // Colours, given or stored, under which the menu's text could not be read.
    const CliRun invisible =
        run({QStringLiteral("build"), QStringLiteral("--menu"), menuPath, QStringLiteral("--fore"),
             QStringLiteral("#000031"), QStringLiteral("--back"), QStringLiteral("#000000"),
             listPath, QStringLiteral("-o"), imagePath});
    EXPECT_EQ(invisible.exitCode, 1);
    EXPECT_TRUE(invisible.errText().contains(
        QStringLiteral("ERROR: Can't build MultiROM. The menu's text colour #000031 is too close "
                       "to its background colour #000000")))
        << invisible.err.toStdString();
    EXPECT_FALSE(QFile::exists(imagePath));
    IniSettingsStore store(dir.filePath(QStringLiteral("home/TALVIK.ini")));
    // With no --fore or --back given, the stored white text meets the default background, which is
    // also "#313131". The check therefore has to look at the final colours and not only at the
    // options.
    store.setString(mainKey(), QStringLiteral("MenuForeColor"), QStringLiteral("#313131"));
    QDir().mkpath(dir.filePath(QStringLiteral("home")));
    ASSERT_TRUE(store.flush(nullptr));
    const CliRun stored = run({QStringLiteral("build"), QStringLiteral("--menu"), menuPath,
                               listPath, QStringLiteral("-o"), imagePath});
    EXPECT_EQ(stored.exitCode, 1);
    EXPECT_TRUE(stored.errText().contains(QStringLiteral("is the same as its background colour")))
        << stored.err.toStdString();
    EXPECT_FALSE(QFile::exists(imagePath));

    // x.tmr was never written, so the command has to fail on reading the list.
    const CliRun noList = run({QStringLiteral("build"), dir.filePath(QStringLiteral("x.tmr")),
                               QStringLiteral("-o"), imagePath});
    EXPECT_EQ(noList.exitCode, 1);
    EXPECT_FALSE(QFile::exists(imagePath));
}

// The image never goes over the list, a game of the list or the menu ROM; the list itself used to
// be replaced by the image and the command to end as if all was well.
TEST_F(CliCommands, BuildNeverWritesOverItsInputs) {
    const QString game = entries.cell(2, library::Column::File);
    const QString linkedList = dir.filePath(QStringLiteral("linked.tmr"));
    // The link gives the list a second path, so comparing path texts alone would not notice that
    // output and input are the same file.
    ASSERT_TRUE(QFile::link(listPath, linkedList));
    const QByteArray list = readFile(listPath);
    const QByteArray rom = readFile(game);
    const QByteArray menu = readFile(menuPath);
    // The list, under either path, is refused with 2, as a wrong call. A game of the list or the
    // menu ROM is refused with 1, as a failed build.
    const struct {
        QString output;
        int exitCode;
    } cases[] = {{listPath, 2}, {linkedList, 2}, {game, 1}, {menuPath, 1}};
    for (const auto& c : cases) {
        const CliRun r = run({QStringLiteral("build"), QStringLiteral("--menu"), menuPath, listPath,
                              QStringLiteral("-o"), c.output});
        EXPECT_EQ(r.exitCode, c.exitCode) << c.output.toStdString() << "\n" << r.err.toStdString();
        EXPECT_FALSE(r.errText().contains(QStringLiteral("MultiROM saved to ")));
        // All three inputs are compared after each run, so damage shows up under the output path
        // that caused it.
        EXPECT_EQ(readFile(listPath), list);
        EXPECT_EQ(readFile(game), rom);
        EXPECT_EQ(readFile(menuPath), menu);
    }
}

// A colour component is 00 to 31; "#999999" used to be taken and written as some other colour.
TEST_F(CliCommands, BuildTakesOnlyColoursTheMenuCanShow) {
    // "#323232" is one step over the limit in each component and "#003200" in green alone.
    // "#0000310" has a digit too many, though its first seven characters would make a valid
    // colour.
    for (const char* colour : {"#323232", "#999999", "#003200", "#0000310"}) {
        for (const char* option : {"--fore", "--back"}) {
            const CliRun r =
                run({QStringLiteral("build"), QLatin1String(option), QLatin1String(colour),
                     listPath, QStringLiteral("-o"), imagePath});
            EXPECT_EQ(r.exitCode, 2) << option << " " << colour;
            EXPECT_TRUE(r.errText().contains(QStringLiteral("is not a colour")));
        }
    }
    EXPECT_FALSE(QFile::exists(imagePath));
    // Both ends of the range, 00 and 31, are accepted. Black on white is also far enough apart to
    // pass the check for readable text.
    const CliRun edge =
        run({QStringLiteral("build"), QStringLiteral("--menu"), menuPath, QStringLiteral("--fore"),
             QStringLiteral("#000000"), QStringLiteral("--back"), QStringLiteral("#313131"),
             listPath, QStringLiteral("-o"), imagePath});
    EXPECT_EQ(edge.exitCode, 0) << edge.err.toStdString();
}

TEST_F(CliCommands, LayoutJsonHasThePlanAndTheTotals) {
    const CliRun r = run({QStringLiteral("layout"), QStringLiteral("--json"), listPath});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QJsonObject root = QJsonDocument::fromJson(r.out).object();
    // The menu takes one unit of 32 KB and the games 1 + 2 + 3 + 4 + 5 = 15, which makes 16 units,
    // 512 KB or 4 Mbit.
    EXPECT_EQ(root.value("romBytes").toInteger(), 16 * 32768);
    EXPECT_EQ(root.value("romText").toString(), QStringLiteral("ROM: 4 Mbit used."));
    EXPECT_EQ(root.value("sramBanksUsed").toInt(), 3);  // GAME1 and GAME5 own, GAME3 shared
    EXPECT_TRUE(root.value("sramAccepted").toBool());
    const QJsonArray games = root.value("games").toArray();
    ASSERT_EQ(games.size(), 5);
    // QJsonObject::keys() returns the names sorted, so this list has to stay in alphabetical
    // order. The comparison is exact: a new or renamed field fails here.
    const QStringList keys{"file",     "sizeMask",  "sramBank", "sramByte",
                           "sramKind", "startUnit", "title",    "units"};
    // Unit 0 is the menu. Each game starts where the one before it ends: 1, 1 + 1 = 2, 2 + 2 = 4,
    // 4 + 3 = 7, 7 + 4 = 11.
    const int starts[] = {1, 2, 4, 7, 11};
    // The units rounded up to a power of two, less one: 3 units go to 4 and give 3, 5 units go to
    // 8 and give 7.
    const int masks[] = {0, 1, 3, 3, 7};
    for (int k = 0; k < 5; ++k) {
        const QJsonObject game = games[k].toObject();
        EXPECT_EQ(game.keys(), keys);
        EXPECT_EQ(game.value("startUnit").toInt(), starts[k]) << k;
        EXPECT_EQ(game.value("units").toInt(), k + 1) << k;
        EXPECT_EQ(game.value("sizeMask").toInt(), masks[k]) << k;
    }
    EXPECT_EQ(games[0].toObject().value("sramByte").toInt(), 0);
    EXPECT_EQ(games[2].toObject().value("sramByte").toInt(), 15);
    EXPECT_EQ(games[2].toObject().value("sramBank").toInt(), 15);
    // GAME2 has no SRAM. The field is still there with a JSON null, as isNull() is false for a
    // missing key.
    EXPECT_TRUE(games[1].toObject().value("sramByte").isNull());
    // GAME5 gets bank 1, right after GAME1's bank 0, because GAME3 sits in the common area and
    // uses up no bank in between.
    EXPECT_EQ(games[4].toObject().value("sramByte").toInt(), 1);
}

// The common area moves to the top of a 4 MBit card's four banks; 16 and 64 MBit cards, and no
// choice at all, keep the sixteen-bank layout byte for byte.
TEST_F(CliCommands, CartChoosesTheSramLayout) {
    const CliRun layout4 = run({QStringLiteral("layout"), QStringLiteral("--json"),
                                QStringLiteral("--cart"), QStringLiteral("4"), listPath});
    ASSERT_EQ(layout4.exitCode, 0) << layout4.err.toStdString();
    const QJsonObject root = QJsonDocument::fromJson(layout4.out).object();
    EXPECT_EQ(root.value("sramBanks").toInt(), 4);
    EXPECT_EQ(root.value("lostSaves").toInt(), 0);
    // Index 2 is GAME3, the sharing game. The highest of four banks is 3, where the sixteen-bank
    // layout has 15.
    EXPECT_EQ(root.value("games").toArray()[2].toObject().value("sramBank").toInt(), 3);

    // Reads the image of a build without --cart into memory as the reference. The exit code is
    // checked with EXPECT because gtest's ASSERT macros can't be used in a function that returns a
    // value.
    const QByteArray sixteen = [&] {
        EXPECT_EQ(run({QStringLiteral("build"), QStringLiteral("--menu"), menuPath, listPath,
                       QStringLiteral("-o"), imagePath})
                      .exitCode,
                  0);
        return readFile(imagePath);
    }();
    EXPECT_EQ(static_cast<quint8>(sixteen[kFirstEntryOffset + 2 * kEntryBytes + entry::kSramByte]),
              15);
    for (const char* cart : {"16", "64", "4"}) {
        const QString out = dir.filePath(QStringLiteral("cart%1.gbc").arg(cart));
        const CliRun r = run({QStringLiteral("build"), QStringLiteral("--menu"), menuPath,
                              QStringLiteral("--cart"), QLatin1String(cart), listPath,
                              QStringLiteral("-o"), out});
        ASSERT_EQ(r.exitCode, 0) << cart << r.err.toStdString();
        // The sixteen-bank image is the starting point for each card. For "4" a single byte
        // changes, GAME3's bank from 15 to 3, as GAME1 and GAME5 use banks 0 and 1 either way.
        QByteArray expected = sixteen;
        if (QLatin1String(cart) == QLatin1String("4"))
            expected[kFirstEntryOffset + 2 * kEntryBytes + entry::kSramByte] = 3;
        EXPECT_EQ(readFile(out), expected) << cart;
    }

    const CliRun bad = run({QStringLiteral("build"), QStringLiteral("--cart"), QStringLiteral("8"),
                            listPath, QStringLiteral("-o"), imagePath});
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_TRUE(bad.errText().contains(QStringLiteral("--cart takes 4, 16 or 64")));
}

}  // namespace
}  // namespace talvik::multirom::test
