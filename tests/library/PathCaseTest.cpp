/*
 * Checks that each place that matches paths agrees with the file system about letter case. One
 * table of path pairs goes through the path helpers, the row search, the cache, the directory list
 * and the multi-ROM markers, and all have to give the same answer. A second test takes two files
 * whose names differ only in case through a scan, the cache file and another scan.
 */
#include "LibraryFixture.h"
#include "app/PathComparison.h"
#include "library/LibraryCache.h"
#include "library/LibraryRows.h"
#include "library/Palettes.h"

using namespace talvik;
using namespace talvik::library;
using namespace talvik::library::test;
using namespace talvik::test;

namespace {

// Fixed when the program is built, so one run tests one column of the table below; the other
// column counts on the other kind of platform.
constexpr bool kCaseSensitive = kPathCase == Qt::CaseSensitive;

// A path the program holds, another text for a path, and whether the two name one file: on a
// file system that tells letter case apart, and on one that does not (Windows).
struct PathCase {
    const char* stored;
    const char* asked;
    bool sameWhereCaseCounts;
    bool sameWhereCaseless;
};

const PathCase kPathCases[] = {
    {"/roms/game.gb", "/roms/game.gb", true, true},
    {"/roms/game.gb", "/roms/GAME.gb", false, true},
    {"/roms/game.gb", "/ROMS/game.gb", false, true},
    {"/roms/Äpfel.gb", "/roms/äpfel.gb", false, true},
    {"/roms/Äpfel.gb", "/roms/Äpfel.gb", true, true},
    {"/roms/game.gb", "/roms/gäme.gb", false, false},
    {"/roms/game.gb", "/roms/game.gbc", false, false},
    {"/roms/game.gb", "/roms/game.gb ", false, false},
    {"/roms/game.gb", "/other/game.gb", false, false},
};

bool expectedSame(const PathCase& c) {
    return kCaseSensitive ? c.sameWhereCaseCounts : c.sameWhereCaseless;
}

// Checksums are the same for every path, so a match or a mismatch in these tests can only come
// from the path.
TRowInfo rowOf(const QString& path) {
    TRowInfo info;
    info.File = path;
    info.Title = QStringLiteral("T");
    info.Crc = QStringLiteral("ABCD");
    info.Cc = QStringLiteral("12");
    info.Size = 32768;
    return info;
}

class PathCaseTest : public LibraryFixture {};

}  // namespace

TEST_F(PathCaseTest, EveryPathMatcherComparesAsTheFileSystemDoes) {
    for (const PathCase& c : kPathCases) {
        SCOPED_TRACE(std::string(c.stored) + " / " + c.asked);
        const QString stored = QString::fromUtf8(c.stored);
        const QString asked = QString::fromUtf8(c.asked);
        const bool same = expectedSame(c);
        EXPECT_EQ(samePath(stored, asked), same);
        EXPECT_EQ(pathKey(stored) == pathKey(asked), same);

        RomTable rows;
        AddLibraryRow(rows, rowOf(QStringLiteral("/roms/first.gb")), QLatin1Char('.'));
        AddLibraryRow(rows, rowOf(stored), QLatin1Char('.'));
        // An unrelated file fills row 1, so the right answer is 2; a search that just returned the
        // first row would fail.
        EXPECT_EQ(rows.findFile(asked), same ? 2 : 0);

        LibraryCache cache;
        cache.merge(rows, pump);
        const std::optional<int> whole = cache.lookup(asked);
        // The cut lies just behind the last slash: "/roms/GAME.gb" is split at 6 into "/roms/" and
        // "GAME.gb". Looking up the two parts must find the same entry as the whole path.
        const qsizetype cut = asked.lastIndexOf(QLatin1Char('/')) + 1;
        const std::optional<int> split =
            cache.lookup(QStringView(asked).left(cut), QStringView(asked).mid(cut));
        EXPECT_EQ(whole.has_value(), same);
        EXPECT_EQ(split, whole);
        // The entry keeps the spelling it was stored with, even if the lookup used other letter
        // case.
        if (whole) EXPECT_EQ(field(cache.entry(*whole), CacheField::Path), stored);

        SearchDirList dirs;
        dirs.setDirs({stored});
        // A folder that is already in the list under an equal path is refused, so the result is
        // the opposite of same.
        EXPECT_EQ(dirs.addChosen(asked, log), !same);

        RomTable multiRom;
        AddLibraryRow(multiRom, rowOf(asked), QLatin1Char('.'));
        MarkLibraryRowsInMultiRom(rows, multiRom);
        EXPECT_EQ(rows.listEntry(2).inMultiRom, same ? "1" : "");
        EXPECT_EQ(rows.listEntry(1).inMultiRom, "");
    }
}

// Two games whose names differ only in letter case, through a scan, the cache file and the scan
// of the next start.
TEST_F(PathCaseTest, FilesDifferingInCaseKeepTheirOwnRowsFromTheCache) {
    const QString games = romDir("games");
    RomSpec small;
    small.title = "SMALL";
    RomSpec large;
    large.title = "LARGE";
    // The 327680 bytes set this file apart from the 32768 of the other, so a swapped cache entry
    // shows in the size too.
    large.sizeBytes = 10 * 32768;
    writeRom(games, "game.gb", small);
    writeRom(games, "GAME.gb", large);
    // Where case does not count, the second write lands in the first file and only one is left, so
    // there is nothing to tell apart.
    if (QDir(games).entryList(QDir::Files).size() != 2)
        GTEST_SKIP() << "this file system does not tell letter case apart";

    library.searchDirs.setDirs({games});
    ASSERT_EQ(ScanSearchDirs(library, false, services), 2);
    const QString cacheFile = m_dir.filePath("cache.dat");
    ASSERT_TRUE(library.cache.write(cacheFile, library.rows, pump, nullptr));

    // A fresh state has no rows or cache entries of its own; what it knows comes from the file
    // written above, as after a restart.
    LibraryState next;
    next.searchDirs.setDirs({games});
    next.cache.read(cacheFile);
    ASSERT_EQ(ScanSearchDirs(next, true, services), 2);
    QStringList seen;
    // Title, path and size go into one text, so a row that mixes the values of both games cannot
    // pass.
    for (int row = 1; row <= next.rows.count(); ++row)
        seen << next.rows.cell(row, Column::Title).trimmed() + " " +
                    next.rows.cell(row, Column::File) + " " + next.rows.listEntry(row).sizeBytes;
    seen.sort();
    EXPECT_EQ(seen, (QStringList{"LARGE " + games + "/GAME.gb 327680",
                                 "SMALL " + games + "/game.gb 32768"}));
}
