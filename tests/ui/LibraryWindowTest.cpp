// The library as a user meets it in the real window: search directories dropped or chosen in the
// folder dialog, the rescan when "ROMs" is shown again, the same library from cache.dat after a
// restart, and the column commands of both grids through their menus.
#include "support/TestSupport.h"
#include "tests/support/FileDialogAnswerer.h"
#include "tests/ui/ThrowawayHome.h"
#include "ui/MainWindow.h"
#include "ui/MultiRomTab.h"
#include "ui/ShellSession.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>
#include <cmath>
#include <map>

using talvik::test::makeTitledRom;
using talvik::ui::ShellSession;
using talvik::ui::UpperTab;

namespace {

// Reads the titles by model column, not by the header's visual order. The tests expect these
// titles to change after a column is dragged, so the model itself must take on the new order.
QStringList headerTexts(const QTableView& grid) {
    QStringList texts;
    for (int section = 0; section < grid.model()->columnCount(); ++section)
        texts << grid.model()->headerData(section, Qt::Horizontal).toString();
    return texts;
}

// Gives -1 for a title the grid does not have; cellAt() then asks for an invalid index and returns
// an empty string instead of failing.
int columnOf(const QTableView& grid, const QString& title) {
    return int(headerTexts(grid).indexOf(title));
}

QString cellAt(const QTableView& grid, int row, const QString& title) {
    return grid.model()->index(row, columnOf(grid, title)).data().toString();
}

// Every row as its nine cells in built-in column order, whatever the grid's order.
QStringList rowTexts(const QTableView& grid) {
    static const QStringList kTitles{"Title", "File", "CRC",  "CC",   "CGB",
                                     "SGB",   "MBit", "SRAM", "Share"};
    QStringList rows;
    for (int row = 0; row < grid.model()->rowCount(); ++row) {
        QStringList cells;
        // The cells are looked up by title, so a row reads the same before and after a column is
        // moved. A difference between two results means that a cell or the order of the rows
        // changed.
        for (const QString& title : kTitles) cells << cellAt(grid, row, title).trimmed();
        rows << cells.join(QLatin1Char('|'));
    }
    return rows;
}

// One entry for each section, with "0" standing for a hidden one, so a single comparison covers
// both widths and visibility.
QStringList sectionWidths(const QTableView& grid) {
    QStringList widths;
    const QHeaderView* header = grid.horizontalHeader();
    for (int section = 0; section < header->count(); ++section)
        widths << QString::number(header->isSectionHidden(section) ? 0
                                                                   : header->sectionSize(section));
    return widths;
}

// The default width of each grid position: the share of the library grid's width that belongs
// to the title standing there, halves rounded to even.
QStringList defaultWidths(const QTableView& grid, int libraryGridWidth) {
    // Shares in percent, together 97, so the columns do not quite fill the grid. For a width of
    // 750, "Title" gets 150, "File" 225 and "CC" 30, while "CRC" comes to 52.5 and is rounded to
    // the even 52.
    static const std::map<QString, int> kPercent{{"Title", 20}, {"File", 30}, {"CRC", 7},
                                                 {"CC", 4},     {"CGB", 6},   {"SGB", 6},
                                                 {"MBit", 6},   {"SRAM", 9},  {"Share", 9}};
    QStringList widths;
    // The result follows the grid's present order of titles. A title missing from the table makes
    // at() throw, so a new column needs its share added above.
    for (const QString& title : headerTexts(grid))
        widths << QString::number(
            int(std::nearbyint(libraryGridWidth * 0.01 * kPercent.at(title))));
    return widths;
}

// Qt hands a drag to the innermost widget under the mouse that accepts drops, or to the window.
QWidget* dropReceiverAt(QWidget* window, QPoint pos) {
    // childAt() finds nothing where the window's own background lies under the point; the window
    // itself then takes the part.
    QWidget* widget = window->childAt(pos);
    if (!widget) widget = window;
    while (widget && !widget->acceptDrops() && !widget->isWindow()) widget = widget->parentWidget();
    // The climb stops at the window even if that does not accept drops, so this may return a
    // widget that refuses the drag. dropFromDesktop() notices this when it checks the events.
    return widget;
}

// Drops `paths` from the desktop at the middle of `onto`, delivered the way Qt delivers it.
void dropFromDesktop(QWidget* onto, const QStringList& paths) {
    // The events hold just a pointer to this object, so it must live until both have been
    // delivered. sendEvent() returns after the delivery, which makes a local variable enough.
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString& path : paths) urls << QUrl::fromLocalFile(path);
    mime.setUrls(urls);
    QWidget* window = onto->window();
    // The point is taken in window coordinates first, because the receiver is searched from the
    // window down and may be another widget than `onto`. It is then mapped into the receiver,
    // whose coordinates the events must use.
    const QPoint inWindow = onto->mapTo(window, onto->rect().center());
    QWidget* receiver = dropReceiverAt(window, inWindow);
    QVERIFY(receiver);
    const QPoint pos = receiver->mapFrom(window, inWindow);
    QDragEnterEvent enter(pos, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(receiver, &enter);
    // A drop can follow only where the drag was let in, so the enter event is sent and checked
    // before the drop.
    QVERIFY2(enter.isAccepted(), "the drag was refused");
    QDropEvent drop(QPointF(pos), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(receiver, &drop);
    QVERIFY2(drop.isAccepted(), "the drop was refused");
}

// Clicks the tab as a user does instead of setting the index, so that whatever the window does on
// a change of tabs, such as the rescan, runs too. The values of UpperTab must match the positions
// of the tabs, which the last check confirms.
void showUpperTab(ShellSession& session, UpperTab tab) {
    QTabWidget* tabs = session.window().upperTabs().tabs;
    QTabBar* bar = tabs->findChild<QTabBar*>();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(static_cast<int>(tab)).center());
    QCOMPARE(tabs->currentIndex(), static_cast<int>(tab));
}

// The folders in the order of the list, which the tests compare as well.
QStringList shownDirs(const QListWidget& list) {
    QStringList dirs;
    for (int row = 0; row < list.count(); ++row) dirs << list.item(row)->text();
    return dirs;
}

// Opens a grid's menu over the column at `position`, as the right mouse button does, and clicks
// the item with `text`.
void clickColumnMenuItem(QTableView* grid, QMenu* menu, int position, const QString& text) {
    QWidget* viewport = grid->viewport();
    // A point 5 pixels inside the column and 5 below the top of the viewport: a column that starts
    // at 100 is hit at x = 105. The column must be visible, since a hidden one has no place to
    // point at.
    const QPoint over(grid->horizontalHeader()->sectionViewportPosition(position) + 5, 5);
    // A real mouse arrives over the column before its button goes down, so the move is sent first.
    QMouseEvent move(QEvent::MouseMove, over, viewport->mapToGlobal(over), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    // The right button goes down, and Qt follows the press with a context-menu request.
    QTest::mousePress(viewport, Qt::RightButton, {}, over);
    // If the press alone has already opened the menu, a second request is not sent.
    if (!menu->isVisible()) {
        QContextMenuEvent context(QContextMenuEvent::Mouse, over, viewport->mapToGlobal(over));
        QApplication::sendEvent(viewport, &context);
    }
    QVERIFY(QTest::qWaitFor([menu] { return menu->isVisible(); }, 1000));
    QAction* item = nullptr;
    // The text must match exactly. Without a match `item` stays null, and the check below reports
    // the text that was looked for.
    for (QAction* action : menu->actions())
        if (action->text() == text) item = action;
    QVERIFY2(item, qPrintable(text));
    QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(item).center());
    // Waits for the menu to close, so the caller's checks and a following menu start without an
    // open popup.
    QTRY_VERIFY(!menu->isVisible());
}

}  // namespace

