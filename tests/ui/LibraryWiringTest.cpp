/*
 * Starts the whole shell in a temporary home, looks at the ROM library and closes again, so that
 * what one start leaves on disk is what the next start works from. init() supplies the home and
 * runOnce() wraps start, wait, checks and close; the sessions of one test pass state on through
 * the files in that home. A test sets up its folders either through the window's widgets in a
 * first run or by writing the settings before the first start. Rows are checked in the library's
 * own table and, in some tests, in the grid that shows it.
 */
#include "library/Columns.h"
#include "support/RomTableText.h"
#include "support/TestSupport.h"
#include "ui/LibraryWiring.h"
#include "ui/MainWindow.h"
#include "ui/MultiRomTab.h"
#include "ui/ShellSession.h"
#include "ui/library/HighlightDelegate.h"

#include "tests/ui/ThrowawayHome.h"

#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QListWidget>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using talvik::test::makeTitledRom;
using talvik::ui::ShellSession;

// The library inside the real window: the search directories scanned at start, cache.dat
// written at the close and read by the next start.
class LibraryWiringTest final : public QObject {
    Q_OBJECT

    std::unique_ptr<talvik::ui::test::ThrowawayHome> m_home;

    // The session lives only inside this call, so a check needing its data must run in look or
    // copy the data out. A failed check here or in look returns from that function alone: a failed
    // start skips look and the close, and the calling test still goes on to its next statement.
    void runOnce(const std::function<void(ShellSession&)>& look) {
        ShellSession session = m_home->session();
        QCOMPARE(session.start(), talvik::ShellStartup::Outcome::Started);
        // start() can return before the library is loaded. QTRY_VERIFY runs the event loop until
        // the session reports ready, so look sees a finished start.
        QTRY_VERIFY(session.state().ready);
        look(session);
        // The close has to come before the next runOnce(), which reads the files it leaves behind.
        talvik::ui::test::closeDiscardingList(session);
    }

private Q_SLOTS:
    // Called by Qt Test before each test function and each data row. If the home is not valid, the
    // test itself is not run.
    void init() {
        m_home = std::make_unique<talvik::ui::test::ThrowawayHome>();
        QVERIFY(m_home->isValid());
    }

    // Takes three runs: the first only stores the folder, the second starts with it and scans, and
    // the third must show the titles from the cache.
    void aSearchDirIsScannedAndTheNextStartReadsTheCache() {
        const QString games = m_home->filePath(QStringLiteral("rom folder"));
        QVERIFY(QDir().mkpath(games));
        // b.gb is written first and ALPHA is still expected first, so the order of creation does
        // not decide the order of the rows.
        talvik::test::writeFile(games + QStringLiteral("/b.gb"), makeTitledRom("BRAVO", 1));
        talvik::test::writeFile(games + QStringLiteral("/a.gb"), makeTitledRom("ALPHA", 2));
        const QStringList both{QStringLiteral("ALPHA"), QStringLiteral("BRAVO")};

        runOnce([&](ShellSession& session) {
            QCOMPARE(session.library().rows.count(), 0);
            // The folder goes straight into the list widget. The next run can know it only if the
            // close stored the list.
            session.window().upperTabs().searchDirList->addItem(games);
        });
        runOnce([&](ShellSession& session) {
            QCOMPARE(talvik::test::titlesOf(session.library().rows), both);
            QCOMPARE(session.window().upperTabs().libraryGrid->model()->rowCount(), 2);
        });
        QVERIFY(QFile::exists(m_home->filePath(QStringLiteral("cache.dat"))));

        // Same size, another title: only a scan that opens the file again would see it.
        talvik::test::writeFile(games + QStringLiteral("/a.gb"), makeTitledRom("ZULU", 2));
        // a.gb now holds ZULU, so ALPHA in this run can come only from the cache.
        runOnce([&](ShellSession& session) {
            QCOMPARE(talvik::test::titlesOf(session.library().rows), both);
        });
    }

