// The "SRAM" tab of the real window over the virtual cartridge, started as `talvik --simulate=DIR`
// and used through its buttons, its grid menu and the program's own file dialogs.
#include "app/AtomicFile.h"
#include "app/MessageBoxPort.h"
#include "link/ConsoleLink.h"
#include "link/FlashJob.h"
#include "link/XChangerLink.h"
#include "link/sim/CartridgeFolder.h"
#include "multirom/MultiRomList.h"
#include "sram/SramManager.h"
#include "support/TestSupport.h"
#include "ui/LowerPane.h"
#include "ui/MainWindow.h"
#include "ui/MultiRomTab.h"
#include "ui/RightColumn.h"
#include "ui/ShellSession.h"

#include "tests/support/FileDialogAnswerer.h"
#include "tests/support/MessageBoxAnswerer.h"
#include "tests/ui/ThrowawayHome.h"
#include "tests/ui/sram/SramTab.h"

#include <QAbstractItemModel>
#include <QDir>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QRegularExpression>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using talvik::test::readFile;
using talvik::test::writeFile;
using talvik::ui::ShellSession;
using talvik::ui::sram::test::SavedGame;

namespace {

// Bytes in one SRAM bank: 8192 * 8 = 65536 bits, the 64 kbit of the messages. The tests fill a
// card's SRAM with 16 of them, 131072 bytes.
constexpr int kBank = 8192;

// The games of the MultiROM flashed for these tests, as the SRAM grid lists them: two games
// without a save take no row.
const std::vector<SavedGame> kGames = {{"POCKET QUEST", 4, 12}, {"NO SAVE HERE", 0, 0},
                                       {"RACER", 1, 3},         {"PUZZLE BOX", 1, 5},
                                       {"FAR AWAY", 4, 13},     {"TITLE ONLY", 0, 0}};
// Same order as kGames, so grid row 1 is POCKET QUEST and row 4 is FAR AWAY. The last one is
// listed although its four banks from 13 on would end at bank 16, one past the last; the refusal
// tests build on that.
const QStringList kListedNames = {"POCKET QUEST", "RACER", "PUZZLE BOX", "FAR AWAY"};
// The number of banks times 64 kbit: 4 * 64 = 256 k, 1 * 64 = 64 k.
const QStringList kListedSizes = {"256 k", "64 k", "64 k", "256 k"};
const QStringList kDialogFilters = {"Gameboy SRAM-files (*.SAV)", "All files (*.*)"};

// Answers each question of the flash job with Ok without opening a window, so the cartridge can be
// prepared before any session exists.
struct OkMessages final : talvik::MessageBoxPort {
    talvik::MessageResult show(const QString&, const QString&, talvik::MessageIcon,
                               talvik::MessageButtons) override {
        return talvik::MessageResult::Ok;
    }
};

// Reads what the grid displays, row by row from the top; blanks around a text are dropped and do
// not count in comparisons.
QStringList columnTexts(const QAbstractItemModel& model, int column) {
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts << model.index(row, column).data().toString().trimmed();
    return texts;
}

// The messages of the status pane, without their bullets; a line wrapped over several rows of
// the pane is put together again.
QStringList paneMessages(const QLabel& pane) {
    QStringList messages;
    // Splitting an empty text would still give one empty row, which would come out as a "no
    // bullet: " message instead of an empty list.
    if (pane.text().isEmpty()) return messages;
    const QString bullet = QStringLiteral("\u2022 ");
    // A row with a bullet opens a message and one without continues the last, joined with nothing
    // in between. A first row without a bullet has nothing to continue, so it is kept with a
    // prefix that makes any comparison with the expected messages fail visibly.
    for (const QString& row : pane.text().split(QLatin1Char('\n'))) {
        if (row.startsWith(bullet))
            messages << row.mid(bullet.size());
        else if (!messages.isEmpty())
            messages.last() += row;
        else
            messages << QStringLiteral("no bullet: ") + row;
    }
    return messages;
}

// Compares the end of the line only, so whatever precedes the message in a log line does not
// matter. The test for an empty log comes first because last() needs an element.
bool logEndsWith(const talvik::Log& log, const QString& message) {
    return !log.lines().isEmpty() && log.lines().last().endsWith(message);
}

// A transfer's message, then the line with its time and rate, the simulator's own time included.
bool logEndsWithTransfer(const talvik::Log& log, const QString& message, const QString& job) {
    // With the job "SRAM save job", a last line ending in "SRAM save job took 1.2 s for 32768
    // bytes (26.7 KB/s), 0.8 s on the simulated hardware." passes, provided the line before it
    // ends with the message. The figures are checked for their form, not for their values.
    const QStringList& lines = log.lines();
    static const QRegularExpression totals(
        QStringLiteral(" took [0-9.]+ s for [0-9]+ bytes \\([0-9.]+ KB/s\\), [0-9.]+ s on the "
                       "simulated hardware\\.$"));
    return lines.size() >= 2 && lines[lines.size() - 2].endsWith(message) &&
           lines.last().contains(job + QStringLiteral(" took ")) &&
           totals.match(lines.last()).hasMatch();
}

}  // namespace