// The tests prepare folders and settings in a throwaway home and then start the program on it once
// or twice with runOnce(). What a second run knows of the first can come only from files, so
// comparing the two runs tests what was saved.
class LibraryWindowTest final : public QObject {
    Q_OBJECT

    std::unique_ptr<talvik::ui::test::ThrowawayHome> m_home;

    // One complete run of the program: start, wait until the window is shown and ready, look,
    // close. A failed check inside `look` leaves just that function, so the session is still
    // closed. Each call creates a new session on the same home folder.
    void runOnce(const std::function<void(ShellSession&)>& look) {
        ShellSession session = m_home->session();
        QCOMPARE(session.start(), talvik::ShellStartup::Outcome::Started);
        QVERIFY(QTest::qWaitForWindowExposed(&session.window()));
        QTRY_VERIFY(session.state().ready);
        look(session);
        talvik::ui::test::closeDiscardingList(session);
    }

    // Creates the folder below the home with the given files in it and returns its path, or an
    // empty string if it cannot be created. An empty list of files gives an empty folder.
    QString folderWith(const QString& name, const QList<std::pair<QString, QByteArray>>& files) {
        const QString dir = m_home->filePath(name);
        if (!QDir().mkpath(dir)) return {};
        for (const auto& [file, data] : files) talvik::test::writeFile(dir + '/' + file, data);
        return dir;
    }

private Q_SLOTS:
    // Each test gets its own home, so no search directories, column layout or cache are left over
    // from another one. QFile::copy() does not overwrite, so the new home must not have a
    // TALVIK.INI yet.
    void init() {
        m_home = std::make_unique<talvik::ui::test::ThrowawayHome>();
        QVERIFY(m_home->isValid());
        // The program's palette database, found in the program folder as a user would have it.
        QVERIFY(QFile::copy(QStringLiteral(TALVIK_BIN_DIR "/TALVIK.INI"),
                            m_home->filePath(QStringLiteral("TALVIK.INI"))));
    }