    // A line break in a ROM title or file name: the entry stays out of cache.dat with a
    // warning, and the next start analyses the file again instead of misreading the cache.
    void lineBreaksInTitlesAndNamesKeepTheCacheInLine() {
        const QString games = m_home->filePath(QStringLiteral("roms"));
        QVERIFY(QDir().mkpath(games));
        QByteArray broken = makeTitledRom("CR", 3);
        // The title starts at 0x134, so "CR" fills 0x134 and 0x135 and these two bytes make it
        // "CR\rX".
        broken[0x136] = '\r';
        broken[0x137] = 'X';
        // The header checksum covers the title bytes and no longer fits after the change.
        talvik::test::fixChecksums(broken);
        talvik::test::writeFile(games + QStringLiteral("/a.gb"), makeTitledRom("ALPHA", 1));
        talvik::test::writeFile(games + QStringLiteral("/line\nfeed.gb"), makeTitledRom("LF", 2));
        talvik::test::writeFile(games + QStringLiteral("/c.gb"), broken);
        talvik::test::writeFile(games + QStringLiteral("/d.gb"), makeTitledRom("DELTA", 4));
        // With the folder in the settings from the outset, the very first start scans it.
        m_home->writeSettings(talvik::ui::test::oneSearchDirSection(games));
        const QStringList shown{QStringLiteral("ALPHA"), QStringLiteral("CR\rX"),
                                QStringLiteral("DELTA"), QStringLiteral("LF")};
        const QStringList files{games + "/a.gb", games + "/c.gb", games + "/d.gb",
                                games + "/line\nfeed.gb"};
        {
            // The block ends the session before cache.dat is read below.
            ShellSession session = m_home->session();
            QCOMPARE(session.start(), talvik::ShellStartup::Outcome::Started);
            QTRY_VERIFY(session.state().ready);
            QCOMPARE(talvik::test::titlesOf(session.library().rows), shown);
            // Said after the scan, while the window is there to read it.
            const QStringList warnings =
                talvik::test::logMessages(session.log().lines()).filter(QStringLiteral("WARNING"));
            const QString why = QStringLiteral(
                " is not kept in cache.dat: a line break in its title or name would break the "
                "file. It is read again at each start.");
            // The break in the file name appears in the log as a backslash and an n, which keeps
            // the warning on one line. c.gb is named by its path, so its broken title does not
            // appear.
            QCOMPARE(warnings, QStringList({"WARNING: " + games + "/c.gb" + why,
                                            "WARNING: " + games + "/line\\nfeed.gb" + why}));
            session.window().close();
            session.end();
        }
        // Two entries of fifteen lines each.
        const QByteArray cache =
            talvik::test::readFile(m_home->filePath(QStringLiteral("cache.dat")));
        // Two entries times fifteen lines give 30, with a carriage return and a line feed each.
        // Had the title of c.gb been written, its own \r would upset the count.
        QCOMPARE(cache.count('\n'), 30);
        QCOMPARE(cache.count('\r'), 30);
        runOnce([&](ShellSession& session) {
            QCOMPARE(talvik::test::titlesOf(session.library().rows), shown);
            QStringList seen;
            // Library rows count from 1, whereas the rows of the Qt model count from 0.
            for (int row = 1; row <= session.library().rows.count(); ++row)
                seen << session.library().rows.cell(row, talvik::library::Column::File);
            QCOMPARE(seen, files);
        });
    }

    // Unlike a start that reads the cache, the button must open known files again: a.gb changes
    // its title under the same name while the session runs.
    void rescanSearchdirsTakesInNewFilesAndAnotherTitle() {
        const QString games = m_home->filePath(QStringLiteral("roms"));
        QVERIFY(QDir().mkpath(games));
        talvik::test::writeFile(games + QStringLiteral("/a.gb"), makeTitledRom("ALPHA", 2));
        runOnce([&](ShellSession& session) {
            session.window().upperTabs().searchDirList->addItem(games);
        });
        runOnce([&](ShellSession& session) {
            QCOMPARE(talvik::test::titlesOf(session.library().rows),
                     QStringList{QStringLiteral("ALPHA")});
            talvik::test::writeFile(games + QStringLiteral("/a.gb"), makeTitledRom("ZULU", 2));
            talvik::test::writeFile(games + QStringLiteral("/c.gb"), makeTitledRom("CHARLIE", 3));
            // click() runs the connected slots before it returns, and the titles are compared
            // without waiting, so the rescan must be complete by then.
            session.window().rightColumn().rescanSearchDirs->click();
            // ZULU is in a.gb and CHARLIE in c.gb, so this order follows the titles and not the
            // file names.
            QCOMPARE(talvik::test::titlesOf(session.library().rows),
                     QStringList({QStringLiteral("CHARLIE"), QStringLiteral("ZULU")}));
            QCOMPARE(session.window().upperTabs().libraryGrid->model()->rowCount(), 2);
        });
    }

    void listedRomsArePaintedOnceReadyAndOnlyWithHighlightOn_data() {
        QTest::addColumn<QByteArray>("highlightValue");
        QTest::addColumn<bool>("painted");
        QTest::newRow("on") << QByteArray("00000001") << true;
        QTest::newRow("off") << QByteArray("00000000") << false;
    }