class SramWiringTest final : public QObject {
    Q_OBJECT

    std::unique_ptr<talvik::ui::test::ThrowawayHome> m_home;
    // Declared after m_home and so destroyed before it: the folder outlives the session that works
    // in it.
    std::unique_ptr<ShellSession> m_session;

    QString cartDir() const { return m_home->filePath(QStringLiteral("cart")); }
    QString cartFile(const char* name) const {
        return QDir(cartDir()).filePath(QLatin1String(name));
    }
    QString userFile(const QString& name) const { return m_home->filePath(name); }
    // Reads the file on disk, not the running simulator. Tests that check what a transfer wrote
    // call endSession() first.
    QByteArray cartSram() const {
        return readFile(cartFile(talvik::link::sim::CartridgeFolder::kSramFile));
    }
    // Bare file names in name order. A folder that does not exist gives an empty list, so "no
    // backup made" needs no special case.
    QStringList backups() const {
        return QDir(m_home->filePath(QStringLiteral("backup/sram")))
            .entryList(QDir::Files, QDir::Name);
    }

    // A blank 16 MBit card with the MultiROM of `games` programmed by a flash job, as a user
    // flashing it earlier left it, and `saves` in its battery-backed SRAM.
    bool flashMultiRom(const std::vector<SavedGame>& games, const QByteArray& saves) {
        return flashMultiRomInto(cartDir(), games, saves);
    }
    bool flashMultiRomInto(
        const QString& dir, const std::vector<SavedGame>& games, const QByteArray& saves,
        talvik::link::sim::CartKind kind = talvik::link::sim::CartKind::Flash16M) {
        // Works in stages and returns false at the first that fails, with the reason sent to
        // qWarning: create the card, write the image, flash it through a console link, then put
        // the saves in place.
        QString error;
        if (!talvik::link::sim::CartridgeFolder(dir).create(kind, {}, {}, &error)) {
            qWarning() << error;
            return false;
        }
        const QString image = userFile(QStringLiteral("multirom.gbc"));
        writeFile(image, talvik::ui::sram::test::multiRomImage(games));
        QString messages;
        QTextStream err(&messages);
        // Declared outside the block because it is examined after the link and the job are gone.
        talvik::link::FlashOutcome outcome = talvik::link::FlashOutcome::Refused;
        {
            talvik::link::ConsoleLink console(err);
            QStringList args{QStringLiteral("--port"), QStringLiteral("sim:") + dir};
            if (!console.open(args)) {
                qWarning() << messages;
                return false;
            }
            OkMessages boxes;
            talvik::link::FlashJob job(console.link(), boxes);
            outcome = job.flashRomFile(image);
            // A flash counts only if the link also closes properly: a failed finish() turns even a
            // Flashed outcome into an error.
            if (!console.finish()) outcome = talvik::link::FlashOutcome::WriteError;
        }
        if (outcome != talvik::link::FlashOutcome::Flashed) {
            qWarning() << messages;
            return false;
        }
        // Written last, when the link has been destroyed, so the SRAM file holds exactly `saves`
        // when a window later opens the card.
        writeFile(QDir(dir).filePath(QLatin1String(talvik::link::sim::CartridgeFolder::kSramFile)),
                  saves);
        return true;
    }

    // Takes the cartridge out of `dir` and puts it into the X-Changer of the running window.
    void swapCartridgeFrom(const QString& dir) {
        using talvik::link::sim::CartridgeFolder;
        // The kind file goes last: the simulator takes the cartridge when it sees it change.
        for (const char* name :
             {CartridgeFolder::kRomFile, CartridgeFolder::kSramFile, CartridgeFolder::kKindFile}) {
            QString error;
            // A failed write returns at once. As the kind file is the last of the three, the
            // running simulator is then not prompted to take a half-copied cartridge.
            QVERIFY2(talvik::writeFileAtomically(
                         cartFile(name), readFile(QDir(dir).filePath(QLatin1String(name))), &error),
                     qPrintable(error));
        }
    }

