/*
 * Tests the cache that keeps library rows as text, fifteen lines per entry. Rows are merged into
 * the entries, which are then sorted by path and held once per path; writing does this merge and
 * then replaces the file if its contents would change. Reading goes the other way, from lines back
 * to entries, and drops what does not line up. The tests work on the fixture's library and pass
 * its pump, whose counter shows that long work lets events run.
 */
#include "LibraryFixture.h"
#include "library/LibraryCache.h"
#include "library/LibraryRows.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <functional>

using namespace talvik::library;
using namespace talvik::library::test;
using namespace talvik::test;

namespace {

// Makes a folder unwritable: by permissions, or for a superuser by the immutable attribute.
class FolderLock {
public:
    // Tries the permissions first and checks the effect with a probe file, because a superuser can
    // write in spite of them. Then it tries the immutable attribute, checked the same way. If
    // neither holds, the permissions are put back and locked() returns false, so the caller can
    // skip its test.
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
    // A folder left locked could not be emptied and removed afterwards, so the lock is undone even
    // when a test ends early.
    ~FolderLock() { release(); }
    bool locked() const { return m_mode != Mode::None; }
    void release() {
        // The attribute has to go first, because an immutable folder also refuses a change of
        // permissions.
        if (m_mode == Mode::Immutable) QProcess::execute("chattr", {"-i", m_dir});
        QFile::setPermissions(
            m_dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // Lets the destructor run after an explicit release without calling chattr again.
        m_mode = Mode::None;
    }

private:
    enum class Mode { None, Permissions, Immutable };
    static bool canCreateIn(const QString& dir) {
        QFile probe(dir + "/probe");
        // Creating a file is the real test; the permission bits alone say nothing about a
        // superuser.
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
    // 65536 bytes appear as "0.5" in the MBit line of the expected texts.
    info.Size = 65536;
    return info;
}

class LibraryCacheTest : public LibraryFixture {
protected:
    QString cachePath() const { return m_dir.filePath("cache.dat"); }
    void addRow(const QString& path, const QString& title) {
        AddLibraryRow(library.rows, rowFor(path, title), QLatin1Char('.'));
    }
    // Paths come in the order of the entries, so comparing this list checks the sorting as well.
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
    // Row numbers start at 1 and follow the order of adding, so row 2 is a.gb, which becomes the
    // first entry of the file.
    library.rows.setPalettes(2, "bg", "obj", "win");
    library.rows.setInMultiRom(2, true);
    QString error;
    ASSERT_TRUE(library.cache.write(cachePath(), library.rows, pump, &error))
        << error.toStdString();

    const QByteArray data = readFile(cachePath());
    EXPECT_EQ(data.count("\r\n"), 45);
    // As many line feeds as CR LF pairs means that no line ends in a bare line feed.
    EXPECT_EQ(data.count('\n'), 45);
    EXPECT_TRUE(data.endsWith("\r\n"));
    // Splitting at the line feed leaves the carriage return on each line. The path is the second
    // line of an entry, so the three paths are at 1, 16 and 31.
    const QList<QByteArray> lines = data.split('\n');
    EXPECT_EQ(lines[1], "/r/a.gb\r");
    EXPECT_EQ(lines[16], "/r/b.gb\r");
    EXPECT_EQ(lines[31], "/r/c.gb\r");
    // The first entry, field by field; the MultiROM marker is not kept.
    const QByteArray first =
        "A\r\n/r/a.gb\r\nABCD\r\n12\r\nNo\r\nNo\r\n0.5\r\n-\r\n\r\n\r\n65536\r\n"
        "0\r\nbg\r\nobj\r\nwin\r\n";
    // The two empty lines before the size are the share text and the MultiROM marker, which was
    // set on this row and is still written empty.
    EXPECT_TRUE(data.startsWith(first)) << data.left(120).toStdString();
}

TEST_F(LibraryCacheTest, ReadBackGivesTheSameEntries) {
    addRow("/r/x.gb", "X");
    addRow("/r/y.gb", "Y");
    ASSERT_TRUE(library.cache.write(cachePath(), library.rows, pump, nullptr));
    LibraryCache again;
    again.read(cachePath());
    // The sizes have to agree before the loop uses one cache's indexes on the other.
    ASSERT_EQ(again.size(), library.cache.size());
    for (int i = 0; i < again.size(); ++i) EXPECT_EQ(again.entry(i), library.cache.entry(i));
}

TEST_F(LibraryCacheTest, NewRowsReplaceOldEntriesAndGoneRomsStay) {
    addRow("/r/keep.gb", "Old keep");
    addRow("/r/gone.gb", "Gone");
    library.cache.merge(library.rows, pump);
    // Clears just the rows; the cache keeps both entries of the first merge, and the second merge
    // has to work against them.
    library.rows.clear();
    addRow("/r/keep.gb", "New keep");
    addRow("/r/new.gb", "New");
    library.cache.merge(library.rows, pump);

    // The gone ROM stays, the kept one appears once with its new title, and the new one is sorted
    // in.
    EXPECT_EQ(cachedPaths(), (QStringList{"/r/gone.gb", "/r/keep.gb", "/r/new.gb"}));
    EXPECT_EQ(field(library.cache.entry(1), CacheField::Title), "New keep");
    EXPECT_GT(pump.pumps, 0);
}

TEST_F(LibraryCacheTest, PathsDifferingInCaseAreTwoEntries) {
    addRow("/r/Game.gb", "Upper");
    addRow("/r/game.gb", "Lower");
    library.cache.merge(library.rows, pump);
    EXPECT_EQ(library.cache.size(), 2);
    // Paths sort by character code, which puts "G" before "g".
    EXPECT_EQ(field(library.cache.entry(0), CacheField::Path), "/r/Game.gb");
    EXPECT_EQ(library.cache.lookup("/r/Game.gb"), 0);
    EXPECT_FALSE(library.cache.lookup("/r/other.gb"));
    // The file name exists in the cache but in another folder, so a lookup by name alone would
    // wrongly hit.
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
        const QString path = QStringLiteral("/games/%1/rom.gb").arg(i, 3, 10, QLatin1Char('0'));
        const std::optional<int> hit = library.cache.lookup(path);
        // The result is dereferenced on the next line, so a miss has to end the test here.
        ASSERT_TRUE(hit) << path.toStdString();
        EXPECT_EQ(field(library.cache.entry(*hit), CacheField::Path), path);
    }
    // The folders run from 000 to 499, so this path is just past the last one.
    EXPECT_FALSE(library.cache.lookup("/games/500/rom.gb"));
}

namespace {

// One entry's fifteen lines, with `title` and `path` as given.
QByteArray entryLines(const QByteArray& title, const QByteArray& path) {
    // The title, the path and thirteen more lines make fifteen. The tenth, the MultiROM marker, is
    // set here, unlike in files the cache writes.
    return title + "\r\n" + path +
           "\r\nABCD\r\n12\r\nYes\r\nNo\r\n1\r\n-\r\n\r\n1\r\n32768\r\n0\r\n#1\r\n#2\r\n#3\r\n";
}

}  // namespace

// What older files, or files damaged elsewhere, may hold: no damaged entry becomes a library
// row, and the entries behind the damage still line up. The entries right beside damaged lines
// may own some of them (a title or a palette broken in two), so they are dropped as well.
TEST_F(LibraryCacheTest, DamagedEntriesAreDroppedAndTheRestStillLineUp) {
    // Each title is the capital of the letter in its path, which lets the loop below detect lines
    // mixed from two entries.
    const QByteArray a = entryLines("A", "/r/a.gb");
    const QByteArray b = entryLines("B", "/r/b.gb");
    const QByteArray c = entryLines("C", "/r/c.gb");
    const QByteArray d = entryLines("D", "/r/d.gb");
    struct Case {
        const char* what;
        QByteArray data;
        QStringList paths;
    };
    // A broken title turns fifteen lines into sixteen, so the entries behind it no longer start at
    // a multiple of fifteen and must be found again. For the palette case, left(size - 4) removes
    // "#3" with its line end and puts back the same text split by a line feed. In the checksum
    // case the line count is right, but b is damaged and takes both its neighbours with it.
    const Case cases[] = {
        {"whole", a + b + c, {"/r/a.gb", "/r/b.gb", "/r/c.gb"}},
        {"cut off inside the last entry", a + b + c.left(30), {"/r/a.gb"}},
        {"line feed in a title",
         a + b + entryLines("BROKEN\nTITLE", "/r/x.gb") + c + d,
         {"/r/a.gb", "/r/c.gb", "/r/d.gb"}},
        {"line feed in a file name",
         a + b + entryLines("X", "/r/bad\nname.gb") + c + d,
         {"/r/a.gb", "/r/c.gb", "/r/d.gb"}},
        {"palette broken in two",
         a + b.left(b.size() - 4) + "#\n3\r\n" + c + d,
         {"/r/a.gb", "/r/d.gb"}},
        {"stray lines", a + "junk\r\nmore junk\r\n" + b + c, {"/r/c.gb"}},
        {"a checksum that is no hexadecimal number",
         a + QByteArray(b).replace("ABCD", "AB?D") + c,
         {}},
        {"nothing but junk", "x\r\ny\r\n", {}},
    };
    for (const Case& k : cases) {
        writeFile(cachePath(), k.data);
        // The same cache object serves all cases, so each read has to replace the entries of the
        // one before.
        library.cache.read(cachePath());
        EXPECT_EQ(cachedPaths(), k.paths) << k.what;
        for (int i = 0; i < library.cache.size(); ++i) {
            const CacheEntry e = library.cache.entry(i);
            EXPECT_TRUE(LibraryCache::isSound(e)) << k.what;
            // In "/r/a.gb" the character at index 3 is "a", so the title must be "A". An entry put
            // together one line off would fail here.
            EXPECT_EQ(field(e, CacheField::Title), field(e, CacheField::Path).mid(3, 1).toUpper())
                << k.what;
        }
    }
}

// A title read from a header may hold the bytes of CR or LF, and a file name LF: such an entry
// is left out of the file, which every other entry keeps its lines in.
TEST_F(LibraryCacheTest, EntriesWithLineBreaksAreNotWritten) {
    addRow("/r/a.gb", "A");
    addRow("/r/bad\nname.gb", "B");
    addRow("/r/c.gb", "C\rR");
    addRow("/r/d.gb", "D");
    // Leaving entries out does not count as a failed write; the caller learns of them through
    // pathsKeptOutOfTheCache.
    ASSERT_TRUE(library.cache.write(cachePath(), library.rows, pump, nullptr));
    EXPECT_EQ(pathsKeptOutOfTheCache(library.rows), (QStringList{"/r/bad\nname.gb", "/r/c.gb"}));

    const QByteArray data = readFile(cachePath());
    EXPECT_EQ(data.count("\r\n"), 30);
    EXPECT_EQ(data.count('\n'), 30);
    // Two entries of fifteen lines remain. Counting the carriage returns alone also catches one
    // left inside a title, which the pair count would miss.
    EXPECT_EQ(data.count('\r'), 30);
    LibraryCache again;
    again.read(cachePath());
    QStringList paths;
    for (int i = 0; i < again.size(); ++i) paths << field(again.entry(i), CacheField::Path);
    EXPECT_EQ(paths, (QStringList{"/r/a.gb", "/r/d.gb"}));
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
    // Reading alone neither sorts nor removes the double path; both are left to the merge.
    ASSERT_EQ(library.cache.size(), 3);
    // With a path present twice, the lookup gives the first entry, even though the entries are not
    // sorted yet.
    EXPECT_EQ(library.cache.lookup("/r/z.gb"), 0);
    // There are no rows here, so the merge has nothing to add and still brings the entries into
    // order and form.
    library.cache.merge(library.rows, pump);
    EXPECT_EQ(cachedPaths(), (QStringList{"/r/a.gb", "/r/z.gb"}));
    EXPECT_EQ(field(library.cache.entry(1), CacheField::Title), "Z second");
    EXPECT_EQ(library.cache.data().count("\r\n"), 30);
    EXPECT_EQ(library.cache.data().count('\n'), 30);
}

// Entries already in CR LF form go out as they are, the rest line by line; texts beyond ASCII
// take the system's 8-bit form either way.
TEST_F(LibraryCacheTest, KeptAndNewEntriesOfEveryFormWriteAsOneForm) {
    auto entryText = [](const QString& title, const QString& path, const char* end) {
        // The line end is a parameter so that the same entry can be built in both forms, as input
        // and as the expected output.
        QByteArray text = title.toLocal8Bit() + end + path.toLocal8Bit() + end;
        for (const char* line :
             {"ABCD", "12", "No", "No", "0.5", "-", "", "", "65536", "0", "b", "o", "w"})
            text += QByteArray(line) + end;
        return text;
    };
    const QString accented = QString::fromUtf8("Déjà");
    // The second entry alone has LF line ends, so it has to be rewritten between neighbours that
    // can be copied unchanged.
    library.cache.readData(entryText("A", "/r/a.gb", "\r\n") + entryText("B", "/r/b.gb", "\n") +
                           entryText(accented, "/r/c" + accented + ".gb", "\r\n") +
                           entryText("E", "/r/e.gb", "\r\n"));
    ASSERT_EQ(library.cache.size(), 4);
    // These two rows sort between c and e and before a, so kept entries have to be written in more
    // than one stretch.
    addRow("/r/d" + accented + ".gb", accented);
    addRow("/r/0.gb", "Zero");
    // Replaces the default palettes with the texts that entryText uses, since the whole output is
    // compared byte by byte.
    for (int row = 1; row <= 2; ++row) library.rows.setPalettes(row, "b", "o", "w");
    library.cache.merge(library.rows, pump);

    QByteArray expected;
    for (const auto& [title, path] :
         std::initializer_list<std::pair<QString, QString>>{{"Zero", "/r/0.gb"},
                                                            {"A", "/r/a.gb"},
                                                            {"B", "/r/b.gb"},
                                                            {accented, "/r/c" + accented + ".gb"},
                                                            {accented, "/r/d" + accented + ".gb"},
                                                            {"E", "/r/e.gb"}})
        expected += entryText(title, path, "\r\n");
    EXPECT_EQ(library.cache.data(), expected);
    // Checks the path as text too, not just its bytes in the output.
    EXPECT_EQ(cachedPaths()[4], "/r/d" + accented + ".gb");
}

TEST_F(LibraryCacheTest, ALargeCacheLetsEventsRunWhileItIsRead) {
    for (int i = 0; i < 10000; ++i) addRow(QStringLiteral("/r/%1.gb").arg(i), "T");
    library.cache.merge(library.rows, pump);
    const QByteArray data = library.cache.data();
    LibraryCache read;
    // Taken after the merge, which runs the pump as well, so that the comparison covers the
    // reading alone.
    const int before = pump.pumps;
    // The pump is optional here; other tests read without one.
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
    // Compares addresses, not characters: equal pointers mean that both strings share one buffer.
    // Two separate copies of the same palette would pass the check above and fail here.
    EXPECT_EQ(a.lists.bgPalette.constData(), b.lists.bgPalette.constData());
    const auto cgb = static_cast<std::size_t>(columnIndex(Column::Cgb));
    EXPECT_EQ(a.cells[cgb].constData(), b.cells[cgb].constData());
    EXPECT_EQ(a.cells[static_cast<std::size_t>(columnIndex(Column::File))], "/r/a.gb");
    // The marker is not kept in the cache, so a row made from it starts outside the MultiROM.
    EXPECT_TRUE(a.lists.inMultiRom.isEmpty());
}

TEST_F(LibraryCacheTest, MissingOrEmptyFileIsAnEmptyCache) {
    library.cache.read(cachePath());
    EXPECT_TRUE(library.cache.isEmpty());
    // A file of zero length is a different case from a missing one, since it can be opened.
    writeFile(cachePath(), QByteArray());
    library.cache.read(cachePath());
    EXPECT_TRUE(library.cache.isEmpty());
}

TEST_F(LibraryCacheTest, NothingToWriteLeavesTheFileAlone) {
    // With no rows and no entries the call succeeds without creating a file.
    ASSERT_TRUE(library.cache.write(cachePath(), library.rows, pump, nullptr));
    EXPECT_FALSE(QFile::exists(cachePath()));
}

// A run that changed nothing leaves the file as it found it; anything else writes it: a changed
// row, and a file someone else has changed or removed meanwhile.
TEST_F(LibraryCacheTest, TheFileIsWrittenOnlyWhenItWouldChange) {
    // A file dated back three days shows any rewrite by its new time, without waiting for the
    // clock to move on.
    const QDateTime longAgo = QDateTime::currentDateTime().addDays(-3);
    struct Case {
        const char* what;
        std::function<void()> meanwhile;
        bool written;
    };
    // Overwriting the first byte turns the title "A" into "Z" and keeps the length, so comparing
    // file sizes would not reveal that change.
    const Case cases[] = {
        {"nothing changed", [] {}, false},
        {"a row changed", [this] { library.rows.setSize(1, "1234", true); }, true},
        {"the file removed", [this] { QFile::remove(cachePath()); }, true},
        {"the file changed",
         [this] {
             QFile file(cachePath());
             ASSERT_TRUE(file.open(QIODevice::ReadWrite));
             file.seek(0);
             file.write("Z");
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        library.rows.clear();
        // Each case starts with a fresh cache, so nothing remembered about the file in one case
        // carries over to the next.
        library.cache = LibraryCache();
        addRow("/r/a.gb", "A");
        addRow("/r/b.gb", "B");
        ASSERT_TRUE(library.cache.write(cachePath(), library.rows, pump, nullptr));
        const QByteArray written = readFile(cachePath());
        {
            // The file must be open for its time to be set, and the block closes it before the
            // cache reads it.
            QFile file(cachePath());
            ASSERT_TRUE(file.open(QIODevice::ReadWrite));
            ASSERT_TRUE(file.setFileTime(longAgo, QFileDevice::FileModificationTime));
        }
        // The order matters: the cache reads the back-dated file first, and whatever happens next
        // comes between that read and the second write.
        library.cache.read(cachePath());
        c.meanwhile();
        ASSERT_TRUE(library.cache.write(cachePath(), library.rows, pump, nullptr));
        const QFileInfo after(cachePath());
        EXPECT_EQ(after.lastModified() != longAgo, c.written);
        // Makes this a comparison of text; two const char pointers would be compared by address.
        // In the other cases the file ends up with its earlier bytes, whether it was left alone or
        // written again.
        if (c.what == std::string("a row changed"))
            EXPECT_NE(readFile(cachePath()), written);
        else
            EXPECT_EQ(readFile(cachePath()), written);
    }
}

TEST_F(LibraryCacheTest, FailedWriteKeepsTheGoodFile) {
    addRow("/r/a.gb", "A");
    ASSERT_TRUE(library.cache.write(cachePath(), library.rows, pump, nullptr));
    const QByteArray good = readFile(cachePath());
    // No new file can be made in the folder, so the replacement cannot be written.
    FolderLock lock(m_dir.path());
    // Without a locked folder the write would succeed and the test would prove nothing.
    if (!lock.locked()) GTEST_SKIP() << "cannot make a folder unwritable here";
    // The extra row is needed to force a write, because an unchanged cache would leave the file
    // alone and report success.
    addRow("/r/b.gb", "B");
    QString error;
    EXPECT_FALSE(library.cache.write(cachePath(), library.rows, pump, &error));
    EXPECT_FALSE(error.isEmpty());
    lock.release();
    // The old file must survive byte for byte, which means it may not be emptied or removed before
    // its replacement is complete.
    EXPECT_EQ(readFile(cachePath()), good);
}
