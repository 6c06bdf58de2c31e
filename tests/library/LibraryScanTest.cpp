/*
 * Runs folder scans against real files and checks the rows, log messages, progress and cache use
 * that come out. ScanSearchDirs refills library.rows from the search directories, taking rows from
 * library.cache if its second argument is true, and leaves them sorted. RescanSearchDirs and
 * RomsTabShown wrap that scan with the busy display and with the rules for when it may start.
 * Several tests scan twice, because the first run supplies rows, checksums or cache entries that
 * the second one depends on.
 */
#include "LibraryFixture.h"
#include "app/AppState.h"
#include "app/ProgramPaths.h"
#include "library/DirectoryListing.h"
#include "library/LibraryRows.h"

#include <QFile>

using namespace talvik;
using namespace talvik::library;
using namespace talvik::library::test;
using namespace talvik::test;

namespace {

RomSpec titled(const char* title, quint8 seed, quint8 ramSize = 0) {
    RomSpec spec;
    spec.title = title;
    spec.seed = seed;
    spec.ramSize = ramSize;
    return spec;
}

class LibraryScanTest : public LibraryFixture {
protected:
    // Three of these files count as ROMs. The hidden file is passed over, the one in "sub" is not
    // reached because a scan stays in the folder itself, and readme.gb has no ROM content.
    // "no-extension" does count, so content decides and not the name.
    void SetUp() override {
        games = romDir("games");
        writeRom(games, "zeta.gb", titled("ZETA", 1));
        writeRom(games, "alpha.gbc", titled("ALPHA", 2, 3));
        writeRom(games, "no-extension", titled("MIDDLE", 3));
        writeRom(games, ".hidden.gb", titled("HIDDEN", 4));
        writeRom(romDir("games/sub"), "deep.gb", titled("DEEP", 5));
        writeFile(games + "/readme.gb", "not a rom");
    }
    QString games;
};

}  // namespace

TEST_F(LibraryScanTest, EmptyListEmptiesTheLibraryQuietly) {
    // A row and a moved cursor are put in first, so that the zero values below show a reset and
    // not just the initial state.
    AddLibraryRow(library.rows, TRowInfo{}, QLatin1Char('.'));
    library.autostripCursor = 5;
    EXPECT_EQ(ScanSearchDirs(library, true, services), 0);
    EXPECT_EQ(library.rows.count(), 0);
    EXPECT_TRUE(log.lines().isEmpty());
    EXPECT_EQ(library.autostripCursor, 0);
}

TEST_F(LibraryScanTest, FindsRomsDirectlyInsideSortedByTitle) {
    // The second folder is never created. It costs a warning in the log, but the scan goes on and
    // still reports the three ROMs of the first.
    library.searchDirs.setDirs({games, m_dir.filePath("absent")});
    EXPECT_EQ(ScanSearchDirs(library, false, services), 3);
    EXPECT_EQ(titles(), (QStringList{"ALPHA", "MIDDLE", "ZETA"}));
    EXPECT_EQ(messages(),
              (QStringList{
                  "", "Scanning Searchdirectories ...", "Scanned \"" + games + "\". 3 ROMs found",
                  "WARNING: Searchdir \"" + m_dir.filePath("absent") + "\" does not exist.",
                  "Scanning complete ... 3 ROMs found.", ""}));
    EXPECT_EQ(library.rows.cell(1, Column::File), games + "/alpha.gbc");
    EXPECT_EQ(library.rows.cell(1, Column::Share), "No");
    // ALPHA was written with RAM size code 3, which stands for 256 kBit.
    EXPECT_EQ(library.rows.listEntry(1).sramKbit, "256");
    EXPECT_FALSE(library.scanRunning);
}

