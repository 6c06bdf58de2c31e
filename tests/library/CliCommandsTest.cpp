/*
 * Runs the command line program as a separate process and checks its exit code, its output and its
 * error text. The rom-info tests cover the analysis of single files and the refusal of unsuitable
 * paths; the scan tests cover folders, the cache in the home folder and the palette database. Test
 * ROMs are generated into a temporary folder, and the JSON output is parsed so that fields can be
 * compared one by one. In these tests 0 means success, 1 that a path failed and 2 that the
 * arguments were incomplete.
 */
#include "app/EventPump.h"
#include "library/LibraryCache.h"
#include "library/LibraryRows.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

using namespace talvik;
using namespace talvik::test;

namespace {

using talvik::test::CliRun;

CliRun runCli(const QStringList& args) {
    return talvik::test::runTalvikCli(args);
}

// Output that isn't a JSON array gives an empty array, so check the size before using an element.
QJsonArray jsonArray(const CliRun& run) {
    return QJsonDocument::fromJson(run.out).array();
}

class CliCommandsTest : public ::testing::Test {
protected:
    // ROMs go into their own subfolder, so a scan of it meets neither the home folder nor other
    // files of the test. The path returned is the one the program should print.
    QString writeRom(const QString& name, const RomSpec& spec) {
        const QString path = m_dir.filePath("roms/" + name);
        writeFile(path, makeRom(spec));
        return path;
    }
    QTemporaryDir m_dir;
};

}  // namespace

TEST_F(CliCommandsTest, RomInfoReportsTheAnalysis) {
    RomSpec spec;
    spec.title = "INFOTEST";
    spec.cgb = 0x80;
    spec.sgb = 0x03;
    spec.cartType = 0x06;
    // Size code 2 stands for 32768 << 2 = 131072 bytes, which agrees with the four banks written.
    spec.romSize = 2;
    spec.sizeBytes = 4 * 32768;
    spec.fill = '\xFF';
    const QString rom = writeRom("info.gb", spec);
    // The same contents under a name with a leading dot, so a different verdict can only come from
    // the name.
    const QString dotted = writeRom(".dot.gb", spec);

    const CliRun run = runCli({"rom-info", "--json", rom, dotted});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    const QJsonArray reports = jsonArray(run);
    ASSERT_EQ(reports.size(), 2);
    const QJsonObject r = reports[0].toObject();
    const QByteArray image = readFile(rom);
    // The checksum is read from the file, high byte first, and so doesn't depend on how the
    // program computes it. Leading zeros are kept: 0xA5 becomes "00A5".
    const QString crc = QString::number((uchar(image[0x14E]) << 8) | uchar(image[0x14F]), 16)
                            .rightJustified(4, '0')
                            .toUpper();
    EXPECT_EQ(r["path"].toString(), rom);
    EXPECT_TRUE(r["isRom"].toBool());
    // Titles are padded to 14 characters: 8 letters and 6 blanks.
    EXPECT_EQ(r["title"].toString(), "INFOTEST      ");
    EXPECT_EQ(r["crc"].toString(), crc);
    EXPECT_EQ(r["romKey"].toString(), crc + r["cc"].toString());
    EXPECT_TRUE(r["cgb"].toBool());
    EXPECT_TRUE(r["sgb"].toBool());
    EXPECT_EQ(r["cartType"].toInt(), 6);
    EXPECT_EQ(r["romSizeCode"].toInt(), 2);
    EXPECT_EQ(r["ramSizeCode"].toInt(), 0);
    // Cartridge type 6 is given 64 kbit although its RAM size code is 0.
    EXPECT_EQ(r["sramKbit"].toInt(), 64);
    EXPECT_EQ(r["sizeBytes"].toInt(), 131072);
    // The size in bytes is that of the whole file, while banks and MBit describe it stripped. One
    // bank is 0.25 MBit; the full file would be 1.
    EXPECT_EQ(r["strippedBanks"].toInt(), 1);
    EXPECT_EQ(r["mbit"].toString(), "0.25");
    // A file that isn't accepted as a ROM is still reported and doesn't make the run fail.
    EXPECT_FALSE(reports[1].toObject()["isRom"].toBool());
    EXPECT_EQ(reports[1].toObject()["sizeBytes"].toInt(), 131072);
}

TEST_F(CliCommandsTest, RomInfoTableAndUnreadableFiles) {
    const QString rom = writeRom("table.gb", {});
    // One good and one missing file: the run fails, yet the good file must still get its line in
    // the table.
    const CliRun run = runCli({"rom-info", rom, m_dir.filePath("missing.gb")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("missing.gb"));
    const QStringList lines = QString::fromUtf8(run.out).split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith("ROM"));
    EXPECT_TRUE(lines[1].endsWith(rom));
    // The path comes last in its line and must start right under its heading.
    EXPECT_EQ(lines[0].indexOf("File"), lines[1].indexOf(rom));
    EXPECT_EQ(runCli({"rom-info"}).exitCode, 2);
}

// What is no ROM file is refused with the reason, and quickly: /dev/zero used to be read until
// the kernel ended the process, and a FIFO to be waited on for a writer.
TEST_F(CliCommandsTest, RomInfoRefusesWhatIsNoRomFileWithoutReadingItWhole) {
    const QString fifo = m_dir.filePath("pipe.gb");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    RomSpec big;
    // One bank more than the 8 MB limit.
    big.sizeBytes = 8 * 1024 * 1024 + 32768;
    const QString huge = writeRom("huge.gb", big);
    struct Case {
        QString path;
        const char* reason;
    };
    // Each path is refused for a reason of its own, and each gets its own run so that the exit
    // code belongs to it alone.
    for (const Case& c :
         {Case{QStringLiteral("/dev/zero"), "it is not a plain file"},
          Case{fifo, "it is not a plain file"}, Case{m_dir.path(), "it is a folder"},
          Case{huge, "it is larger than 8 MB"},
          Case{m_dir.filePath("missing.gb"), "it does not exist"}}) {
        const CliRun run = talvik::test::runTalvikCli({"rom-info", c.path}, 10000);
        EXPECT_EQ(run.exitCode, 1) << c.path.toStdString();
        EXPECT_TRUE(run.errText().contains(c.path + QStringLiteral(": ") + c.reason))
            << run.errText().toStdString();
    }
}