    void foldersDroppedOnSearchDirsAreScannedWhenRomsIsShownAgain() {
        const QString first = folderWith("first", {{"a.gb", makeTitledRom("ALPHA", 1)}});
        const QString second =
            folderWith("second", {{"b.gb", makeTitledRom("BRAVO", 2)}, {"notes.txt", "no ROM"}});
        // Lies inside `second`, so its game is found through that folder although the file itself
        // must not become a search directory.
        const QString looseFile = second + QStringLiteral("/b.gb");
        runOnce([&](ShellSession& session) {
            const talvik::ui::UpperTabs& upper = session.window().upperTabs();
            showUpperTab(session, UpperTab::SearchDirs);
            dropFromDesktop(upper.searchDirList, {first, looseFile, second});
            // Three paths were dropped and two are listed: the single file is left out and the
            // folders keep the order of the drop.
            QCOMPARE(shownDirs(*upper.searchDirList), (QStringList{first, second}));
            // Nothing is scanned until the library is looked at again.
            QCOMPARE(upper.libraryGrid->model()->rowCount(), 0);

            showUpperTab(session, UpperTab::Roms);
            // One game from each folder; "notes.txt" gives no row. The rows follow the order of
            // the search directories, so ALPHA comes before BRAVO.
            QCOMPARE(rowTexts(*upper.libraryGrid).size(), 2);
            QCOMPARE(cellAt(*upper.libraryGrid, 0, "Title").trimmed(), QStringLiteral("ALPHA"));
            QCOMPARE(cellAt(*upper.libraryGrid, 1, "File"), looseFile);
            const QStringList log = talvik::test::logMessages(session.log().lines());
            // The count in this line is for one folder, the one in the next for the whole scan.
            QVERIFY(log.contains("Scanned \"" + second + "\". 1 ROMs found"));
            QVERIFY(log.contains(QStringLiteral("Scanning complete ... 2 ROMs found.")));

            // Shown again without a change: no second scan.
            showUpperTab(session, UpperTab::Log);
            const qsizetype lines = session.log().lines().size();
            showUpperTab(session, UpperTab::Roms);
            // A scan writes to the log, as checked above, so an unchanged number of lines shows
            // that none was run.
            QCOMPARE(session.log().lines().size(), lines);
        });
        runOnce([&](ShellSession& session) {
            // The dropped folders were saved when the first run ended and are read again here, in
            // the same order.
            QCOMPARE(session.window().searchDirs(), (QStringList{first, second}));
        });
    }

    void removingASearchDirEmptiesItsRowsAtTheNextLook() {
        const QString games = folderWith("games", {{"a.gb", makeTitledRom("ALPHA", 1)}});
        // Written before the program starts, so the folder is already searched when the window is
        // ready and the library begins with one row.
        m_home->writeSettings(talvik::ui::test::oneSearchDirSection(games));
        runOnce([&](ShellSession& session) {
            const talvik::ui::UpperTabs& upper = session.window().upperTabs();
            QCOMPARE(upper.libraryGrid->model()->rowCount(), 1);
            showUpperTab(session, UpperTab::SearchDirs);
            // The button removes what is selected, so the item has to be selected first.
            upper.searchDirList->item(0)->setSelected(true);
            upper.removeSearchDir->click();
            QVERIFY(shownDirs(*upper.searchDirList).isEmpty());
            QVERIFY(talvik::test::logMessages(session.log().lines())
                        .contains("SearchDir \"" + games + "\" removed."));
            showUpperTab(session, UpperTab::Roms);
            // The row goes when "ROMs" is shown again, with the rescan of a list that is now
            // empty.
            QCOMPARE(upper.libraryGrid->model()->rowCount(), 0);
        });
    }

