/*
 * Drives the real main window through a ShellSession and checks that the MultiROM list, its grid,
 * the counters, the accounting labels and the log agree after drops, clicks, loads and removals.
 * Each test starts a session and waits until its state is ready before it touches the list. Boxes
 * and file dialogs open inside the click or close that causes them, so their answerers are created
 * first and stay in scope until that call returns. List and library rows count from 1, model rows
 * from 0.
 */
#include "MultiRomWindowSupport.h"

#include "library/LibraryRows.h"
#include "multirom/TmrList.h"
#include "support/TestSupport.h"
#include "ui/LedCounter.h"
#include "ui/LogPane.h"
#include "ui/MainWindow.h"
#include "ui/MultiRomTab.h"
#include "ui/ShellSession.h"
#include "ui/link/LinkController.h"
#include "ui/multirom/GradientGauge.h"
#include "ui/multirom/RowDragMime.h"

#include "tests/support/FileDialogAnswerer.h"
#include "tests/support/MessageBoxAnswerer.h"
#include "tests/ui/ThrowawayHome.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QListWidget>
#include <QLocale>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QTableView>
#include <QToolButton>
#include <QUrl>
#include <QtTest>

using talvik::library::Column;
using talvik::ui::ShellSession;

namespace {

namespace t = talvik::test;
namespace ut = talvik::ui::test;

// RAM code 0: these games declare no cartridge RAM. The test that needs saves in the accounting
// calls ut::writeGameRom itself.
QString writeGame(const QString& dir, const QString& title, int units, quint8 seed) {
    return ut::writeGameRom(dir, title, units, 0, seed);
}

// Takes library row numbers that count from 1, with `current` being one of them at both calls. The
// mime data is owned here and is freed on return, which is late enough because dropOnGrid delivers
// its events synchronously.
void dropLibraryRows(QTableView* grid, std::vector<int> rows, int current) {
    std::unique_ptr<QMimeData> mime(talvik::ui::multirom::MakeLibraryRowsMime({rows, current}));
    ut::dropOnGrid(grid, *mime, ut::belowLastRow(grid));
}

}  // namespace

// The MultiROM tab inside the real window, over a throwaway home.
class MultiRomWiringTest final : public QObject {
    Q_OBJECT

    std::unique_ptr<talvik::ui::test::ThrowawayHome> m_home;

private Q_SLOTS:
    // Qt Test runs this before each test function and each data row, so no list file, ROM or
    // setting carries over from one run to the next. The assignment builds the new home before it
    // destroys the old one.
    void init() {
        m_home = std::make_unique<talvik::ui::test::ThrowawayHome>();
        QVERIFY(m_home->isValid());
    }

    // Two sessions share one home: the first writes the list file, the second gets its path as a
    // start argument. The folder and file names hold spaces and the extension is in capitals, so
    // the path has to survive both.
    void aListFileNamedAtStartIsLoaded() {
        const QString games = m_home->filePath(QStringLiteral("my games"));
        QVERIFY(QDir().mkpath(games));
        const QString listPath = games + QStringLiteral("/party list.TMR");
        {
            // The block ends the first session before the second is built over the same home.
            ShellSession session = m_home->session();
            QCOMPARE(session.start(), talvik::ShellStartup::Outcome::Started);
            QTRY_VERIFY(session.state().ready);
            auto& list = session.multiRomTab().list();
            QVERIFY(list.AddFile(writeGame(games, QStringLiteral("ALPHA"), 2, 1), true));
            QVERIFY(list.AddFile(writeGame(games, QStringLiteral("BRAVO"), 4, 2), true));
            // Written by the free function and not through the tab's own save, so the session is
            // then closed by the helper that discards the list.
            QVERIFY(talvik::multirom::SaveTmrListTo(listPath, list.entries(), session.patches(),
                                                    session.log()));
            talvik::ui::test::closeDiscardingList(session);
        }
        ShellSession session = m_home->session({listPath});
        QCOMPARE(session.start(), talvik::ShellStartup::Outcome::Started);
        QTRY_VERIFY(session.state().ready);
        // The order matters as well as the titles: the list must come back as it was saved.
        QCOMPARE(t::titlesOf(session.multiRomTab().entries()),
                 QStringList({QStringLiteral("ALPHA"), QStringLiteral("BRAVO")}));
        const auto& window = session.window();
        // The count is checked in the grid's model, the lower tabs and the compact strip, as each
        // could miss the load on its own.
        QCOMPARE(window.lowerTabs().multiRomGrid->model()->rowCount(), 2);
        QCOMPARE(window.lowerTabs().gameCounter->value(), 2);
        QCOMPARE(window.compactStrip().gameCounter->value(), 2);
        QVERIFY(!window.lowerTabs().spaceLabel->text().isEmpty());
    }