TEST_F(LibraryScanTest, ProgressGrowsToTheFullBanner) {
    writeRom(games, "other", titled("OTHER", 6));
    library.searchDirs.setDirs({games});
    ScanSearchDirs(library, false, services);
    // Three "*.gb*" plain files make the estimate; four ROMs turn up, so it grows to four.
    ASSERT_GE(busy.progress.size(), 2u);
    // Progress runs as (40 + 540 * found / estimate) / 590. Once found equals the estimate this is
    // 580 / 590, and the last call then fills the bar to 1.
    EXPECT_DOUBLE_EQ(busy.progress[busy.progress.size() - 2], 580.0 / 590.0);
    EXPECT_DOUBLE_EQ(busy.progress.back(), 1.0);
    for (double p : busy.progress) {
        // The lowest step is the first ROM of an estimated three: (40 + 180) / 590, about 0.37. A
        // smaller value would mean that the bar started before that step.
        EXPECT_GE(p, (40.0 + 540.0 / 3) / 590.0);
        EXPECT_LE(p, 1.0);
    }
    EXPECT_GE(pump.pumps, 6);  // one per directory entry at least
}

TEST_F(LibraryScanTest, DirectoryListedTwiceGivesTwoRowsEach) {
    library.searchDirs.setDirs({games, games});
    // Neither the directory list nor the scan removes repeats here, so three ROMs read twice make
    // six rows.
    EXPECT_EQ(ScanSearchDirs(library, false, services), 6);
}

TEST_F(LibraryScanTest, CachedRowsAreUsedWithoutOpeningTheFile) {
    library.searchDirs.setDirs({games});
    ScanSearchDirs(library, false, services);
    // Row 2 is MIDDLE. The size 12345 is not the size of its file, so finding it again after the
    // next scan proves that the row came from the cache.
    library.rows.setSize(2, "12345", true);
    library.cache.merge(library.rows, pump);

    // Same path, another ROM: the cache keeps the old row until a scan without it.
    writeRom(games, "no-extension", titled("REPLACED", 9));
    // With true the cached title and size win over the changed file; with false, further down, the
    // file is read again and REPLACED appears.
    ScanSearchDirs(library, true, services);
    EXPECT_EQ(titles(), (QStringList{"ALPHA", "MIDDLE", "ZETA"}));
    EXPECT_EQ(library.rows.listEntry(2).sizeBytes, "12345");
    EXPECT_EQ(library.rows.listEntry(2).sizeSettled, "1");
    ScanSearchDirs(library, false, services);
    EXPECT_EQ(titles(), (QStringList{"ALPHA", "REPLACED", "ZETA"}));
}

// A folder large enough to be read on other threads: the rows the cache has still come from it,
// the others from their files, and every file once.
TEST_F(LibraryScanTest, LargeFolderTakesTheCachedRowsAndReadsTheRest) {
    const QString many = romDir("many");
    for (int i = 0; i < 300; ++i)
        writeRom(many, QStringLiteral("g%1.gb").arg(i, 3, 10, QLatin1Char('0')),
                 titled(QByteArray("OLD" + QByteArray::number(i)).constData(), quint8(i)));
    library.searchDirs.setDirs({many});
    ASSERT_EQ(ScanSearchDirs(library, false, services), 300);
    library.cache.merge(library.rows, pump);
    // Every third of the 300 cached files, 100 in all, gets a new title. Their paths are in the
    // cache, so the scan must still report the OLD titles.
    for (int i = 0; i < 300; i += 3)
        writeRom(many, QStringLiteral("g%1.gb").arg(i, 3, 10, QLatin1Char('0')),
                 titled(QByteArray("NEW" + QByteArray::number(i)).constData(), quint8(i)));
    // These 30 files came after the cache was filled, so they can only be read from disk and must
    // show NEW titles.
    for (int i = 300; i < 330; ++i)
        writeRom(many, QStringLiteral("g%1.gb").arg(i, 3, 10, QLatin1Char('0')),
                 titled(QByteArray("NEW" + QByteArray::number(i)).constData(), quint8(i)));

    // The first scan has already pumped events, so only the difference belongs to the second one.
    const int pumpsBefore = pump.pumps;
    ASSERT_EQ(ScanSearchDirs(library, true, services), 330);
    EXPECT_GE(pump.pumps - pumpsBefore, 330);  // events after every file
    QStringList expected;
    for (int i = 0; i < 330; ++i)
        expected << QStringLiteral("%1%2").arg(i < 300 ? "OLD" : "NEW").arg(i);
    QStringList found = titles();
    // Both lists are put in the same plain string order, so the comparison does not depend on how
    // the scan sorts its rows.
    found.sort();
    expected.sort();
    EXPECT_EQ(found, expected);
    for (int row = 1; row <= library.rows.count(); ++row) {
        const QString file = library.rows.cell(row, Column::File);
        // The last six characters of ".../g042.gb" are "042.gb"; the first three of them give 42,
        // and the title must end in "42". This catches rows whose title and path were mixed up
        // between threads, which the sorted title lists alone would not show.
        const int number = QStringView(file).right(6).left(3).toInt();
        EXPECT_TRUE(
            library.rows.cell(row, Column::Title).trimmed().endsWith(QString::number(number)))
            << file.toStdString();
    }
}

