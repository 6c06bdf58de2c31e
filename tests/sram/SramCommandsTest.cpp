// sram list, save and load through the built talvik-cli, on a virtual cartridge in a folder.
#include <gtest/gtest.h>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "support/TestSupport.h"

using talvik::test::readFile;
using talvik::test::writeFile;

namespace {

using talvik::test::CliRun;

// Each call of run() starts the program anew, so whatever one run leaves for the next lies in
// files below dir: the virtual cartridge in "cart", the backups in "home".
struct SramCommands : ::testing::Test {
    QTemporaryDir dir;

    CliRun run(QStringList args) {
        // Prepending reverses the order: the folder goes in first so that "--home" ends up in
        // front of it.
        args.prepend(dir.filePath("home"));
        args.prepend("--home");
        return talvik::test::runTalvikCli(args);
    }
    QString port() const { return "sim:" + dir.filePath("cart"); }

    // A plain cartridge holding a game with a 32 KB save.
    void insertGame() {
        talvik::test::RomSpec spec;
        spec.title = "SAVING GAME";
        spec.cartType = 0x1B;
        // Size code 3 means 32 KB, or four banks of 8 KB. The list shows it as "256 k", counted in
        // kbit (32 * 8), and as kind 2, so code and kind are different numbers.
        spec.ramSize = 3;
        writeFile(dir.filePath("game.gb"), talvik::test::makeRom(spec));
        const CliRun made = run(
            {"sim", "create", dir.filePath("cart"), "--cart", "rom:" + dir.filePath("game.gb")});
        ASSERT_EQ(made.exitCode, 0) << made.err.toStdString();
    }
};

}  // namespace

TEST_F(SramCommands, ListShowsTheRowsOfTheAnalysis) {
    insertGame();
    const CliRun list = run({"sram", "list", "--port", port(), "--json"});
    ASSERT_EQ(list.exitCode, 0) << list.err.toStdString();
    // Standard output is parsed whole, so it must hold nothing but the JSON; the messages of the
    // analysis are looked for on standard error.
    const QJsonArray rows = QJsonDocument::fromJson(list.out)["rows"].toArray();
    ASSERT_EQ(rows.size(), 1);
    const QJsonObject row = rows[0].toObject();
    EXPECT_EQ(row["row"].toInt(), 1);
    // The 11 characters of the title are padded with spaces to 14.
    EXPECT_EQ(row["name"].toString(), "SAVING GAME   ");
    EXPECT_EQ(row["size"].toString(), "256 k");
    EXPECT_EQ(row["kind"].toInt(), 2);
    EXPECT_EQ(row["firstBank"].toInt(), 0);
    EXPECT_TRUE(list.err.contains("Cart \"SAVING GAME\" found."));

    const CliRun text = run({"sram", "list", "--port", port()});
    EXPECT_TRUE(text.out.contains("SAVING GAME")) << text.out.toStdString();
    EXPECT_TRUE(text.out.contains("kind 2  firstBank 0"));
}

TEST_F(SramCommands, LoadKeepsTheBackupAndSaveGivesTheLoadedFileBack) {
    insertGame();
    const QString before = dir.filePath("before.sav");
    // This first save is also the reference for the backup check further down, so it has to run
    // before the load.
    const CliRun saved = run({"sram", "save", "--port", port(), "--row", "1", "-o", before});
    ASSERT_EQ(saved.exitCode, 0);
    EXPECT_TRUE(readFile(before) == QByteArray(32768, static_cast<char>(0xFF)))
        << "a new cartridge's SRAM";
    // Each job ends with its time and rate, and the simulated hardware's own time.
    const QString totals = QStringLiteral(
        " job took [0-9.]+ s for 32768 bytes \\([0-9.]+ KB/s\\), [0-9.]+ s on the simulated "
        "hardware\\.");
    EXPECT_TRUE(QString::fromUtf8(saved.err).contains(QRegularExpression("SRAM save" + totals)))
        << saved.err.toStdString();

    QByteArray save(32768, '\0');
    // The value wraps at 256, so byte 20 is 260 - 256 = 4. The content differs from the 0xFF fill,
    // which tells the new save from the old one.
    for (int i = 0; i < save.size(); ++i) save[i] = static_cast<char>(i * 13);
    writeFile(dir.filePath("mine.sav"), save);
    const CliRun load =
        run({"sram", "load", "--port", port(), "--row", "1", dir.filePath("mine.sav")});
    ASSERT_EQ(load.exitCode, 0) << load.err.toStdString();
    EXPECT_TRUE(
        load.err.contains("256kbit SRAM transferred from \"mine.sav\" to \"SAVING GAME\"."));
    EXPECT_TRUE(QString::fromUtf8(load.err).contains(QRegularExpression("SRAM load" + totals)))
        << load.err.toStdString();

    // The load has to read the old save before it writes, so its one backup must equal before.sav
    // and not mine.sav.
    const QStringList backups = QDir(dir.filePath("home/backup/sram")).entryList(QDir::Files);
    ASSERT_EQ(backups.size(), 1);
    EXPECT_TRUE(readFile(dir.filePath("home/backup/sram/" + backups[0])) == readFile(before));

    const QString after = dir.filePath("after.sav");
    ASSERT_EQ(run({"sram", "save", "--port", port(), "--row", "1", "-o", after}).exitCode, 0);
    EXPECT_TRUE(readFile(after) == save) << "kept in the virtual cartridge between runs";
}

TEST_F(SramCommands, RefusalsExitNonZero) {
    insertGame();
    // The lambda is called on the spot, which puts the short file in place before the program
    // looks for it.
    const CliRun small = [&] {
        writeFile(dir.filePath("small.sav"), QByteArray(100, 'x'));
        return run({"sram", "load", "--port", port(), "--row", "1", dir.filePath("small.sav")});
    }();
    EXPECT_EQ(small.exitCode, 1);
    EXPECT_TRUE(small.err.contains("File too small. 256kbit (32kbyte) required"));

    // Rows count from 1 and the cartridge holds a single game, so row 2 names nothing.
    const CliRun noRow = run({"sram", "save", "--port", port(), "--row", "2", "-o", "x.sav"});
    EXPECT_EQ(noRow.exitCode, 1);
    EXPECT_TRUE(noRow.err.contains("No SRAM-Game selected."));

    // Exit code 2 answers a command line that cannot be carried out as given, here a missing --row
    // and the word "erase"; code 1 above answers a job that was understood and then refused.
    EXPECT_EQ(run({"sram", "save", "--port", port(), "-o", "x.sav"}).exitCode, 2) << "no row";
    EXPECT_EQ(run({"sram", "erase", "--port", port()}).exitCode, 2);
}

// Nothing attached on this machine: no analysis of an empty slot, but the missing X-Changer.
// Skipped where an X-Changer answers.
TEST(SramCommandsOnThisMachine, NothingAttachedIsNoXChangerFound) {
    QTemporaryDir home;
    const CliRun r = talvik::test::runTalvikCli(
        {"--home", home.path(), "sram", "list", "--port", "auto"}, 10000);
    // Has to come before the expectations, which hold just for a machine without the hardware.
    if (r.err.contains("X-Changer detected")) GTEST_SKIP() << "an X-Changer is attached here";
    EXPECT_EQ(r.exitCode, 1) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("talvik-cli: no X-Changer found")) << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("No Cart found")) << r.err.toStdString();
}