    void libraryRowsDroppedOnTheListAreAddedAndCounted() {
        ShellSession session = m_home->session();
        QCOMPARE(session.start(), talvik::ShellStartup::Outcome::Started);
        QTRY_VERIFY(session.state().ready);
        const QString dir = m_home->path();
        // The seed is the title's first letter, 67, 68 and 69, so the three ROMs are made from
        // different seeds.
        for (const char* title : {"CHARLIE", "DELTA", "ECHO"})
            ut::addLibraryFile(session.library().rows,
                               writeGame(dir, QString::fromLatin1(title), 2, quint8(title[0])));
        const auto& lower = session.window().lowerTabs();
        // The empty list's accounting is shown from the start.
        QVERIFY(!lower.spaceLabel->text().isEmpty());
        // Compared with the list's own text and not a literal, so this checks the wiring between
        // list and label and leaves the wording free.
        QCOMPARE(lower.spaceLabel->text(), session.multiRomTab().list().spaceDisplay().romText);

        // Rows 1 and 3 are CHARLIE and ECHO; leaving out DELTA shows that the chosen rows are
        // added and not a range.
        dropLibraryRows(lower.multiRomGrid, {1, 3}, 3);
        QCOMPARE(t::titlesOf(session.multiRomTab().entries()),
                 QStringList({QStringLiteral("CHARLIE"), QStringLiteral("ECHO")}));
        QCOMPARE(lower.multiRomGrid->model()->rowCount(), 2);
        QCOMPARE(lower.gameCounter->value(), 2);
        QCOMPARE(session.window().compactStrip().gameCounter->value(), 2);
        const auto& strip = session.window().compactStrip();
        const auto& shown = session.multiRomTab().list().spaceDisplay();
        QCOMPARE(lower.spaceLabel->text(), shown.romText);
        QCOMPARE(strip.spaceLabel->text(), shown.romText);
        QCOMPARE(strip.sramLabel->text(), shown.ramText);
        QCOMPARE(strip.spaceGauge->value(), shown.gauge);
        QVERIFY(shown.gauge > 0);
        // Copied before the list is cleared, so the later comparisons hold whether spaceDisplay
        // returns a reference or a value.
        const QString twoGames = shown.romText;
        const int twoGamesGauge = shown.gauge;

        {
            // The two games are in no list file: the list asks before it lets them go.
            talvik::test::MessageBoxAnswerer discard(QMessageBox::No);
            // The question is answered inside click(), so the list is already empty when the next
            // lines look at it.
            lower.clearList->click();
            QVERIFY2(discard.answered(), qPrintable(discard.failure()));
        }
        QCOMPARE(session.multiRomTab().entries().count(), 0);
        QCOMPARE(lower.gameCounter->value(), 0);
        // An empty list still shows a text, so the check is that it has changed, not that it is
        // blank.
        QVERIFY(lower.spaceLabel->text() != twoGames);
        QCOMPARE(strip.spaceLabel->text(), lower.spaceLabel->text());
        QVERIFY(strip.spaceGauge->value() < twoGamesGauge);
    }