// A folder named on the command line that is not there is an error; the others are still scanned.
TEST_F(CliCommandsTest, ScanOfAFolderThatIsNotThereFails) {
    const QString rom = writeRom("a.gb", {});
    // Three kinds of argument in one call: a missing folder, a file where a folder is expected,
    // and a proper folder.
    const CliRun run = runCli({"scan", "--home", m_dir.filePath("home"), m_dir.filePath("gone"),
                               rom, m_dir.filePath("roms")});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.errText().contains(m_dir.filePath("gone") + ": no such folder"))
        << run.errText().toStdString();
    EXPECT_TRUE(run.errText().contains(rom + " is not a folder"));
    EXPECT_TRUE(run.outText().contains(rom)) << "the folder that is there is scanned";
    // The same home folder with just the good argument succeeds, so the failure above came from
    // the other two.
    EXPECT_EQ(runCli({"scan", "--home", m_dir.filePath("home"), m_dir.filePath("roms")}).exitCode,
              0);
}

TEST_F(CliCommandsTest, ScanUsesTheCacheOfTheProgramFolder) {
    RomSpec spec;
    spec.title = "BRAVO";
    spec.ramSize = 2;
    // Bravo is written first and expected second, so the rows can't simply be in the order of
    // creation.
    const QString bravo = writeRom("b.gb", spec);
    spec.title = "ALFA";
    spec.seed = 9;
    const QString alfa = writeRom("a.gb", spec);
    const QString home = m_dir.filePath("home");

    CliRun run = runCli({"scan", "--json", "--home", home, m_dir.filePath("roms")});
    ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
    QJsonArray rows = jsonArray(run);
    ASSERT_EQ(rows.size(), 2);
    const QJsonObject first = rows[0].toObject();
    EXPECT_EQ(first["title"].toString(), "ALFA          ");
    EXPECT_EQ(first["file"].toString(), alfa);
    // Scan gives the texts of the table cells, "Yes" or "No" here, where rom-info gives a boolean.
    EXPECT_EQ(first["cgb"].toString(), "No");
    EXPECT_EQ(first["mbit"].toString(), "0.25");
    EXPECT_EQ(first["sram"].toString(), "64 kBit");
    EXPECT_EQ(first["share"].toString(), "No");
    EXPECT_EQ(first["sizeBytes"].toInt(), 32768);
    EXPECT_EQ(first["sramKbit"].toInt(), 64);
    EXPECT_FALSE(first["sizeSettled"].toBool());
    EXPECT_EQ(first["objPalette"].toString(), "#311515 #003131 #000000");
    // The summary goes to standard error, which leaves standard output as pure JSON.
    EXPECT_TRUE(run.err.contains("Scanning complete ... 2 ROMs found."));

    // A cache entry for bravo's path is taken as it is, settled size and all.
    library::LibraryCache cache;
    library::RomTable table;
    library::TRowInfo cached;
    cached.Title = "FROM CACHE";
    cached.File = bravo;
    cached.Crc = "ABCD";
    cached.Cc = "12";
    // Neither this size nor the title fits the real file, so seeing them in the output proves that
    // the row came from the cache.
    cached.Size = 999;
    cached.SizeSettled = true;
    library::AddLibraryRow(table, cached, QLatin1Char('.'));
    NullEventPump pump;
    // The scan looks for cache.dat directly in the folder given with --home.
    ASSERT_TRUE(cache.write(home + "/cache.dat", table, pump, nullptr));

    run = runCli({"scan", "--json", "--home", home, m_dir.filePath("roms")});
    rows = jsonArray(run);
    // Only bravo is in the cache now; alfa must still be found in the folder. "FROM CACHE" sorts
    // after "ALFA" and is therefore row 1, counted from 0.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[1].toObject()["title"].toString(), "FROM CACHE");
    EXPECT_EQ(rows[1].toObject()["sizeBytes"].toInt(), 999);
    EXPECT_TRUE(rows[1].toObject()["sizeSettled"].toBool());
}

TEST_F(CliCommandsTest, ScanAppliesTheShippedPaletteDatabase) {
    TALVIK_REQUIRE_CORPUS();
    const CliRun run =
        runCli({"scan", "--json", "--home", m_dir.filePath("home"), sharedRomsDir()});
    const QJsonArray rows = jsonArray(run);
    ASSERT_EQ(rows.size(), 10);
    QStringList titles;
    for (const QJsonValue& row : rows) titles.append(row.toObject()["title"].toString());
    // The header titles are "HEIRSOFNYX" and "EUROPA", so these names can't have come from the
    // ROMs themselves.
    EXPECT_TRUE(titles.contains("Heirs of Nyx"));
    EXPECT_TRUE(titles.contains("Europa Rescue"));
    QStringList sorted = titles;
    // Sorting ignores case. A plain comparison would put lower-case titles behind all upper-case
    // ones.
    std::sort(sorted.begin(), sorted.end(),
              [](const QString& a, const QString& b) { return a.toUpper() < b.toUpper(); });
    EXPECT_EQ(titles, sorted);
}