    void theListMenuOpensWhereTheMouseIsAndClearsTheList() {
        const QString games = folderWith("games", {{"a.gb", makeTitledRom("ALPHA", 1)}});
        m_home->writeSettings(talvik::ui::test::oneSearchDirSection(games));
        runOnce([&](ShellSession& session) {
            const talvik::ui::UpperTabs& upper = session.window().upperTabs();
            QMenu* menu = session.window().menus().searchDirs;
            showUpperTab(session, UpperTab::SearchDirs);
            QWidget* viewport = upper.searchDirList->viewport();
            const QPoint at(30, 40);
            // Carries the point twice, within the viewport and on the screen. The menu has to open
            // at the screen position, which is compared exactly below.
            QContextMenuEvent context(QContextMenuEvent::Mouse, at, viewport->mapToGlobal(at));
            QApplication::sendEvent(viewport, &context);
            QVERIFY(QTest::qWaitFor([menu] { return menu->isVisible(); }, 1000));
            QCOMPARE(menu->pos(), viewport->mapToGlobal(at));
            QStringList items;
            // Separators have no text of their own and are written as "-", so that their places
            // are checked too.
            for (const QAction* action : menu->actions())
                items << (action->isSeparator() ? QStringLiteral("-") : action->text());
            QCOMPARE(items, (QStringList{"Add Searchdir", "Remove Searchdir", "-", "Clear List"}));
            const qsizetype lines = session.log().lines().size();
            // The check above has shown that the last item is "Clear List".
            QTest::mouseClick(menu, Qt::LeftButton, {},
                              menu->actionGeometry(menu->actions().last()).center());
            QVERIFY(shownDirs(*upper.searchDirList).isEmpty());
            // Unlike removing a single directory, which writes a line to the log, clearing the
            // list leaves the log as it was.
            QCOMPARE(session.log().lines().size(), lines);
            // "Clear List" alone asks for no rescan: the library keeps its rows.
            showUpperTab(session, UpperTab::Roms);
            QCOMPARE(upper.libraryGrid->model()->rowCount(), 1);
        });
    }

    void gamesInTheMultiRomListStayMarkedAfterTheRescan() {
        const QString games = folderWith(
            "games", {{"a.gb", makeTitledRom("ALPHA", 1)}, {"b.gb", makeTitledRom("BRAVO", 2)}});
        const QString more = folderWith("more", {{"c.gb", makeTitledRom("CHARLIE", 3)}});
        m_home->writeSettings(talvik::ui::test::oneSearchDirSection(games));
        runOnce([&](ShellSession& session) {
            talvik::library::RomTable& rows = session.library().rows;
            // Library row 2, the second file of the folder. The last argument and the place in the
            // list do not matter here, just that the game is marked.
            QVERIFY(session.multiRomTab().list().AddFromLibrary(2, false));
            // The file name is kept because a row number may mean another game after the rescan.
            const QString listed = rows.cell(2, talvik::library::Column::File);
            showUpperTab(session, UpperTab::SearchDirs);
            dropFromDesktop(session.window().upperTabs().searchDirList, {more});
            showUpperTab(session, UpperTab::Roms);
            // Two games from the first folder and one from the folder just dropped.
            QCOMPARE(rows.count(), 3);
            // Library rows count from 1. The comparison works both ways: the listed game must have
            // its mark, and the other two must not have one.
            for (int row = 1; row <= rows.count(); ++row)
                QCOMPARE(rows.listEntry(row).inMultiRom == QLatin1String("1"),
                         rows.cell(row, talvik::library::Column::File) == listed);
        });
    }