    // Removals through the toolbar, the menu and the double click are taken back with Ctrl+Z,
    // newest first.
    void ctrlZTakesBackTheRemovals() {
        ShellSession session = m_home->session();
        QCOMPARE(session.start(), talvik::ShellStartup::Outcome::Started);
        QTRY_VERIFY(session.state().ready);
        auto& list = session.multiRomTab().list();
        // The seed is the second letter here, since TWO and THREE share their first: N, W and H
        // give 78, 87 and 72.
        for (const char* title : {"ONE", "TWO", "THREE"})
            QVERIFY(list.AddFile(
                writeGame(m_home->path(), QString::fromLatin1(title), 1, quint8(title[1])), true));
        // The patch belongs to row 2, TWO. That game is removed first and so comes back last,
        // which makes its patch outlive two other undo steps.
        session.patches().appendEnabled(talvik::library::rowKey(list.entries(), 2),
                                        QStringLiteral("7"));
        const auto& lower = session.window().lowerTabs();
        QTableView* grid = lower.multiRomGrid;
        auto* undo = session.window().findChild<QAction*>(QStringLiteral("UndoListAction"));
        // Adding games gives nothing to undo: after three adds the action must still be disabled.
        QVERIFY(undo && !undo->isEnabled());
        const auto titles = [&] { return t::titlesOf(session.multiRomTab().entries()); };
        const QStringList all{"ONE", "TWO", "THREE"};

        // The three removals, oldest first: row 2 takes out TWO, the double click takes out ONE,
        // and the clear takes out THREE. Undo must then bring back THREE, ONE and TWO in that
        // order.
        list.setSelectedRow(2);
        lower.deleteFromList->click();
        QCOMPARE(titles(), (QStringList{"ONE", "THREE"}));
        // Model row 0 is the first entry, ONE; the list's own setSelectedRow above would call it
        // row 1.
        ut::doubleClickCell(grid, 0, 0);
        QCOMPARE(titles(), QStringList{"THREE"});
        {
            // "No" declines to save the unsaved list, so the clear goes ahead.
            talvik::test::MessageBoxAnswerer discard(QMessageBox::No);
            session.window().menus().multiRom->findChild<QAction*>("ClearListAction")->trigger();
        }
        QCOMPARE(titles(), QStringList{});
        // A removed game takes its enabled patches with it; otherwise the check after the last
        // undo would prove nothing.
        QVERIFY(session.patches().enabledLinks().empty());
        QVERIFY(session.window().menus().multiRom->actions().contains(undo));

        // By default Qt fires an action's shortcut only while its window is active, so activation
        // has to be waited for before the first Ctrl+Z.
        session.window().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&session.window()));
        grid->setFocus();
        QVERIFY(undo->isEnabled());
        QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(titles(), QStringList{"THREE"});
        QTest::keyClick(grid, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(titles(), (QStringList{"ONE", "THREE"}));
        // Sent to the window and not the grid, so the shortcut is tried from both.
        QTest::keyClick(&session.window(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(titles(), all);
        // The patches of the game come back with it, and so do the library's markers.
        QCOMPARE(session.patches().enabledIdsFor(talvik::library::rowKey(list.entries(), 2)),
                 std::vector<QString>{QStringLiteral("7")});
        QCOMPARE(lower.gameCounter->value(), 3);
        // Three removals and three undos use up the history, which disables the action again.
        QVERIFY(!undo->isEnabled());
        talvik::ui::test::closeDiscardingList(session);
    }

    // Closing, loading another list and clearing offer the list's unsaved changes for saving;
    // a list file that is no list leaves the list as it was and says so.
    void unsavedChangesAreOfferedAndAnInvalidListChangesNothing() {
        ShellSession session = m_home->session();
        QCOMPARE(session.start(), talvik::ShellStartup::Outcome::Started);
        QTRY_VERIFY(session.state().ready);
        auto& list = session.multiRomTab().list();
        QVERIFY(list.AddFile(writeGame(m_home->path(), QStringLiteral("KEEP ME"), 1, 4), true));
        const QString question = QStringLiteral(
            "The MultiROM list has changes that are not saved in a list file. Save them first?");

        // Cancel keeps the window and the list.
        {
            talvik::test::MessageBoxAnswerer cancel(QMessageBox::Cancel);
            // QWidget::close() returns false when the close event was ignored, which is how
            // "Cancel" shows here.
            QVERIFY(!session.window().close());
            QCOMPARE(cancel.texts, QStringList{question});
        }
        QVERIFY(session.window().isVisible());

        // A damaged list file, chosen after "No": the list stays, a box says why.
        const QString damaged = m_home->filePath(QStringLiteral("damaged.tmr"));
        t::writeFile(damaged, "not a list\r\n");
        {
            // One click runs through all three in turn: the question about unsaved changes, the
            // file dialog, then the error box. Each needs its answerer before the click, as the
            // test gets no control back in between.
            talvik::test::MessageBoxAnswerer boxes(QMessageBox::No);
            talvik::test::FileDialogAnswerer choose(damaged);
            talvik::test::MessageBoxAnswerer error(QMessageBox::Ok);
            session.window().lowerTabs().loadList->click();
            QVERIFY2(choose.answered(), qPrintable(choose.failure()));
            QCOMPARE(boxes.texts, QStringList{question});
            QVERIFY2(error.answered(), qPrintable(error.failure()));
            QCOMPARE(
                error.texts,
                QStringList{QStringLiteral("The MultiROM list was not loaded, so the list "
                                           "stays as it was.\n\nERROR: ") +
                            damaged + QStringLiteral(" is not a valid TALVIK-MultiROM-List.")});
        }
        QCOMPARE(t::titlesOf(session.multiRomTab().entries()), QStringList{"KEEP ME"});

        // "Yes" saves it; a list that is saved asks nothing more.
        const QString saved = m_home->filePath(QStringLiteral("kept.tmr"));
        {
            // The list has never been saved to a file, so "Yes" leads on to a file dialog, and
            // close() succeeds once that is answered.
            talvik::test::MessageBoxAnswerer yes(QMessageBox::Yes);
            talvik::test::FileDialogAnswerer saveAs(saved);
            QVERIFY(session.window().close());
            QVERIFY2(saveAs.answered(), qPrintable(saveAs.failure()));
        }
        QVERIFY(t::readFile(saved).contains("KEEP ME"));
    }

    // "Save MultiROM to disk" says what went wrong in a box, not only in the log.
    void saveMultiRomToDiskShowsItsErrorsInABox() {
        ShellSession session = m_home->session();
        QCOMPARE(session.start(), talvik::ShellStartup::Outcome::Started);
        QTRY_VERIFY(session.state().ready);
        const auto& lower = session.window().lowerTabs();
        {
            talvik::test::MessageBoxAnswerer box(QMessageBox::Ok);
            // With an empty list the error comes before any file dialog, so only a box is
            // answered. This half uses the button of the lower tabs; the second half goes through
            // the menu action.
            lower.buildImage->click();
            QCOMPARE(box.texts,
                     QStringList{QStringLiteral("ERROR: Can't build MultiROM. No ROMs in list.")});
        }
        // This home has no menu ROM to build with.
        QVERIFY(session.multiRomTab().list().AddFile(
            writeGame(m_home->path(), QStringLiteral("ALONE"), 1, 9), true));
        const QString image = m_home->filePath(QStringLiteral("out.gbc"));
        {
            // The file name is asked for before the build is tried, so here the dialog comes first
            // and the box second.
            talvik::test::FileDialogAnswerer saveAs(image);
            talvik::test::MessageBoxAnswerer box(QMessageBox::Ok);
            session.window().menus().multiRom->findChild<QAction*>("SaveMultiRomAction")->trigger();
            QVERIFY2(saveAs.answered(), qPrintable(saveAs.failure()));
            QVERIFY2(box.answered(), qPrintable(box.failure()));
            QCOMPARE(box.texts.size(), 1);
            // Only the start of the message is fixed. The log must end with the same text, and
            // endsWith leaves room for whatever the log puts before it.
            QVERIFY(box.texts[0].startsWith(QStringLiteral("ERROR: ")));
            QVERIFY(session.log().lines().last().endsWith(box.texts[0]));
        }
        // A build that fails must not leave a file behind under the chosen name.
        QVERIFY(!QFileInfo::exists(image));
        talvik::ui::test::closeDiscardingList(session);
    }

    // A file larger than the largest cartridge is refused with a box, whichever way it comes,
    // without being read: this one is 2 GB of nothing behind a valid header.
    void aFileLargerThanAnyCartridgeIsRefusedUnread() {
        ShellSession session = m_home->session();
        QCOMPARE(session.start(), talvik::ShellStartup::Outcome::Started);
        QTRY_VERIFY(session.state().ready);
        const QString huge = writeGame(m_home->path(), QStringLiteral("HUGE"), 1, 5);
        {
            // resize() keeps the header and extends the file to 2147483648 bytes. That is one more
            // than a 32-bit int can hold, hence the qint64. The block closes the file before it is
            // used.
            QFile file(huge);
            QVERIFY(file.resize(qint64{2} << 30));
        }
        // Puts the file into the library for the double click below. This runs before the clock
        // starts, so the time it takes is not counted.
        ut::addLibraryFile(session.library().rows, huge);
        const QString message = QStringLiteral(
            "Not added to the MultiROM list, as larger than the largest cartridge (8 MB):\n");
        QElapsedTimer clock;
        clock.start();
        {
            talvik::test::MessageBoxAnswerer box(QMessageBox::Ok);
            QMimeData mime;
            mime.setUrls({QUrl::fromLocalFile(huge)});
            ut::dropOnGrid(session.window().lowerTabs().multiRomGrid, mime,
                           ut::belowLastRow(session.window().lowerTabs().multiRomGrid));
            QVERIFY2(box.answered(), qPrintable(box.failure()));
            QCOMPARE(box.texts, QStringList{message + huge});
        }
        {
            talvik::test::MessageBoxAnswerer box(QMessageBox::Ok);
            // Model row 0 is the library's only row, the huge file. The second way in must give
            // the same message as the drop.
            ut::doubleClickCell(session.window().upperTabs().libraryGrid, 0, 0);
            QVERIFY2(box.answered(), qPrintable(box.failure()));
            QCOMPARE(box.texts, QStringList{message + huge});
        }
        // Elapsed time is the only sign the test has of a read, so the limit covers both attempts
        // together, boxes included.
        QVERIFY2(clock.elapsed() < 3000, "the file was read");
        QCOMPARE(session.multiRomTab().entries().count(), 0);
        QVERIFY(session.log().lines().last().endsWith(
            QStringLiteral("ERROR: ") + huge +
            QStringLiteral(" is larger than the largest cartridge (8 MB). File not added to "
                           "MultiROM.")));
        talvik::ui::test::closeDiscardingList(session);
    }

    // One unit is 32768 bytes or 262144 bits, which is 0.25 Mbit, so three units give 0.75. The
    // total in romText is 1.25, more than the 1.00 of the two games, so it is not their plain sum.
    void sizesAreWrittenWithTheLocalesDecimalSeparator_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("quarter");
        QTest::addColumn<QString>("threeQuarters");
        QTest::addColumn<QString>("romText");
        QTest::newRow("point") << QLocale::c() << "0.25"
                               << "0.75"
                               << "ROM: 1.25 Mbit used.";
        QTest::newRow("comma") << QLocale(QLocale::German, QLocale::Germany) << "0,25"
                               << "0,75"
                               << "ROM: 1,25 Mbit used.";
    }

    void sizesAreWrittenWithTheLocalesDecimalSeparator() {
        QFETCH(QLocale, locale);
        QFETCH(QString, quarter);
        QFETCH(QString, threeQuarters);
        QFETCH(QString, romText);
        // A default-constructed QLocale takes the default of this moment, so it must be made
        // before setDefault.
        const QLocale before;
        QLocale::setDefault(locale);
        // A failing QCOMPARE or QVERIFY returns from the function at once, so the restore has to
        // sit in a guard or the locale would leak into later tests. Declared before the session,
        // the guard runs after the session is gone.
        const auto restore = qScopeGuard([&] { QLocale::setDefault(before); });
        ShellSession session = m_home->session();
        QCOMPARE(session.start(), talvik::ShellStartup::Outcome::Started);
        QTRY_VERIFY(session.state().ready);
        const QString dir = m_home->path();
        // The scan gets a folder of its own with one ROM in it, so the library count settles at
        // exactly 1.
        const QString scanned = m_home->filePath(QStringLiteral("scanned"));
        QVERIFY(QDir().mkpath(scanned));
        writeGame(scanned, QStringLiteral("ONE"), 1, 1);
        session.window().upperTabs().searchDirList->addItem(scanned);
        session.window().rightColumn().rescanSearchDirs->click();
        // Waits with the event loop running, as the scan need not be finished when click()
        // returns.
        QTRY_COMPARE(session.library().rows.count(), 1);
        QCOMPARE(session.library().rows.cell(1, Column::MBit), quarter);
        const auto& lower = session.window().lowerTabs();
        dropLibraryRows(lower.multiRomGrid, {1}, 1);
        // A file dropped from the desktop takes the same way into the cells.
        session.multiRomTab().list().DropFiles({writeGame(dir, QStringLiteral("THREE"), 3, 3)});

        const auto& entries = session.multiRomTab().entries();
        QCOMPARE(t::columnTexts(entries, Column::MBit), QStringList({quarter, threeQuarters}));
        QCOMPARE(session.library().rows.cell(1, Column::MBit), quarter);
        // The column's place is looked up in the row order instead of being fixed. Model row 1 is
        // then the second entry, THREE.
        const int mbit = talvik::library::positionOf(session.library().rowOrder, Column::MBit);
        QCOMPARE(lower.multiRomGrid->model()->index(1, mbit).data().toString(), threeQuarters);
        QCOMPARE(lower.spaceLabel->text(), romText);
        QCOMPARE(session.window().compactStrip().spaceLabel->text(), romText);
    }

    // Loading a list holds the scan timer while the list is rebuilt, and brings back only a
    // timer that was running.
    void aListLoadPausesTheScanTimer_data() {
        QTest::addColumn<bool>("scanning");
        QTest::newRow("running") << true;
        QTest::newRow("stopped") << false;
    }

    // Looks at the timer twice: at the moment the log reports the list as loaded, and after the
    // click has returned. The first must find it stopped in both data rows, the second must find
    // it as it was before.
    void aListLoadPausesTheScanTimer() {
        QFETCH(bool, scanning);
        ShellSession session = m_home->session();
        QCOMPARE(session.start(), talvik::ShellStartup::Outcome::Started);
        QTRY_VERIFY(session.state().ready);
        auto& list = session.multiRomTab().list();
        const QString listPath = m_home->filePath(QStringLiteral("paused.tmr"));
        QVERIFY(list.AddFile(writeGame(m_home->path(), QStringLiteral("GOLF"), 2, 7), true));
        QVERIFY(talvik::multirom::SaveTmrListTo(listPath, list.entries(), session.patches(),
                                                session.log()));
        // Emptied first, so a GOLF found in the list afterwards can only have come from the file.
        list.ClearMultiRomList();

        talvik::ui::link::LinkController& link = session.linkController();
        QVERIFY(link.scanTimer().isActive());
        if (!scanning) link.stopScanning();
        // Empty until the log line is seen. If the line never came, the comparison with false
        // would fail instead of passing by accident.
        std::optional<bool> timerAtLoad;
        auto* logPane = session.window().upperTabs().logPane;
        // The pane's text changes while the load is still running inside click(), which gives the
        // test a look at the timer before it is brought back.
        QObject::connect(logPane, &QPlainTextEdit::textChanged, [&] {
            if (logPane->toPlainText().endsWith(QLatin1String("\"paused.tmr\" loaded.")))
                timerAtLoad = link.scanTimer().isActive();
        });
        t::FileDialogAnswerer answer(listPath);
        session.window().lowerTabs().loadList->click();
        QVERIFY2(answer.answered(), qPrintable(answer.failure()));
        QCOMPARE(t::titlesOf(list.entries()), QStringList({QStringLiteral("GOLF")}));
        QCOMPARE(timerAtLoad, std::optional<bool>(false));
        // The timer and the controller's own scanning state are checked apart: a load must not
        // start a scan that was stopped by hand.
        QCOMPARE(link.scanTimer().isActive(), scanning);
        QCOMPARE(link.scanning(), scanning);
    }

    // The longest accounting texts, with both the lower tab set squeezed to a sliver and the
    // compact strip in its place: the texts stay whole and on their own lines, the gauge shows.
    void theAccountingStaysReadableWhenSpaceRunsShort_data() {
        QTest::addColumn<int>("below");  // client height left under the upper tab set
        QTest::addColumn<bool>("strip");
        QTest::newRow("lower tabs squeezed") << 50 << false;
        QTest::newRow("compact strip") << 40 << true;
    }

    void theAccountingStaysReadableWhenSpaceRunsShort() {
        QFETCH(int, below);
        QFETCH(bool, strip);
        ShellSession session = m_home->session();
        QCOMPARE(session.start(), talvik::ShellStartup::Outcome::Started);
        QTRY_VERIFY(session.state().ready);
        // No scan tick may take the cartridge away again.
        session.linkController().stopScanning();
        auto& list = session.multiRomTab().list();
        // Five games of four units are 1 Mbit each, 5 in all on a 4 Mbit card, and 256 kbit of RAM
        // each makes 1280 kbit. Both texts then take their "too much" form, and AddFile still
        // accepts every game.
        list.setDetectedCartSize(talvik::chips::FlashType::Mbit4);
        for (int i = 0; i < 5; ++i)
            QVERIFY(list.AddFile(ut::writeGameRom(m_home->path(), QStringLiteral("BIG%1").arg(i), 4,
                                                  3, quint8(40 + i)),
                                 true));
        QVERIFY(list.spaceDisplay().romText.endsWith(QLatin1String("MBit too much.")));
        QVERIFY(list.spaceDisplay().ramText.endsWith(QLatin1String("kbit too much")));

        auto& window = session.window();
        window.resize(799, 597);
        QTRY_COMPARE(window.height(), 597);
        // Of a height of 597 this gives the upper tabs 547 or 557. applySplitterRule then decides
        // what is shown beneath: 50 left over keeps the lower tabs, 40 brings the compact strip.
        window.setUpperTabsHeight(window.height() - below);
        window.applySplitterRule();
        QCOMPARE(window.lowerTabsShown(), !strip);
        const auto& lower = window.lowerTabs();
        const auto& compact = window.compactStrip();
        // From here on the same checks run on whichever pair of labels is on screen.
        QLabel* rom = strip ? compact.spaceLabel : lower.spaceLabel;
        QLabel* ram = strip ? compact.sramLabel : lower.sramLabel;
        QTRY_VERIFY(rom->isVisible());
        QCoreApplication::processEvents();
        // A label narrower or lower than its size hint would cut its text. Events are processed
        // first so that a pending layout is applied; this matters on the second call, after the
        // texts have changed.
        const auto labelsFit = [&] {
            QCoreApplication::processEvents();
            for (QLabel* label : {rom, ram})
                if (label->width() < label->sizeHint().width() ||
                    label->height() < label->sizeHint().height())
                    return false;
            return true;
        };
        QVERIFY2(labelsFit(), qPrintable(ram->text()));
        QVERIFY(rom->geometry().bottom() < ram->geometry().top());
        if (strip) {
            QVERIFY(compact.spaceGauge->width() >= 60);
            // The gauge must end before the text begins, so a long text cannot cover it.
            QVERIFY(compact.spaceGauge->geometry().right() < rom->geometry().left());
        }

        // The longest text of saves that will be lost: all sixteen banks in use on a 64 MBit
        // card, and twelve games of 1024 kbit from the library.
        list.setDetectedCartSize(talvik::chips::FlashType::Mbit64);
        // Removing row 1 leaves four games of 256 kbit, which is 1024 kbit or sixteen banks of 64
        // kbit. With no bank left over, each of the twelve games added next loses its save.
        list.setSelectedRow(1);
        list.RemoveSelectedEntry();
        for (int i = 0; i < 12; ++i) {
            ut::addLibraryFile(session.library().rows,
                               ut::writeGameRom(m_home->path(), QStringLiteral("HUGE%1").arg(i), 1,
                                                4, quint8(60 + i)));
            // Library rows count from 1, so the row count is also the number of the row just
            // added.
            QVERIFY(list.AddFromLibrary(session.library().rows.count(), true));
        }
        QCOMPARE(ram->text(), QStringLiteral("RAM: 1024 kbit SRAM used. 12 saves lost."));
        QVERIFY2(labelsFit(), qPrintable(ram->text()));
    }
};

// Supplies main() with an application object and runs the private slots as tests. The .moc include
// below is needed because a Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(MultiRomWiringTest)
#include "MultiRomWiringTest.moc"