    // A plain cartridge holding a single game.
    bool insertSingleGame(const QByteArray& title, quint8 ramSize) {
        // Cartridge type 0x03 in a Game Boy header means MBC1 with RAM and battery, and 0x00 means
        // ROM only; the type has to agree with the RAM size for the header to make sense.
        talvik::test::RomSpec spec;
        spec.title = title;
        spec.cartType = ramSize ? 0x03 : 0x00;
        spec.ramSize = ramSize;
        QString error;
        const bool made = talvik::link::sim::CartridgeFolder(cartDir()).create(
            talvik::link::sim::CartKind::PlainRom, talvik::test::makeRom(spec), {}, &error);
        if (!made) qWarning() << error;
        return made;
    }

    // The window started on the cartridge, its SRAM tab shown until the scan tick has listed
    // `rows` rows.
    void startOnSramTab(int rows) {
        // The steps wait for each other: first the window, then the cartridge, and only then is
        // the tab opened and its contents awaited. The row count is compared without a retry
        // because valid contents mean that the grid has been filled.
        m_session = m_home->startedSession({QStringLiteral("--simulate=") + cartDir()});
        QVERIFY(m_session);
        QTRY_VERIFY(m_session->state().ready);
        QTRY_VERIFY_WITH_TIMEOUT(m_session->xChanger().enabled(), 10000);
        upper().tabs->setCurrentIndex(static_cast<int>(talvik::ui::UpperTab::Sram));
        QTRY_VERIFY_WITH_TIMEOUT(m_session->sramManager().contents().valid, 10000);
        QCOMPARE(grid().model()->rowCount(), rows);
    }

    // The session ends as the program does, so the virtual cartridge keeps what was written.
    void endSession() {
        talvik::ui::test::closeDiscardingList(*m_session);
        // Leaves m_session null, which tells cleanup() that nothing is left to close and lets
        // startOnSramTab() open a second session on the same home.
        m_session.reset();
    }

    // Looked up on each call instead of being stored, since a test may end its session and start
    // another with new widgets. These accessors need a running session.
    const talvik::ui::UpperTabs& upper() { return m_session->window().upperTabs(); }
    QTableView& grid() { return *upper().sramGrid; }
    QLabel& pane() { return *upper().sramStatus; }

    // Rows count from 1 in these helpers, as the test data gives them, and are turned into model
    // rows here.
    void clickRow(int row) {
        // visualRect() answers in viewport coordinates, so the click has to go to the viewport and
        // not to the table itself.
        const QRect cell = grid().visualRect(grid().model()->index(row - 1, 0));
        QTest::mouseClick(grid().viewport(), Qt::LeftButton, {}, cell.center());
    }
    // Gives -1 both for no selection and for several selected rows, so a comparison with a row
    // number also proves that it is the only one.
    int selectedRow() {
        const QModelIndexList rows = grid().selectionModel()->selectedRows();
        return rows.size() == 1 ? rows.front().row() + 1 : -1;
    }

    // A right click on `row` as the window system delivers it, with the menu it opens.
    QMenu* rightClickRow(int row) {
        const QRect cell = grid().visualRect(grid().model()->index(row - 1, 0));
        QWidget* viewport = grid().viewport();
        // The click goes to the native window, so its position is mapped from the viewport first.
        // Qt derives the context menu event from a right click on that route; a click sent
        // straight to the widget would skip it and no menu would open.
        const QPoint inWindow = viewport->mapTo(viewport->window(), cell.center());
        QTest::mouseClick(viewport->window()->windowHandle(), Qt::RightButton, {}, inWindow);
        QMenu* menu = m_session->window().menus().sram;
        // A menu that did not open gives null, which callers check before using it.
        return menu->isVisible() ? menu : nullptr;
    }

    // A right click on `row`, then the menu's item `action` clicked; the right click has made
    // `row` the one the item works on.
    void chooseFromGridMenu(const char* action, int row) {
        QMenu* menu = rightClickRow(row);
        QVERIFY(menu);
        // The action is found by its object name, not its text, so a changed label does not affect
        // the tests that use this helper.
        QAction* item = menu->findChild<QAction*>(QLatin1String(action));
        QVERIFY(item);
        // Clicks the spot where the item is drawn, so the action runs the way it does for a user
        // and the menu closes itself.
        QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    }

private Q_SLOTS:
    void init() {
        m_home = std::make_unique<talvik::ui::test::ThrowawayHome>();
        QVERIFY(m_home->isValid());
        // Scan ticks as often as the options allow keep the waits for the cartridge short.
        m_home->writeSettings("[TALVIK]\n\"ScanInterval\"=dword:00000064\n");
    }

    // Runs after failed tests too, where a check may have returned before the test's own
    // endSession().
    void cleanup() {
        if (m_session) endSession();
    }

