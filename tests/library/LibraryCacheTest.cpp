#include "LibraryFixture.h"
#include "library/LibraryCache.h"
#include "library/LibraryRows.h"

#include <QFile>
#include <QProcess>

using namespace talvik::library;
using namespace talvik::test;

namespace {

// Makes a folder unwritable: by permissions, or for a superuser by the immutable attribute.
class FolderLock {
public:
    explicit FolderLock(const QString& dir) : m_dir(dir) {
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        if (!canCreateIn(dir)) {
            m_mode = Mode::Permissions;
        } else if (QProcess::execute("chattr", {"+i", dir}) == 0 && !canCreateIn(dir)) {
            m_mode = Mode::Immutable;
        } else {
            release();
        }
    }
    ~FolderLock() { release(); }
    bool locked() const { return m_mode != Mode::None; }
    void release() {
        if (m_mode == Mode::Immutable) QProcess::execute("chattr", {"-i", m_dir});
        QFile::setPermissions(
            m_dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        m_mode = Mode::None;
    }

private:
    enum class Mode { None, Permissions, Immutable };
    static bool canCreateIn(const QString& dir) {
        QFile probe(dir + "/probe");
        const bool ok = probe.open(QIODevice::WriteOnly);
        if (ok) probe.remove();
        return ok;
    }
    QString m_dir;
    Mode m_mode = Mode::None;
};

TRowInfo rowFor(const QString& path, const QString& title) {
    TRowInfo info;
    info.File = path;
    info.Title = title;
    info.Crc = "ABCD";
    info.Cc = "12";
    info.Size = 65536;
    return info;
}

class LibraryCacheTest : public LibraryFixture {
protected:
    QString cachePath() const { return m_dir.filePath("cache.dat"); }
    void addRow(const QString& path, const QString& title) {
        AddLibraryRow(library.rows, rowFor(path, title), QLatin1Char('.'));
    }
    QStringList cachedPaths() const {
        QStringList out;
        for (int i = 0; i < library.cache.size(); ++i)
            out.append(field(library.cache.entry(i), CacheField::Path));
        return out;
    }
};

}  // namespace

TEST_F(LibraryCacheTest, ThreeRomsGiveFortyFiveSortedLines) {
    addRow("/r/c.gb", "C");
    addRow("/r/a.gb", "A");
    addRow("/r/b.gb", "B");
    library.rows.setPalettes(2, "bg", "obj", "win");
    library.rows.setInMultiRom(2, true);
    QString error;
    ASSERT_TRUE(library.cache.write(cachePath(), library.rows, pump, &error))
        << error.toStdString();

    const QByteArray data = readFile(cachePath());
    EXPECT_EQ(data.count("\r\n"), 45);
    EXPECT_EQ(data.count('\n'), 45);
    EXPECT_TRUE(data.endsWith("\r\n"));
    const QList<QByteArray> lines = data.split('\n');
    EXPECT_EQ(lines[1], "/r/a.gb\r");
    EXPECT_EQ(lines[16], "/r/b.gb\r");
    EXPECT_EQ(lines[31], "/r/c.gb\r");
    // The first entry, field by field; the MultiROM marker is not kept.
    const QByteArray first =
        "A\r\n/r/a.gb\r\nABCD\r\n12\r\nNo\r\nNo\r\n0.5\r\n-\r\n\r\n\r\n65536\r\n"
        "0\r\nbg\r\nobj\r\nwin\r\n";
    EXPECT_TRUE(data.startsWith(first)) << data.left(120).toStdString();
}

TEST_F(LibraryCacheTest, ReadBackGivesTheSameEntries) {
    addRow("/r/x.gb", "X");
    addRow("/r/y.gb", "Y");
    ASSERT_TRUE(library.cache.write(cachePath(), library.rows, pump, nullptr));
    LibraryCache again;
    again.read(cachePath());
    ASSERT_EQ(again.size(), library.cache.size());
    for (int i = 0; i < again.size(); ++i) EXPECT_EQ(again.entry(i), library.cache.entry(i));
}

TEST_F(LibraryCacheTest, NewRowsReplaceOldEntriesAndGoneRomsStay) {
    addRow("/r/keep.gb", "Old keep");
    addRow("/r/gone.gb", "Gone");
    library.cache.merge(library.rows, pump);
    library.rows.clear();
    addRow("/r/keep.gb", "New keep");
    addRow("/r/new.gb", "New");
    library.cache.merge(library.rows, pump);

    EXPECT_EQ(cachedPaths(), (QStringList{"/r/gone.gb", "/r/keep.gb", "/r/new.gb"}));
    EXPECT_EQ(field(library.cache.entry(1), CacheField::Title), "New keep");
    EXPECT_GT(pump.pumps, 0);
}

TEST_F(LibraryCacheTest, PathsDifferingInCaseAreTwoEntriesAndLookupFindsTheFirst) {
    addRow("/r/Game.gb", "Upper");
    addRow("/r/game.gb", "Lower");
    library.cache.merge(library.rows, pump);
    EXPECT_EQ(library.cache.size(), 2);
    const std::optional<int> hit = library.cache.lookup("/R/GAME.GB");
    ASSERT_TRUE(hit);
    EXPECT_EQ(*hit, 0);
    EXPECT_EQ(field(library.cache.entry(0), CacheField::Path), "/r/Game.gb");
    // The exact spelling stands second: the first caseless match still wins.
    EXPECT_EQ(library.cache.lookup("/r/game.gb"), 0);
    EXPECT_EQ(library.cache.lookup(u"/r/", u"GAME.gb"), 0);
    EXPECT_FALSE(library.cache.lookup("/r/other.gb"));
    EXPECT_FALSE(library.cache.lookup("/x/game.gb"));
}

// Collections often name every game the same in a folder of its own.
TEST_F(LibraryCacheTest, SameNameInManyFoldersFindsEachFoldersOwnEntry) {
    constexpr int kFolders = 500;
    for (int i = 0; i < kFolders; ++i)
        addRow(QStringLiteral("/games/%1/rom.gb").arg(i, 3, 10, QLatin1Char('0')), "T");
    library.cache.merge(library.rows, pump);
    ASSERT_EQ(library.cache.size(), kFolders);
    for (int i = 0; i < kFolders; ++i) {
        const QString path = QStringLiteral("/GAMES/%1/ROM.GB").arg(i, 3, 10, QLatin1Char('0'));
        const std::optional<int> hit = library.cache.lookup(path);
        ASSERT_TRUE(hit) << path.toStdString();
        EXPECT_EQ(field(library.cache.entry(*hit), CacheField::Path), path.toLower());
    }
    EXPECT_FALSE(library.cache.lookup("/games/500/rom.gb"));
}

TEST_F(LibraryCacheTest, CutOffFileGivesEmptyTextsForTheMissingLines) {
    writeFile(cachePath(),
              QByteArray("T\r\n/r/a.gb\r\nABCD\r\n12\r\nYes\r\nNo\r\n1\r\n-\r\n\r\n1\r\n"
                         "32768\r\n0\r\n#1\r\n#2\r\n#3\r\nCut\r\n/r/b.gb\r\nAB"));
    library.cache.read(cachePath());
    ASSERT_EQ(library.cache.size(), 2);
    const CacheEntry cut = library.cache.entry(1);
    EXPECT_EQ(field(cut, CacheField::Path), "/r/b.gb");
    EXPECT_EQ(field(cut, CacheField::Crc), "AB");
    EXPECT_EQ(field(cut, CacheField::Cc), "");
    EXPECT_EQ(field(cut, CacheField::WinPalette), "");
    EXPECT_EQ(field(library.cache.entry(0), CacheField::WinPalette), "#3");
}

// Written by hand or by another program: LF line ends, not sorted, a path twice. The merge
// writes it sorted, once per path (the later entry), in fifteen CR LF lines each.
TEST_F(LibraryCacheTest, AFileOfAnotherHandIsWrittenInTheFilesOwnForm) {
    auto entryText = [](const char* title, const char* path) {
        return QByteArray(title) + "\n" + path +
               "\nABCD\n12\nNo\nNo\n0.5\n-\n\n\n65536\n0\nb\no\nw\n";
    };
    library.cache.readData(entryText("Z first", "/r/z.gb") + entryText("A", "/r/a.gb") +
                           entryText("Z second", "/r/z.gb"));
    ASSERT_EQ(library.cache.size(), 3);
    EXPECT_EQ(library.cache.lookup("/r/z.gb"), 0);
    library.cache.merge(library.rows, pump);
    EXPECT_EQ(cachedPaths(), (QStringList{"/r/a.gb", "/r/z.gb"}));
    EXPECT_EQ(field(library.cache.entry(1), CacheField::Title), "Z second");
    EXPECT_EQ(library.cache.data().count("\r\n"), 30);
    EXPECT_EQ(library.cache.data().count('\n'), 30);
}

TEST_F(LibraryCacheTest, ALargeCacheLetsEventsRunWhileItIsRead) {
    for (int i = 0; i < 10000; ++i) addRow(QStringLiteral("/r/%1.gb").arg(i), "T");
    library.cache.merge(library.rows, pump);
    const QByteArray data = library.cache.data();
    LibraryCache read;
    const int before = pump.pumps;
    read.readData(data, &pump);
    EXPECT_GT(pump.pumps, before);
    ASSERT_EQ(read.size(), 10000);
    EXPECT_EQ(field(read.entry(*read.lookup("/r/9999.gb")), CacheField::Path), "/r/9999.gb");
}

// Rows made from the cache share the texts that repeat, as rows made by the scan share theirs:
// a large library would otherwise hold every "No" and every palette once per row.
TEST_F(LibraryCacheTest, RowsShareTheTextsThatRepeat) {
    addRow("/r/a.gb", "A");
    addRow("/r/b.gb", "B");
    library.cache.merge(library.rows, pump);
    const TableRow a = library.cache.row(0);
    const TableRow b = library.cache.row(1);
    EXPECT_EQ(a.lists.bgPalette, QLatin1String(kDefaultBgPalette));
    EXPECT_EQ(a.lists.bgPalette.constData(), b.lists.bgPalette.constData());
    const auto cgb = static_cast<std::size_t>(columnIndex(Column::Cgb));
    EXPECT_EQ(a.cells[cgb].constData(), b.cells[cgb].constData());
    EXPECT_EQ(a.cells[static_cast<std::size_t>(columnIndex(Column::File))], "/r/a.gb");
    EXPECT_TRUE(a.lists.inMultiRom.isEmpty());
}

TEST_F(LibraryCacheTest, MissingOrEmptyFileIsAnEmptyCache) {
    library.cache.read(cachePath());
    EXPECT_TRUE(library.cache.isEmpty());
    writeFile(cachePath(), QByteArray());
    library.cache.read(cachePath());
    EXPECT_TRUE(library.cache.isEmpty());
}

TEST_F(LibraryCacheTest, NothingToWriteLeavesTheFileAlone) {
    ASSERT_TRUE(library.cache.write(cachePath(), library.rows, pump, nullptr));
    EXPECT_FALSE(QFile::exists(cachePath()));
}

TEST_F(LibraryCacheTest, FailedWriteKeepsTheGoodFile) {
    addRow("/r/a.gb", "A");
    ASSERT_TRUE(library.cache.write(cachePath(), library.rows, pump, nullptr));
    const QByteArray good = readFile(cachePath());
    // No new file can be made in the folder, so the replacement cannot be written.
    FolderLock lock(m_dir.path());
    if (!lock.locked()) GTEST_SKIP() << "cannot make a folder unwritable here";
    addRow("/r/b.gb", "B");
    QString error;
    EXPECT_FALSE(library.cache.write(cachePath(), library.rows, pump, &error));
    EXPECT_FALSE(error.isEmpty());
    lock.release();
    EXPECT_EQ(readFile(cachePath()), good);
}
