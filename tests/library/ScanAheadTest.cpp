#include "LibraryFixture.h"
#include "library/ScanAhead.h"

#include <QFile>
#include <QRegularExpression>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <unistd.h>
#endif

using namespace talvik;
using namespace talvik::library;
using namespace talvik::library::test;
using namespace talvik::test;

namespace {

RomSpec titled(const QByteArray& title, quint8 seed) {
    RomSpec spec;
    spec.title = title.constData();
    spec.seed = seed;
    return spec;
}

QString numbered(int i) {
    return QStringLiteral("g%1.gb").arg(i, 3, 10, QLatin1Char('0'));
}

// Every cell and hidden entry of every row, in the table's order.
QStringList contentsOf(const RomTable& table) {
    QStringList rows;
    for (int row = 1; row <= table.count(); ++row) {
        QStringList texts;
        for (const Column column : kAllColumns) texts << table.cell(row, column);
        const RowListEntry lists = table.listEntry(row);
        texts << lists.bgPalette << lists.objPalette << lists.winPalette << lists.inMultiRom
              << lists.sizeBytes << lists.sramKbit << lists.sizeSettled;
        rows << texts.join(QLatin1Char('|'));
    }
    return rows;
}

// A library of several folders: one large enough for more than one hand-over of rows and for
// reading on other threads, a small one, one that is missing; a file that is no ROM, and on Unix
// one whose name cannot be opened through a QString. A first scan leaves cache.dat, in which
// some rows carry a size no file has, so rows from the cache can be told from rows read.
class ScanAheadTest : public LibraryFixture {
protected:
    void SetUp() override {
        many = romDir("many");
        for (int i = 0; i < 600; ++i)
            writeRom(many, numbered(i), titled("OLD" + QByteArray::number(i), quint8(i)));
        small = romDir("small");
        writeRom(small, "zeta.gb", titled("ZETA", 1));
        writeFile(small + "/readme.gb", "not a rom");
#ifdef Q_OS_UNIX
        const QByteArray raw = QFile::encodeName(small) + "/caf\xe9.gb";
        const int fd = ::open(raw.constData(), O_WRONLY | O_CREAT, 0644);
        ASSERT_GE(fd, 0);
        ::close(fd);
#endif
        dirs = {many, small, m_dir.filePath("absent")};
        library.searchDirs.setDirs(dirs);
        ASSERT_EQ(ScanSearchDirs(library, false, services), 601);
        for (int row = 1; row <= library.rows.count(); row += 2)
            library.rows.setSize(row, "777", true);
        ASSERT_TRUE(library.cache.write(cachePath(), library.rows, pump, nullptr));
        // Changed and new files: the cache still has the changed ones' old rows.
        for (int i = 0; i < 600; i += 5)
            writeRom(many, numbered(i), titled("NEW" + QByteArray::number(i), quint8(i)));
        for (int i = 600; i < 640; ++i)
            writeRom(many, numbered(i), titled("NEW" + QByteArray::number(i), quint8(i)));
    }

    QString cachePath() const {
        return m_dir.filePath("cache.dat");
    }

    // What the scan of a fresh start makes of the folders: read as the scan goes, or prepared
    // ahead.
    struct Scanned {
        int found = 0;
        int pumps = 0;
        QStringList rows;
        QStringList log;
        QByteArray cache;
    };
    Scanned scan(bool useCache, bool prepared) {
        LibraryState fresh;
        fresh.searchDirs.setDirs(dirs);
        CountingPump freshPump;
        Log freshLog{ticks, freshPump};
        LibraryServices freshServices{freshLog, freshPump, palettes,
                                      &busy,    nullptr,   QLatin1Char('.')};
        Scanned out;
        if (prepared) {
            ScanAhead ahead(dirs, cachePath(), useCache, QLatin1Char('.'));
            EXPECT_TRUE(ahead.prepares(dirs, useCache));
            out.found = ScanSearchDirs(fresh, ahead, freshServices);
        } else {
            if (useCache) fresh.cache.read(cachePath());
            out.found = ScanSearchDirs(fresh, useCache, freshServices);
        }
        out.pumps = freshPump.pumps;
        out.rows = contentsOf(fresh.rows);
        for (const QString& line : freshLog.lines()) out.log << line.mid(line.indexOf(": ") + 2);
        out.cache = fresh.cache.data();
        return out;
    }

    QString many;
    QString small;
    QStringList dirs;
};

}  // namespace

TEST_F(ScanAheadTest, TheScanPreparedAheadIsTheScanReadAsItGoes) {
    for (const bool useCache : {true, false}) {
        SCOPED_TRACE(useCache ? "with the cache" : "without the cache");
        const Scanned direct = scan(useCache, false);
        const Scanned ahead = scan(useCache, true);
        EXPECT_EQ(ahead.found, 641);
        EXPECT_EQ(ahead.found, direct.found);
        EXPECT_GE(ahead.pumps, 642);  // events after every file as ever
        EXPECT_EQ(ahead.rows, direct.rows);
        EXPECT_EQ(ahead.log, direct.log);
        EXPECT_EQ(ahead.cache, direct.cache);
        EXPECT_EQ(ahead.cache.isEmpty(), !useCache);
        // The cache's rows are in: the old title of a changed file, the sizes it kept.
        EXPECT_EQ(!ahead.rows.filter(QRegularExpression("^OLD0\\s*\\|")).isEmpty(), useCache);
        EXPECT_EQ(!ahead.rows.filter("|777|").isEmpty(), useCache);
    }
}

TEST_F(ScanAheadTest, PreparesOnlyTheScanItWasStartedFor) {
    const ScanAhead ahead(dirs, cachePath(), true, QLatin1Char('.'));
    EXPECT_TRUE(ahead.prepares(dirs, true));
    EXPECT_FALSE(ahead.prepares(dirs, false));
    EXPECT_FALSE(ahead.prepares({many, small}, true));
    EXPECT_FALSE(ahead.prepares({small, many, m_dir.filePath("absent")}, true));
}

TEST_F(ScanAheadTest, EndsWhereverItIsWhenNoScanComes) {
    // Made and dropped at once, and dropped halfway through a folder's rows: neither waits for
    // the rest of the folders (a hang here is the fault), and the cache read is handed over.
    { const ScanAhead unused(dirs, cachePath(), true, QLatin1Char('.')); }
    ScanAhead ahead(dirs, cachePath(), true, QLatin1Char('.'));
    ahead.listing(0, log, pump);
    ahead.openFolder(0, {}, pump);
    for (int i = 0; i < 300; ++i) ahead.next(pump);
    EXPECT_EQ(ahead.takeCache().size(), 601);
}