    void theFlashedGamesWithSavesAreListed() {
        // The fill covers all 16 banks with 0xFF; this test looks only at the table of games, not
        // at the saves.
        QVERIFY(flashMultiRom(kGames, QByteArray(16 * kBank, '\xFF')));
        startOnSramTab(4);
        QCOMPARE(columnTexts(*grid().model(), 0), kListedNames);
        QCOMPARE(columnTexts(*grid().model(), 1), kListedSizes);
        QCOMPARE(paneMessages(pane()), QStringList{"TALVIK - cart found."});
        QVERIFY(logEndsWith(m_session->log(), QStringLiteral("TALVIK - cart found.")));
        // Nothing has been clicked yet: filling the grid selects its first row by itself.
        QCOMPARE(selectedRow(), 1);
    }

    void aMultiRomFlashedFromTheWindowIsListedOnTheSramTab() {
        QVERIFY(flashMultiRom(kGames, QByteArray(16 * kBank, '\xFF')));
        talvik::test::RomSpec menu;
        menu.title = "TALVIK MENU";
        QByteArray menuRom = talvik::test::makeRom(menu);
        // Six bytes replace six, so the ROM keeps its size and everything behind them stays at its
        // address.
        menuRom.replace(0x30, 6, "TALVIK");
        writeFile(m_home->filePath(QStringLiteral("talvikmenu.gbc")), menuRom);
        const QString games = userFile(QStringLiteral("games"));
        QVERIFY(QDir().mkpath(games));
        // RAM size codes of the Game Boy header: 2 is 8 KB, shown later as 64 k, 3 is 32 KB, shown
        // as 256 k, and 0 is none.
        const std::vector<std::pair<QByteArray, quint8>> roms = {
            {"SAVE ONE", 2}, {"NO SAVE", 0}, {"SAVE BIG", 3}};
        for (const auto& [title, ramSize] : roms) {
            talvik::test::RomSpec spec;
            spec.title = title;
            spec.cartType = ramSize ? 0x03 : 0x01;
            spec.ramSize = ramSize;
            // Gives three different seeds: 8 + 2 = 10, 7 + 0 = 7 and 8 + 3 = 11.
            spec.seed = static_cast<quint8>(title.size() + ramSize);
            writeFile(QDir(games).filePath(QString::fromLatin1(title) + QStringLiteral(".gb")),
                      talvik::test::makeRom(spec));
        }
        // Must precede the start of the session: nothing later in the test adds the folder or asks
        // for a rescan, so the library gets its games from this setting alone.
        m_home->writeSettings("[TALVIK]\n\"ScanInterval\"=dword:00000064\n\n" +
                              talvik::ui::test::oneSearchDirSection(games));

        // The tab has listed what an earlier MultiROM left on the card; only the end of the
        // flash job makes it read the card again.
        startOnSramTab(4);

        // Every game double-clicked into the MultiROM list, which is flashed.
        upper().tabs->setCurrentIndex(static_cast<int>(talvik::ui::UpperTab::Roms));
        QTableView* library = upper().libraryGrid;
        QTRY_COMPARE(library->model()->rowCount(), 3);
        // The list takes the games in the library's order; those with a save get a row each.
        QStringList withSave;
        // "NO SAVE" does not start with "SAVE" and drops out, which leaves the two titles in the
        // order in which the library shows them.
        for (const QString& title : columnTexts(*library->model(), 0))
            if (title.startsWith(QStringLiteral("SAVE"))) withSave << title;
        QCOMPARE(withSave.size(), 2);
        for (int row = 0; row < 3; ++row) {
            const QPoint at = library->visualRect(library->model()->index(row, 0)).center();
            QTest::mouseMove(library->viewport(), at);
            QTest::mouseDClick(library->viewport(), Qt::LeftButton, {}, at);
        }
        // All three games are in the list, the one without a save included; it is missing only
        // from the SRAM grid afterwards.
        QCOMPARE(m_session->multiRomTab().list().count(), 3);
        // The card holds the earlier MultiROM, so the window asks first.
        talvik::test::MessageBoxAnswerer flashOverIt(QMessageBox::Ok);
        QTest::mouseClick(m_session->window().lowerTabs().flashMultiRom, Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(
            m_session->log().lines().join('\n').contains(QStringLiteral("MultiROM flashed OK")),
            20000);
        QVERIFY2(flashOverIt.answered(), qPrintable(flashOverIt.failure()));
        // The six games are those of kGames from the first flash, and the card's SRAM holds
        // nothing but 0xFF, which the window reports as "without saves".
        QCOMPARE(flashOverIt.texts,
                 QStringList{"The cartridge holds a MultiROM of 6 games, without saves.\n\n"
                             "Flash over it?"});

        upper().tabs->setCurrentIndex(static_cast<int>(talvik::ui::UpperTab::Sram));
        // Retried because the new contents arrive only after the card has been read again; until
        // then the grid may still show the earlier games.
        QTRY_COMPARE_WITH_TIMEOUT(columnTexts(*grid().model(), 0), withSave, 10000);
        QStringList sizes;
        for (const QString& title : withSave)
            sizes << (title == QLatin1String("SAVE BIG") ? QStringLiteral("256 k")
                                                         : QStringLiteral("64 k"));
        QCOMPARE(columnTexts(*grid().model(), 1), sizes);
        QCOMPARE(paneMessages(pane()), QStringList{"TALVIK - cart found."});
    }

    // `row` is the grid row counted from 1, and firstBank and banks repeat that game's entry in
    // kGames. Together the cases cover both sizes and both ways to start a save.
    void saveMarkedWritesTheSelectedGamesSave_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("viaMenu");
        QTest::addColumn<int>("firstBank");
        QTest::addColumn<int>("banks");
        QTest::addColumn<QString>("message");
        QTest::newRow("256 kbit in the shared banks 12-15, button")
            << 1 << false << 12 << 4
            << "256kbit SRAM transferred from \"POCKET QUEST\" to \"quest.sav\".";
        QTest::newRow("64 kbit in bank 5, button")
            << 3 << false << 5 << 1
            << "64kbit SRAM transferred from \"PUZZLE BOX\" to \"quest.sav\".";
        QTest::newRow("64 kbit in bank 3, grid menu")
            << 2 << true << 3 << 1 << "64kbit SRAM transferred from \"RACER\" to \"quest.sav\".";
    }