    void aChosenFolderIsScannedAndTheNextStartShowsItFromTheCache() {
        TALVIK_QREQUIRE_CORPUS();
        const QString corpus = QDir(talvik::test::sharedRomsDir()).absolutePath();
        const QString mine = folderWith("mine", {{"mine.gb", makeTitledRom("MINE", 3)}});
        const QString startHere = folderWith("start here", {});
        // With no folder chosen yet, the dialog has to open in this default folder. It is empty
        // and is not a search directory, so it adds no games.
        m_home->writeSettings("[TALVIK]\n\"DefaultSearchDir\"=\"" + startHere.toUtf8() + "\"\n\n" +
                              talvik::ui::test::oneSearchDirSection(mine));
        QStringList firstRun;
        runOnce([&](ShellSession& session) {
            const talvik::ui::UpperTabs& upper = session.window().upperTabs();
            showUpperTab(session, UpperTab::SearchDirs);
            // Must exist before the click, because the dialog is open while click() is still
            // running.
            talvik::test::FileDialogAnswerer answer(corpus);
            upper.addSearchDir->click();
            QVERIFY2(answer.answered(), qPrintable(answer.failure()));
            QCOMPARE(answer.openedIn, startHere);
            QCOMPARE(answer.title, QStringLiteral("Select a Searchdir"));
            // The chosen folder is added behind the one from the settings.
            QCOMPARE(shownDirs(*upper.searchDirList), (QStringList{mine, corpus}));
            QVERIFY(talvik::test::logMessages(session.log().lines())
                        .contains("SearchDir \"" + corpus + "\" added."));

            showUpperTab(session, UpperTab::Roms);
            const QTableView& grid = *upper.libraryGrid;
            // One game of our own and ten from the shared folder. The size of the cache file below
            // rests on the same number, so adding a ROM to that folder changes both checks.
            QCOMPARE(grid.model()->rowCount(), 11);
            // Looked for by its full path, so the check does not depend on the order in which the
            // folder is read. It stays -1 if the file has no row.
            int europa = -1;
            for (int row = 0; row < grid.model()->rowCount(); ++row)
                if (cellAt(grid, row, "File") == corpus + QStringLiteral("/europa-rescue.gb"))
                    europa = row;
            QVERIFY(europa >= 0);
            // The palette database's title; the rest from the header and the file's size.
            QCOMPARE(cellAt(grid, europa, "Title"), QStringLiteral("Europa Rescue"));
            QCOMPARE(cellAt(grid, europa, "CGB"), QStringLiteral("Yes"));
            // 8 MBit is a file of 1048576 bytes, and 256 kBit of SRAM are 32768 bytes.
            QCOMPARE(cellAt(grid, europa, "MBit"), QStringLiteral("8"));
            QCOMPARE(cellAt(grid, europa, "SRAM"), QStringLiteral("256 kBit"));
            firstRun = rowTexts(grid);
        });
        // Read between the two runs, when the first session is closed and the file is complete.
        const QStringList cacheLines =
            QString::fromLatin1(
                talvik::test::readFile(m_home->filePath(QStringLiteral("cache.dat"))))
                .split(QStringLiteral("\r\n"));
        // Fifteen lines a ROM, and the last line ends like the others.
        QCOMPARE(cacheLines.size(), 11 * 15 + 1);
        QVERIFY(cacheLines.last().isEmpty());

        // Another game under the same name: only a scan that opens the file would see it.
        talvik::test::writeFile(mine + QStringLiteral("/mine.gb"), makeTitledRom("CHANGED", 9));
        runOnce([&](ShellSession& session) {
            const talvik::ui::UpperTabs& upper = session.window().upperTabs();
            // The rows must equal those of the first run, with "MINE" still in them although the
            // file now says "CHANGED". That shows they came from the cache.
            QCOMPARE(rowTexts(*upper.libraryGrid), firstRun);
            QVERIFY(firstRun.join(' ').contains(QStringLiteral("MINE")));
            // The dialog opens at the folder chosen last run.
            showUpperTab(session, UpperTab::SearchDirs);
            // The braces matter: with round brackets this line would declare a function. No folder
            // is chosen this time, so the list must stay as it was.
            talvik::test::FileDialogAnswerer answer{QString()};
            upper.addSearchDir->click();
            QVERIFY2(answer.answered(), qPrintable(answer.failure()));
            // The folder chosen last has taken the place of the default from the settings.
            QCOMPARE(answer.openedIn, corpus);
            QCOMPARE(shownDirs(*upper.searchDirList), (QStringList{mine, corpus}));
        });
    }