TEST_F(LibraryScanTest, PaletteDatabaseGivesTitlesAndPalettes) {
    library.searchDirs.setDirs({games});
    ScanSearchDirs(library, false, services);
    // The first scan is needed to learn the checksums of zeta.gb, which the database record has to
    // carry to match it.
    const int zeta = library.rows.findFile(games + "/zeta.gb");
    const QString crc = library.rows.cell(zeta, Column::Crc);
    const QString cc = library.rows.cell(zeta, Column::Cc);
    writeFile(m_dir.filePath("TALVIK.INI"), ("Aardvark\nCRC:0x" + crc + "/0x" + cc +
                                             "\nBGPALETTE:#010101 #020202 #030303 #040404\n-\n")
                                                .toLatin1());
    palettes.loadFile(m_dir.filePath("TALVIK.INI"), false);
    ScanSearchDirs(library, false, services);
    // The database title replaces ZETA before the sort, so the row moves from last place to first:
    // with case ignored, "aa" comes before "al".
    EXPECT_EQ(titles(), (QStringList{"Aardvark", "ALPHA", "MIDDLE"}));
    EXPECT_EQ(library.rows.listEntry(1).bgPalette, "#010101 #020202 #030303 #040404");
    EXPECT_EQ(library.rows.listEntry(1).objPalette, "#311515 #310000 #000000");
}

TEST_F(LibraryScanTest, DescendingSortDirectionIsKept) {
    library.searchDirs.setDirs({games});
    // The direction is set before the scan, which has to sort by it and not fall back to
    // ascending.
    library.sort.descending = true;
    ScanSearchDirs(library, false, services);
    EXPECT_EQ(titles(), (QStringList{"ZETA", "MIDDLE", "ALPHA"}));
}