    void saveMarkedWritesTheSelectedGamesSave() {
        QFETCH(int, row);
        QFETCH(bool, viaMenu);
        QFETCH(int, firstBank);
        QFETCH(int, banks);
        QFETCH(QString, message);
        // With the 0xFF fill of other tests any bank would compare equal to any other; a pattern
        // is needed to notice a save taken from the wrong place.
        const QByteArray saves = talvik::sram::test::sramPattern(16 * kBank);
        QVERIFY(flashMultiRom(kGames, saves));
        startOnSramTab(4);
        const QString saveDir = userFile(QStringLiteral("saves"));
        QVERIFY(QDir().mkpath(saveDir));
        const QString target = QDir(saveDir).filePath(QStringLiteral("quest.sav"));

        // Through the menu another row is selected first: the right click takes the one clicked.
        clickRow(viaMenu ? 4 : row);
        QCOMPARE(selectedRow(), viaMenu ? 4 : row);
        talvik::test::FileDialogAnswerer answer(target);
        if (viaMenu)
            chooseFromGridMenu("SaveMarkedSramAction", row);
        else
            QTest::mouseClick(upper().sramToPc, Qt::LeftButton);
        QVERIFY2(answer.answered(), qPrintable(answer.failure()));
        // The properties of the dialog are recorded by the answerer while it is open and can be
        // checked after it has closed.
        QVERIFY(answer.saving);
        QVERIFY(answer.asksBeforeOverwriting);
        QCOMPARE(answer.nameFilters, kDialogFilters);
        QCOMPARE(answer.defaultSuffix, QStringLiteral("sav"));
        // For row 1 this is mid(98304, 32768), banks 12 to 15 up to the end of the SRAM; for row 3
        // it is mid(40960, 8192), bank 5 alone.
        QVERIFY(readFile(target) == saves.mid(firstBank * kBank, banks * kBank));
        QCOMPARE(paneMessages(pane()).last(), message);
        QVERIFY2(logEndsWithTransfer(m_session->log(), message, QStringLiteral("SRAM save job")),
                 qPrintable(m_session->log().lines().join('\n')));
        QCOMPARE(selectedRow(), row);

        // The next dialog starts where the save went.
        talvik::test::FileDialogAnswerer cancelled{QString()};
        // Opens the load dialog, not the save dialog again, so this also shows that both
        // directions share the remembered folder. Cancelling adds no message: the transfer's stays
        // the last.
        QTest::mouseClick(upper().pcToSram, Qt::LeftButton);
        QVERIFY2(cancelled.answered(), qPrintable(cancelled.failure()));
        QVERIFY(!cancelled.saving);
        QCOMPARE(cancelled.openedIn, QDir(saveDir).absolutePath());
        QCOMPARE(paneMessages(pane()).last(), message);
    }