    void columnsMoveHideShowAndRestoreThroughTheWindow() {
        const QString games = folderWith(
            "games", {{"a.gb", makeTitledRom("ALPHA", 1)}, {"b.gb", makeTitledRom("BRAVO", 2)}});
        m_home->writeSettings(talvik::ui::test::oneSearchDirSection(games));
        QStringList hiddenLayout;
        runOnce([&](ShellSession& session) {
            QTableView* library = session.window().upperTabs().libraryGrid;
            QTableView* multiRom = session.window().lowerTabs().multiRomGrid;
            QVERIFY(session.multiRomTab().list().AddFromLibrary(1, false));
            // Both grids as text before the columns move. rowTexts() does not depend on the column
            // order, so these must come out the same afterwards.
            const QStringList listRow = rowTexts(*multiRom);
            const QStringList libraryRows = rowTexts(*library);

            // "CRC" dragged to the front of the library grid: the MultiROM grid follows.
            library->horizontalHeader()->moveSection(columnOf(*library, "CRC"), 0);
            // "CRC" stood at position 2 and now leads: CRC, Title, File, CC, CGB and so on. Titles
            // and widths of the other grid are compared as a whole, so a half-followed move is
            // noticed.
            QCOMPARE(headerTexts(*library).first(), QStringLiteral("CRC"));
            QCOMPARE(headerTexts(*multiRom), headerTexts(*library));
            QCOMPARE(sectionWidths(*multiRom), sectionWidths(*library));
            // "Share" dragged to the middle of the MultiROM grid: the library follows.
            multiRom->horizontalHeader()->moveSection(columnOf(*multiRom, "Share"), 4);
            // "Share" goes from position 8 to 4, which pushes CGB, SGB, MBit and SRAM one place
            // back. The order is now CRC, Title, File, CC, Share, CGB, SGB, MBit, SRAM.
            QCOMPARE(headerTexts(*library).at(4), QStringLiteral("Share"));
            QCOMPARE(headerTexts(*library), headerTexts(*multiRom));
            QCOMPARE(sectionWidths(*library), sectionWidths(*multiRom));
            // The cells travelled with their titles, the rows kept their order.
            QCOMPARE(rowTexts(*library), libraryRows);
            QCOMPARE(rowTexts(*multiRom), listRow);

            // Position 2 after the two moves. It holds for both grids, as their orders are the
            // same.
            const int file = columnOf(*library, "File");
            clickColumnMenuItem(library, session.window().menus().library, file,
                                QStringLiteral("Hide this column"));
            QCOMPARE(sectionWidths(*library).at(file), QStringLiteral("0"));
            QCOMPARE(sectionWidths(*multiRom).at(file), QStringLiteral("0"));
            // Kept outside the lambda, for the next run to compare its widths with, the hidden
            // "File" column included.
            hiddenLayout = sectionWidths(*library);
        });
        runOnce([&](ShellSession& session) {
            QTableView* library = session.window().upperTabs().libraryGrid;
            QTableView* multiRom = session.window().lowerTabs().multiRomGrid;
            // The order from the two drags must have been saved; the first five titles cover each
            // column that was moved.
            QCOMPARE(headerTexts(*library).mid(0, 5),
                     (QStringList{"CRC", "Title", "File", "CC", "Share"}));
            QCOMPARE(sectionWidths(*library), hiddenLayout);
            const int file = columnOf(*library, "File");
            const int title = columnOf(*library, "Title");
            // The library grid's width counts for both grids, so the MultiROM grid is later
            // compared with the same numbers.
            const int gridWidth = library->width();
            const QStringList defaults = defaultWidths(*library, gridWidth);

            // A widened column stays; only the hidden one comes back, in both grids.
            library->horizontalHeader()->resizeSection(title, 222);
            clickColumnMenuItem(multiRom, session.window().menus().multiRom, title,
                                QStringLiteral("Show all columns"));
            // The menu was opened over "Title", because the hidden column has no place to click.
            // "File" comes back with its default share, 30 percent of the library grid's width,
            // not with an earlier width.
            QCOMPARE(sectionWidths(*library).at(file), defaults.at(file));
            QCOMPARE(sectionWidths(*multiRom).at(file), defaults.at(file));
            // Showing the columns must leave a width set by hand alone; the next command is the
            // one that resets it.
            QCOMPARE(sectionWidths(*library).at(title), QStringLiteral("222"));

            clickColumnMenuItem(library, session.window().menus().library, title,
                                QStringLiteral("Restore default widths"));
            // "Title" has lost its 222 again, and the command in the library's menu has reached
            // both grids.
            QCOMPARE(sectionWidths(*library), defaults);
            QCOMPARE(sectionWidths(*multiRom), defaults);
        });
    }
};

QTEST_MAIN(LibraryWindowTest)
#include "LibraryWindowTest.moc"