// A folder that lists nothing says why, so that it is not taken for a folder without games.
TEST_F(LibraryScanTest, ASearchDirThatCannotBeListedIsAWarning) {
    const QString empty = romDir("empty");
    const QString file = m_dir.filePath("a file");
    writeFile(file, "x");
    const QString closed = romDir("closed");
    writeRom(closed, "inside.gb", titled("INSIDE", 9));
    // Without read and execute rights an ordinary user cannot list the folder, but a privileged
    // account still can. The probe on the next line finds out which applies, and the expected
    // count follows it: one ROM or none.
    QFile::setPermissions(closed, QFileDevice::WriteOwner);
    const bool canStillRead = !listPlainFiles(closed).isEmpty();
    library.searchDirs.setDirs({empty, file, closed});
    EXPECT_EQ(ScanSearchDirs(library, false, services), canStillRead ? 1 : 0);
    // The rights are given back before the checks that follow, so that the temporary folder can be
    // removed even if the test ends early.
    QFile::setPermissions(closed,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const QStringList said = messages();
    EXPECT_TRUE(said.contains("Scanned \"" + empty + "\". 0 ROMs found"));
    EXPECT_TRUE(said.contains("WARNING: Searchdir \"" + file + "\" is no folder."));
    // The skip comes after the checks that hold for any user; only the message about the
    // unreadable folder depends on the rights.
    if (canStillRead) GTEST_SKIP() << "running with rights that ignore folder permissions";
    EXPECT_TRUE(
        said.contains("WARNING: Searchdir \"" + closed + "\" cannot be read (Permission denied)."))
        << said.join('\n').toStdString();
}

TEST_F(LibraryScanTest, RescanRestoresYesSharesAndMarkers) {
    library.searchDirs.setDirs({games});
    ScanSearchDirs(library, false, services);
    // A plain scan writes "No" into this column, so a "Yes" after the rescan must have been
    // carried over from the old rows.
    library.rows.setCell(1, Column::Share, "Yes");  // alpha, which has SRAM
    RomTable multiRom;
    RowCells inList;
    // Only the path is filled in, so the marker on zeta, row 3 in title order, is found by file
    // and not by checksum.
    inList[columnIndex(Column::File)] = games + "/zeta.gb";
    multiRom.appendRow(inList, {});
    AppState app;
    app.ready = true;
    const auto paths = ProgramPaths::resolve(m_dir.path(), m_dir.path());

    ASSERT_TRUE(RescanSearchDirs(library, multiRom, app, true, paths, services));
    EXPECT_EQ(library.rows.cell(1, Column::Share), "Yes");
    EXPECT_EQ(library.rows.listEntry(3).inMultiRom, "1");
    EXPECT_EQ(library.rows.listEntry(1).inMultiRom, "");
    EXPECT_TRUE(app.ready);
    // The busy display has to be entered and left in pairs, once each for the whole rescan.
    EXPECT_EQ(busy.entered, 1);
    EXPECT_EQ(busy.left, 1);

    // A scan lets events run, so a second request can arrive in the middle of it. The flag makes
    // that request return false and leaves the rows to the scan under way.
    library.scanRunning = true;
    EXPECT_FALSE(RescanSearchDirs(library, multiRom, app, true, paths, services));
}

TEST_F(LibraryScanTest, RomsTabRescansOnlyAfterAChange) {
    EXPECT_FALSE(RomsTabShown(library, services));
    EXPECT_TRUE(log.lines().isEmpty());
    // Dropping a path marks the directory list as changed, and that mark is what lets the next
    // showing of the tab start a scan.
    library.searchDirs.dropPaths({games}, log);
    // Shown again from the events a running scan lets through: the change waits.
    library.scanRunning = true;
    EXPECT_FALSE(RomsTabShown(library, services));
    // The refused call must not use up the change, or the dropped folder would not be scanned once
    // the running scan is over. Only the scan that really happens clears the mark.
    EXPECT_TRUE(library.searchDirs.changed());
    EXPECT_EQ(library.rows.count(), 0);
    library.scanRunning = false;
    EXPECT_TRUE(RomsTabShown(library, services));
    EXPECT_EQ(library.rows.count(), 3);
    EXPECT_FALSE(library.searchDirs.changed());
    EXPECT_EQ(busy.entered, 1);
    EXPECT_EQ(busy.left, 1);

    // "Clear List" alone is no change: the rows stay until the next rescan.
    library.searchDirs.clear();
    RomsTabShown(library, services);
    EXPECT_EQ(library.rows.count(), 3);
}

TEST_F(LibraryScanTest, CorpusFolderWithOurPaletteDatabase) {
    TALVIK_REQUIRE_CORPUS();
    palettes.loadFile(QStringLiteral(TALVIK_BIN_DIR "/TALVIK.INI"), false);
    library.searchDirs.setDirs({sharedRomsDir()});
    EXPECT_EQ(ScanSearchDirs(library, false, services), 10);
    EXPECT_EQ(titles().first(), "Aevilia");
    const int europa = library.rows.findFile(sharedRom("europa-rescue.gb"));
    // findFile answers 0 for a missing file, and row 0 is the header, so the test stops here
    // before it reads cells of the wrong row.
    ASSERT_NE(europa, 0);
    EXPECT_EQ(library.rows.cell(europa, Column::Title), "Europa Rescue");
    EXPECT_EQ(library.rows.cell(europa, Column::MBit), "8");
    EXPECT_EQ(library.rows.cell(europa, Column::Sram), "256 kBit");
    EXPECT_EQ(library.rows.cell(europa, Column::Cgb), "Yes");
}