    void loadMarkedWritesTheSaveAndKeepsTheOneItReplaced() {
        const QByteArray saves = talvik::sram::test::sramPattern(16 * kBank);
        QVERIFY(flashMultiRom(kGames, saves));
        startOnSramTab(4);
        // A longer file gives its first 32 KB.
        QByteArray edited = talvik::sram::test::sramPattern(5 * kBank).mid(kBank);
        const QString source = userFile(QStringLiteral("edited.sav"));
        writeFile(source, edited);

        // Taken before the transfer, because the pane is still short of its three rows then and
        // any growth would show up against these heights.
        const int paneHeight = pane().height();
        const int gridHeight = grid().height();
        talvik::test::FileDialogAnswerer answer(source);
        // Row 3 is selected first so that the load into row 1 can only come from the right click
        // having moved the selection.
        clickRow(3);
        chooseFromGridMenu("LoadMarkedSramAction", 1);
        QVERIFY2(answer.answered(), qPrintable(answer.failure()));
        QVERIFY(!answer.saving);
        QCOMPARE(answer.nameFilters, kDialogFilters);
        // The pane shows the three rows it was made for without growing into the grid.
        QCOMPARE(pane().text().count(QLatin1Char('\n')), 2);
        QCOMPARE(pane().height(), paneHeight);
        QCOMPARE(grid().height(), gridHeight);
        const QStringList messages = paneMessages(pane());
        QCOMPARE(messages.last(), QStringLiteral("256kbit SRAM transferred from \"edited.sav\" to "
                                                 "\"POCKET QUEST\"."));
        QVERIFY(logEndsWithTransfer(m_session->log(), messages.last(),
                                    QStringLiteral("SRAM load job")));
        // One load makes exactly one backup, holding the banks 12 to 15 as they were before the
        // file replaced them.
        QCOMPARE(backups().size(), 1);
        const QString backup = m_home->filePath(QStringLiteral("backup/sram/")) + backups().front();
        QVERIFY2(backups().front().startsWith(QStringLiteral("POCKET QUEST_")),
                 qPrintable(backups().front()));
        QVERIFY(readFile(backup) == saves.mid(12 * kBank, 4 * kBank));
        // Guards the index below. The backup's message must come directly before the transfer's,
        // as the old save is put away before it is overwritten.
        QVERIFY2(messages.size() >= 2, qPrintable(messages.join('\n')));
        QCOMPARE(messages[messages.size() - 2],
                 QStringLiteral("Backup of \"POCKET QUEST\" saved as \"") +
                     QDir::toNativeSeparators(backup) + QStringLiteral("\"."));
        endSession();

        const QByteArray after = cartSram();
        // The size is checked first so that a shortened file cannot pass for a correct one.
        QCOMPARE(after.size(), 16 * kBank);
        QVERIFY(after.mid(12 * kBank, 4 * kBank) == edited.left(4 * kBank));
        // The other 12 banks, 98304 bytes, must be unchanged: a load touches only the selected
        // game's own range.
        QVERIFY(after.left(12 * kBank) == saves.left(12 * kBank));
    }

    // Two kinds of refusal: those that depend on the cartridge alone come before any dialog, while
    // a file that is too small can only be refused after it has been chosen.
    void refusalsReadAsWritten_data() {
        QTest::addColumn<bool>("singleGame");
        QTest::addColumn<int>("row");
        QTest::addColumn<bool>("load");
        QTest::addColumn<int>("fileBytes");  // -1: no dialog may open
        QTest::addColumn<QString>("message");
        QTest::newRow("no SRAM game on the cart")
            << true << 1 << false << -1 << "No SRAM-Game selected.";
        QTest::newRow("no SRAM game on the cart, load")
            << true << 1 << true << -1 << "No SRAM-Game selected.";
        // 2 * 8192 = 16384 bytes fall short of the 32768 that POCKET QUEST needs; in the next case
        // 4096 fall short of RACER's 8192.
        QTest::newRow("16 KB into 256 kbit")
            << false << 1 << true << 2 * kBank << "File too small. 256kbit (32kbyte) required";
        QTest::newRow("4 KB into 64 kbit")
            << false << 2 << true << kBank / 2 << "File too small. 64kbit (8kbyte) required";
        // FAR AWAY would need banks 13 to 16, but the 16 banks end at 15. It is refused as a whole
        // and no partial save is offered.
        QTest::newRow("256 kbit from bank 13")
            << false << 4 << false << -1 << "Not enough SRAM on cart for selected game.";
        QTest::newRow("256 kbit from bank 13, load")
            << false << 4 << true << -1 << "Not enough SRAM on cart for selected game.";
    }