    // Puts one of two ROMs in the MultiROM list and compares a pixel of each row with the colour
    // for listed rows. The unlisted row must differ from it in both data rows.
    void listedRomsArePaintedOnceReadyAndOnlyWithHighlightOn() {
        QFETCH(QByteArray, highlightValue);
        QFETCH(bool, painted);
        const QString games = m_home->filePath(QStringLiteral("roms"));
        QVERIFY(QDir().mkpath(games));
        talvik::test::writeFile(games + QStringLiteral("/a.gb"), makeTitledRom("ALPHA", 2));
        talvik::test::writeFile(games + QStringLiteral("/b.gb"), makeTitledRom("BRAVO", 1));
        m_home->writeSettings("[TALVIK]\n\"HighLight\"=dword:" + highlightValue + "\n\n" +
                              talvik::ui::test::oneSearchDirSection(games));
        runOnce([&](ShellSession& session) {
            QCOMPARE(session.library().rows.count(), 2);
            // Library row 2 is BRAVO, which the grid shows at model row 1.
            QVERIFY(session.multiRomTab().list().AddFromLibrary(2, false));
            QTableView* grid = session.window().upperTabs().libraryGrid;
            // A selection colour could cover the colour being tested.
            grid->clearSelection();
            session.window().show();
            QVERIFY(QTest::qWaitForWindowExposed(&session.window()));
            const QColor listed =
                talvik::ui::library::colourFromBgr(session.window().displayColours().listedRow);
            // Grabs the viewport anew at each call and reads a pixel just inside the bottom right
            // corner of the first column, where text is unlikely to reach.
            auto shownAt = [grid](int row) {
                const QImage image = grid->viewport()->grab().toImage();
                const QRect cell = grid->visualRect(grid->model()->index(row, 0));
                return image.pixelColor(cell.right() - 1, cell.bottom() - 1);
            };
            // With "on" this is retried until the colour appears. With "off" it passes as soon as
            // the pixel differs.
            QTRY_COMPARE(shownAt(1) == listed, painted);
            QVERIFY(shownAt(0) != listed);
        });
    }

    // The column is moved in the library grid alone, yet the next start must show the same first
    // heading in the MultiROM grid too, as both follow one stored order.
    void aMovedColumnKeepsItsPlaceAtTheNextStart() {
        talvik::library::RowOrderTable moved{};
        QString firstTitle;
        runOnce([&](ShellSession& session) {
            session.libraryWiring().columns().moveColumn(talvik::library::RomGrid::Library, 0, 2);
            moved = session.library().rowOrder;
            firstTitle = session.window()
                             .upperTabs()
                             .libraryGrid->model()
                             ->headerData(0, Qt::Horizontal)
                             .toString();
        });
        // Without this check, a move that did nothing would let the second run pass with the
        // built-in order.
        QVERIFY(moved != talvik::library::builtInRowOrder());
        runOnce([&](ShellSession& session) {
            QCOMPARE(session.library().rowOrder, moved);
            for (const QTableView* grid : {session.window().upperTabs().libraryGrid,
                                           session.window().lowerTabs().multiRomGrid})
                QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), firstTitle);
        });
    }

    void aFirstStartShowsTheDefaultWidthsAndALaterOneTheStoredOnes() {
        using talvik::library::Column;
        const auto order = talvik::library::builtInRowOrder();
        // Header sections are addressed by position, so each column is first looked up in the
        // built-in order. The same position indexes the stored widths.
        const int fileAt = talvik::library::positionOf(order, Column::File);
        const int crcAt = talvik::library::positionOf(order, Column::Crc);
        runOnce([&](ShellSession& session) {
            // The default widths depend on the width of the grid, which is settled only once the
            // window is laid out.
            session.window().show();
            QVERIFY(QTest::qWaitForWindowExposed(&session.window()));
            const QHeaderView* header =
                session.window().upperTabs().libraryGrid->horizontalHeader();
            // Shares of the grid's width: the file column is the widest, not one width for all.
            QTRY_VERIFY(header->sectionSize(fileAt) > header->sectionSize(crcAt));
            QCOMPARE(header->sectionSize(fileAt),
                     session.library().widths.library[std::size_t(fileAt)]);
            session.libraryWiring()
                .columns()
                .grid(talvik::library::RomGrid::Library)
                .horizontalHeader()
                ->resizeSection(crcAt, 333);
        });
        runOnce([&](ShellSession& session) {
            session.window().show();
            QVERIFY(QTest::qWaitForWindowExposed(&session.window()));
            // Gives late layout work time to run. If it replaced the stored width with a default
            // one, the plain comparison below would fail.
            QTest::qWait(50);
            QCOMPARE(
                session.window().upperTabs().libraryGrid->horizontalHeader()->sectionSize(crcAt),
                333);
        });
    }

    // Uses the shared ROM folder instead of made-up files, so it compares the two row counts with
    // each other and names no titles.
    void storedSearchDirIsScannedAndTheGridShowsIt() {
        TALVIK_QREQUIRE_CORPUS();
        m_home->writeSettings(
            "[TALVIK]\n\"top\"=dword:00000032\n\n" +
            talvik::ui::test::oneSearchDirSection(QStringLiteral(TALVIK_SHARED_ROMS)));
        runOnce([&](ShellSession& session) {
            QCOMPARE(session.window().searchDirs(),
                     QStringList{QStringLiteral(TALVIK_SHARED_ROMS)});
            const QTableView* grid = session.window().upperTabs().libraryGrid;
            QVERIFY(session.library().rows.count() > 0);
            QCOMPARE(grid->model()->rowCount(), session.library().rows.count());
            // The scan froze the grid; it is back once the start is through.
            QVERIFY(grid->updatesEnabled());
            QVERIFY(grid->isEnabled());
            QVERIFY(!session.library().scanRunning);
            QCOMPARE(grid->horizontalHeader()->hiddenSectionCount(), 0);
        });
    }
};

// The class is declared in a .cpp file, so the moc output has to be included after it for Q_OBJECT
// to link.
QTEST_MAIN(LibraryWiringTest)
#include "LibraryWiringTest.moc"