    void refusalsReadAsWritten() {
        QFETCH(bool, singleGame);
        QFETCH(int, row);
        QFETCH(bool, load);
        QFETCH(int, fileBytes);
        QFETCH(QString, message);
        const QByteArray saves = talvik::sram::test::sramPattern(16 * kBank);
        if (singleGame) {
            // A RAM size of 0 gives a cartridge without SRAM. It still takes one row in the grid,
            // so there is something to click, yet that row counts as no SRAM game.
            QVERIFY(insertSingleGame("PLAIN GAME", 0));
            startOnSramTab(1);
            QCOMPARE(paneMessages(pane()),
                     (QStringList{"Cart \"PLAIN GAME\" found.", "Cart has no SRAM."}));
        } else {
            QVERIFY(flashMultiRom(kGames, saves));
            startOnSramTab(4);
        }
        const QString file = userFile(QStringLiteral("chosen.sav"));
        // The file exists only where a dialog is expected. In the other cases its absence at the
        // end also proves that a refused save created nothing.
        if (fileBytes >= 0) writeFile(file, QByteArray(fileBytes, 'F'));

        clickRow(row);
        // Set up in every case, so a dialog that should not have opened is noticed by cameUp().
        talvik::test::FileDialogAnswerer answer(file);
        QTest::mouseClick(load ? upper().pcToSram : upper().sramToPc, Qt::LeftButton);
        QCOMPARE(answer.cameUp(), fileBytes >= 0);
        if (answer.cameUp()) QVERIFY2(answer.answered(), qPrintable(answer.failure()));
        QCOMPARE(paneMessages(pane()).last(), message);
        QVERIFY(logEndsWith(m_session->log(), message));
        QVERIFY(backups().isEmpty());
        if (fileBytes < 0) QVERIFY(!QFileInfo::exists(file));
        // Read after the refusal and before the close, so the comparison with it covers what
        // ending the session writes. For the MultiROM card the comparison with `saves` then covers
        // the refusal as well.
        const QByteArray before = cartSram();
        endSession();
        QVERIFY2(cartSram() == before, "nothing is written to the cart");
        if (!singleGame) QVERIFY(cartSram() == saves);
    }

    void gridMenuReanalysesTheCart() {
        QVERIFY(flashMultiRom(kGames, QByteArray(16 * kBank, '\xFF')));
        startOnSramTab(4);
        clickRow(2);

        // Row 2 was selected just before, so finding row 4 selected below shows that the right
        // click moved the selection.
        QMenu* menu = rightClickRow(4);
        QVERIFY(menu);
        QStringList items;
        for (const QAction* action : menu->actions())
            items << (action->isSeparator() ? QStringLiteral("-") : action->text());
        QCOMPARE(items, (QStringList{"Load marked (PC --> SRAM)", "Save marked (SRAM --> PC)", "-",
                                     "Reanalyse Cart"}));
        QCOMPARE(selectedRow(), 4);
        menu->close();

        // Another cartridge goes in; once the tab has been filled only the menu reads it again.
        const QString other = userFile(QStringLiteral("other-cart"));
        // Built completely in a folder of its own while the window keeps running on the first
        // cartridge. Its 4 MBit size is what lets the window's picture show that the change was
        // noticed.
        QVERIFY(flashMultiRomInto(other, {{"NEW ONE", 1, 0}, {"NEW TWO", 1, 1}},
                                  QByteArray(16 * kBank, 0), talvik::link::sim::CartKind::Flash4M));
        swapCartridgeFrom(other);
        // The window shows the 4 MBit card's picture once a scan tick has seen it.
        QTRY_COMPARE_WITH_TIMEOUT(m_session->window().rightColumn().cartPictures->currentIndex(), 1,
                                  10000);
        // The window has already seen the new card, yet the grid still shows the old games: a
        // change of cartridge alone does not refill the tab.
        QCOMPARE(columnTexts(*grid().model(), 0), kListedNames);

        chooseFromGridMenu("ReanalyseCartAction", 1);
        // The new card has only two games, both of one bank, so neither a name nor a row of the
        // old listing may remain.
        QTRY_COMPARE(columnTexts(*grid().model(), 0), (QStringList{"NEW ONE", "NEW TWO"}));
        QCOMPARE(columnTexts(*grid().model(), 1), (QStringList{"64 k", "64 k"}));
        QCOMPARE(paneMessages(pane()), QStringList{"TALVIK - cart found."});
        QCOMPARE(selectedRow(), 1);
    }

    void aFirstStartFitsTheColumnsToTheGridAndALaterOneKeepsTheStoredWidths() {
        // The title has 18 characters, so the width check below uses a long name instead of a
        // short one that any column could show.
        QVERIFY(flashMultiRom({{"EIGHTEEN CHARS ABC", 1, 0}}, QByteArray(16 * kBank, '\xFF')));
        startOnSramTab(1);
        const QHeaderView& header = *grid().horizontalHeader();
        const int name = header.sectionSize(0);
        const int size = header.sectionSize(1);
        const QFontMetrics metrics(grid().font());
        // The column must be strictly wider than the bare text, since a cell needs some margin
        // around it.
        QVERIFY2(name > metrics.horizontalAdvance(QStringLiteral("EIGHTEEN CHARS ABC")),
                 qPrintable(QString::number(name)));
        QVERIFY(size > metrics.horizontalAdvance(QStringLiteral("1024 k")));
        QVERIFY(size < name);
        // The columns fill the grid but for a scroll bar's room.
        const int room = grid().viewport()->width() - name - size;
        QVERIFY2(room >= 0 && room <= grid().style()->pixelMetric(QStyle::PM_ScrollBarExtent),
                 qPrintable(QString::number(room)));
        // The user's own widths are kept at the close and shown by the next start.
        grid().horizontalHeader()->resizeSection(0, 160);
        // Both widths differ from a plain fit to the grid, so finding them again after the restart
        // means that they were stored and not worked out anew.
        grid().horizontalHeader()->resizeSection(1, 48);
        endSession();
        // Works on the same home folder, since init() runs only once per test; that is where the
        // second session finds the widths.
        startOnSramTab(1);
        // Fetched through grid() again: the header referred to above belonged to the first session
        // and is gone.
        QCOMPARE(grid().horizontalHeader()->sectionSize(0), 160);
        QCOMPARE(grid().horizontalHeader()->sectionSize(1), 48);
    }

    void busyWindowTakesTheTabsButtonHintsAndGivesThemBack() {
        QVERIFY(flashMultiRom(kGames, QByteArray(16 * kBank, '\xFF')));
        const QString games = userFile(QStringLiteral("games"));
        QVERIFY(QDir().mkpath(games));
        // Forty files give the rescan enough to do for the timer below to see the window busy.
        for (int i = 0; i < 40; ++i) {
            talvik::test::RomSpec spec;
            spec.title = "GAME " + QByteArray::number(i);
            spec.seed = static_cast<quint8>(i + 1);
            writeFile(QDir(games).filePath(QStringLiteral("game%1.gb").arg(i)),
                      talvik::test::makeRom(spec));
        }
        startOnSramTab(4);
        const std::vector<std::pair<QToolButton*, QString>> buttons = {
            {upper().sramToPc, QStringLiteral("Transfer SRAM from selected game to PC")},
            {upper().pcToSram, QStringLiteral("Transfer SRAM-file from PC to selected game.")}};

        // What the tab's controls show at every turn of the event loop during a rescan.
        int busyTurns = 0;
        QStringList wrongWhileBusy;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            // Turns before and after the rescan are ignored, because the buttons rightly have
            // their hints then.
            if (!m_session->state().busy) return;
            ++busyTurns;
            for (const auto& [button, hint] : buttons)
                if (button->isEnabled() || !button->toolTip().isEmpty())
                    wrongWhileBusy << button->objectName() + ": " + button->toolTip();
        });
        // An interval of 0 makes the timer fire on each pass of the event loop, so it runs between
        // the steps of the scan.
        watch.start(0);
        upper().searchDirList->addItem(games);
        QTest::mouseClick(m_session->window().rightColumn().rescanSearchDirs, Qt::LeftButton);
        // The waiting macro keeps the event loop turning, which both the scan and the watching
        // timer need.
        QTRY_VERIFY_WITH_TIMEOUT(!m_session->state().busy, 20000);
        // Stopped before the results are read, so the list and the counter no longer change.
        watch.stop();

        QVERIFY(busyTurns > 0);
        QVERIFY2(wrongWhileBusy.isEmpty(), qPrintable(wrongWhileBusy.join('\n')));
        QCOMPARE(m_session->library().rows.count(), 40);
        for (const auto& [button, hint] : buttons) {
            // The hints must come back word for word, not merely be non-empty, since the busy
            // state had cleared them.
            QVERIFY(button->isEnabled());
            QCOMPARE(button->toolTip(), hint);
        }
        QCOMPARE(grid().toolTip(), QStringLiteral("Select game for loading/saving SRAM."));
        QCOMPARE(pane().toolTip(), QStringLiteral("SRAM-Manager status."));
    }
};

QTEST_MAIN(SramWiringTest)
#include "SramWiringTest.moc"
