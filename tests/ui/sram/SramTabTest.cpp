/*
 * Drives the SRAM tab through clicks and menu actions and checks three places: the grid and status
 * label, the files written, and the simulated cartridge's SRAM. A test usually flashes an image,
 * triggers the reanalyse action, queues an answer for the file dialog and then clicks. The queued
 * answer has to come before the click that uses it. Rows are counted from 1 in the helpers and in
 * the controller's selectedRow, but from 0 in the model and its selection.
 */
#include "SramTab.h"
#include "support/TestSupport.h"

#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFileInfo>
#include <QtTest>

using namespace talvik;
using namespace talvik::ui::sram::test;
using talvik::test::readFile;
using talvik::test::writeFile;

namespace {

// Bytes in one SRAM bank: 8192 * 8 = 65536 bits, the "64 k" of a one-bank game. Bank n starts at n
// * kBank.
constexpr int kBank = 8192;

// Takes a row counted from 1, so cell(model, 1, 0) reads model row 0.
QString cell(const QAbstractItemModel& model, int row, int column) {
    return model.data(model.index(row - 1, column)).toString();
}

// Cells are trimmed, so padding around a text does not matter to the comparisons.
QStringList column(const QAbstractItemModel& model, int column) {
    QStringList texts;
    for (int r = 1; r <= model.rowCount(); ++r) texts << cell(model, r, column).trimmed();
    return texts;
}

// The lines the status pane shows, oldest first.
QStringList shownLines(const QLabel& pane) {
    return pane.text().isEmpty() ? QStringList{} : pane.text().split(QLatin1Char('\n'));
}

// The same without their bullets.
QStringList paneMessages(const QLabel& pane) {
    QStringList messages;
    for (const QString& line : shownLines(pane)) messages << line.mid(2);
    return messages;
}

// The point is in viewport coordinates, so clicks using it must go to grid.viewport() and not to
// the grid itself.
QPoint rowCentre(QTableView& grid, int row) {
    return grid.visualRect(grid.model()->index(row - 1, 0)).center();
}

// The saves lie in separate banks, 12 to 15, 3 and 5, so a transfer that hits the wrong game shows
// up. The second game is not listed, which makes RACER grid row 2 and PUZZLE BOX row 3.
const std::vector<SavedGame> kGames = {
    {"POCKET QUEST", 4, 12}, {"NO SAVE HERE", 0, 0}, {"RACER", 1, 3}, {"PUZZLE BOX", 1, 5}};

}  // namespace

// Each test builds its own SramTab, so no cartridge, selection or queued answer carries over to
// the next.
class SramTabTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void startsEmptyWithTheGridsTitles();
    void flashedMultiRomListsItsSramGames();
    void buttonsSaveAndLoadTheSelectedGame();
    void rightClickSelectsTheRowUnderTheMouseFirst();
    void reanalyseFromTheMenuShowsTheNewCartridge();
    void gameWithoutSaveLeavesRowOneBlankAndTransfersNothing();
    void statusPaneShowsItsEnd();
};

// An empty grid still has one blank row, and that row counts as selected.
void SramTabTest::startsEmptyWithTheGridsTitles() {
    SramTab tab;
    const QAbstractItemModel& model = *tab.grid->model();
    QCOMPARE(model.columnCount(), 2);
    QCOMPARE(model.headerData(0, Qt::Horizontal).toString(), QStringLiteral("ROM Title"));
    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("SRAM"));
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(cell(model, 1, 0), QString());
    QCOMPARE(tab.status->text(), QString());
    QCOMPARE(tab.controller->selectedRow(), 1);

    tab.sramToPc->click();
    tab.pcToSram->click();
    QVERIFY2(tab.bench.dialogs.requests.empty(), "no analysis yet: the buttons do nothing");
    QCOMPARE(tab.status->text(), QString());
}

void SramTabTest::flashedMultiRomListsItsSramGames() {
    SramTab tab;
    QVERIFY(tab.flash(multiRomImage(kGames), {}));
    tab.action("ReanalyseCartAction")->trigger();

    const QAbstractItemModel& model = *tab.grid->model();
    QCOMPARE(column(model, 0), (QStringList{"POCKET QUEST", "RACER", "PUZZLE BOX"}));
    QCOMPARE(column(model, 1), (QStringList{"256 k", "64 k", "64 k"}));
    QCOMPARE(paneMessages(*tab.status), QStringList{"TALVIK - cart found."});
    QCOMPARE(tab.grid->selectionModel()->selectedRows().size(), 1);
    QCOMPARE(tab.grid->selectionModel()->selectedRows().front().row(), 0);

    // Widths set by hand must survive the second analysis, which fills the grid again.
    tab.grid->setColumnWidth(0, 230);
    tab.grid->setColumnWidth(1, 61);
    tab.action("ReanalyseCartAction")->trigger();
    QCOMPARE(tab.grid->model()->rowCount(), 3);
    QCOMPARE(tab.grid->columnWidth(0), 230);
    QCOMPARE(tab.grid->columnWidth(1), 61);
}

void SramTabTest::buttonsSaveAndLoadTheSelectedGame() {
    SramTab tab;
    const QByteArray saves = sram::test::sramPattern(16 * kBank);
    QVERIFY(tab.flash(multiRomImage(kGames), saves));
    tab.action("ReanalyseCartAction")->trigger();

    QTest::mouseClick(tab.grid->viewport(), Qt::LeftButton, {}, rowCentre(*tab.grid, 2));
    QCOMPARE(tab.controller->selectedRow(), 2);

    const QString racer = tab.bench.path("racer.sav");
    tab.bench.dialogs.answers.assign(1, racer);
    tab.sramToPc->click();
    QCOMPARE(tab.bench.dialogs.kinds, QStringList{"save"});
    // RACER's only bank is 3, so the file must hold bytes 24576 to 32767 of the SRAM and nothing
    // more.
    QVERIFY(readFile(racer) == saves.mid(3 * kBank, kBank));
    QCOMPARE(paneMessages(*tab.status).last(),
             QStringLiteral("64kbit SRAM transferred from \"RACER\" to \"racer.sav\"."));

    const QString edited = tab.bench.path("edited.sav");
    writeFile(edited, QByteArray(kBank, 'E'));
    tab.bench.dialogs.answers.assign(1, edited);
    tab.pcToSram->click();
    QCOMPARE(tab.bench.dialogs.kinds, (QStringList{"save", "open"}));
    // The open dialog must start in the folder of the file saved just before.
    QCOMPARE(QDir(tab.bench.dialogs.requests.back().startDir).absolutePath(),
             QFileInfo(racer).absolutePath());
    QVERIFY(tab.bench.sram(3 * kBank, kBank) == QByteArray(kBank, 'E'));
    // The neighbouring save in bank 5 must come through the load unchanged.
    QVERIFY(tab.bench.sram(5 * kBank, kBank) == saves.mid(5 * kBank, kBank));
    QCOMPARE(paneMessages(*tab.status).last(),
             QStringLiteral("64kbit SRAM transferred from \"edited.sav\" to \"RACER\"."));
    // One save and one load leave exactly one backup between them.
    QCOMPARE(tab.bench.backups().size(), 1);

    // An answer of nullopt stands for a cancelled dialog, which must add no status line.
    tab.bench.dialogs.answers.assign(1, std::nullopt);
    const QStringList before = tab.bench.manager.status().lines();
    tab.sramToPc->click();
    QCOMPARE(tab.bench.manager.status().lines(), before);
}

void SramTabTest::rightClickSelectsTheRowUnderTheMouseFirst() {
    SramTab tab;
    const QByteArray saves = sram::test::sramPattern(16 * kBank);
    QVERIFY(tab.flash(multiRomImage(kGames), saves));
    tab.action("ReanalyseCartAction")->trigger();
    // Starting on row 1 means that row 3 can only become selected through the right click.
    QTest::mouseClick(tab.grid->viewport(), Qt::LeftButton, {}, rowCentre(*tab.grid, 1));

    // A right click as the window system delivers it: the press, then the menu request.
    auto rightClick = [&](const QPoint& at) {
        QTest::mouseClick(tab.grid->viewport(), Qt::RightButton, {}, at);
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, at,
                                    tab.grid->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(tab.grid->viewport(), &menuEvent);
    };
    rightClick(rowCentre(*tab.grid, 3));
    QVERIFY(tab.menu->isVisible());
    QCOMPARE(tab.controller->selectedRow(), 3);
    // Controller and view must agree: row 3 counted from 1 is model row 2.
    QCOMPARE(tab.grid->selectionModel()->selectedRows().front().row(), 2);
    tab.menu->close();

    // "Save marked" saves the game that was clicked: PUZZLE BOX in bank 5.
    const QString puzzle = tab.bench.path("puzzle.sav");
    tab.bench.dialogs.answers.assign(1, puzzle);
    tab.action("SaveMarkedSramAction")->trigger();
    QVERIFY(readFile(puzzle) == saves.mid(5 * kBank, kBank));

    // Below the last row the selection stays.
    const QPoint below(5, tab.grid->viewport()->height() - 3);
    // Makes sure the point really misses the three rows; otherwise the click would select one and
    // the check after it would mean nothing.
    QVERIFY(!tab.grid->indexAt(below).isValid());
    rightClick(below);
    QVERIFY(tab.menu->isVisible());
    tab.menu->close();
    QCOMPARE(tab.controller->selectedRow(), 3);

    rightClick(rowCentre(*tab.grid, 2));
    tab.menu->close();
    QCOMPARE(tab.controller->selectedRow(), 2);
    tab.bench.dialogs.answers.assign(1, tab.bench.path("racer.sav"));
    // The file must exist before the action is triggered, because the load reads it.
    writeFile(tab.bench.path("racer.sav"), QByteArray(kBank, 'R'));
    tab.action("LoadMarkedSramAction")->trigger();
    QVERIFY(tab.bench.sram(3 * kBank, kBank) == QByteArray(kBank, 'R'));
    QVERIFY(tab.bench.sram(5 * kBank, kBank) == saves.mid(5 * kBank, kBank));
}

void SramTabTest::reanalyseFromTheMenuShowsTheNewCartridge() {
    SramTab tab;
    QVERIFY(tab.flash(multiRomImage(kGames), {}));
    tab.action("ReanalyseCartAction")->trigger();
    // Row 3 does not exist on the next cartridge, which lists two games, so the selection has to
    // return to row 1.
    QTest::mouseClick(tab.grid->viewport(), Qt::LeftButton, {}, rowCentre(*tab.grid, 3));

    QVERIFY(tab.flash(multiRomImage({{"ONLY ONE", 1, 0}, {"SECOND", 4, 12}}), {}));
    tab.action("ReanalyseCartAction")->trigger();
    QCOMPARE(column(*tab.grid->model(), 0), (QStringList{"ONLY ONE", "SECOND"}));
    QCOMPARE(tab.controller->selectedRow(), 1);
    // The same message was shown for the first cartridge; finding it once proves that a new
    // analysis starts with an empty pane.
    QCOMPARE(paneMessages(*tab.status), QStringList{"TALVIK - cart found."});

    // Without a cartridge the grid must fall back to its single blank row.
    tab.bench.insert(link::sim::CartKind::None, {});
    tab.action("ReanalyseCartAction")->trigger();
    QCOMPARE(tab.grid->model()->rowCount(), 1);
    QCOMPARE(cell(*tab.grid->model(), 1, 0), QString());
    QCOMPARE(paneMessages(*tab.status), QStringList{"No Cart found"});
}

void SramTabTest::gameWithoutSaveLeavesRowOneBlankAndTransfersNothing() {
    SramTab tab;
    tab.bench.insert(link::sim::CartKind::Flash16M, sram::test::game("PLAIN GAME", 0));
    tab.action("ReanalyseCartAction")->trigger();
    QCOMPARE(tab.grid->model()->rowCount(), 1);
    QCOMPARE(cell(*tab.grid->model(), 1, 0), QString());
    QCOMPARE(paneMessages(*tab.status),
             (QStringList{"Cart \"PLAIN GAME\" found.", "Cart has no SRAM."}));

    // With an answer waiting, a transfer that wrongly went ahead would create x.sav. No request
    // and no file together show that the click stopped before the dialog.
    tab.bench.dialogs.answers.assign(1, tab.bench.path("x.sav"));
    tab.sramToPc->click();
    QVERIFY(tab.bench.dialogs.requests.empty());
    QVERIFY(!QFileInfo::exists(tab.bench.path("x.sav")));
    // Two lines come from the analysis and the third from the refused click. Its wording is left
    // open; the pane only has to end with it.
    QCOMPARE(tab.bench.manager.status().lines().size(), 3);
    QCOMPARE(paneMessages(*tab.status).last(), tab.bench.manager.status().lines().last().mid(2));
}

void SramTabTest::statusPaneShowsItsEnd() {
    SramTab tab;
    const int rowHeight = tab.status->fontMetrics().lineSpacing();
    // The frame and the margin inside it, around the rows.
    const int chrome =
        tab.status->height() - tab.status->contentsRect().height() + 2 * tab.status->margin();
    // Leaves room for exactly two text rows, so the four messages cannot all be shown.
    tab.status->setFixedSize(220, 2 * rowHeight + chrome);
    sram::SramStatus& status = tab.bench.manager.status();
    const QString longLine =
        QStringLiteral("Backup of \"POCKET QUEST\" saved as ") +
        QStringLiteral("\"/home/player/games/backup/sram/POCKET QUEST_20261221-004500.sav\".");
    const QStringList messages = {"first", "second", "third", longLine};
    for (const QString& m : messages) status.sramStatus(m);

    // The newest line is wrapped, not cut: its end, the file name, is what the pane shows last.
    const QStringList shown = shownLines(*tab.status);
    QCOMPARE(shown.size(), 2);
    QVERIFY2(shown.last().endsWith(QStringLiteral("004500.sav\".")), qPrintable(shown.last()));
    // Joined without a separator, the two rows must be an exact tail of the bulleted line, so
    // wrapping may neither drop nor add a character, not even a space at the break.
    QVERIFY(sram::SramStatus::bulleted(longLine).endsWith(shown.join(QString())));
    // Rows are trimmed before measuring because a space kept at a wrap point may reach past the
    // edge.
    for (const QString& row : shown)
        QVERIFY2(tab.status->fontMetrics().horizontalAdvance(row.trimmed()) <=
                     tab.status->contentsRect().width(),
                 qPrintable(row));
    // The log gets the message whole, with neither bullet nor line breaks.
    QCOMPARE(tab.bench.logged().last(), longLine);

    // With room for everything the rows put together give every line whole, oldest first.
    tab.status->setFixedSize(220, 12 * rowHeight + chrome);
    QStringList lines;
    for (const QString& row : shownLines(*tab.status)) {
        // A row that starts with the bullet opens a new message and any other continues the last
        // one. The isEmpty test keeps last() from being called on an empty list.
        if (row.startsWith(QChar(sram::SramStatus::kBullet)) || lines.isEmpty())
            lines << row;
        else
            lines.last() += row;
    }
    QStringList bulleted;
    for (const QString& m : messages) bulleted << sram::SramStatus::bulleted(m);
    QCOMPARE(lines, bulleted);
    // More rows than messages proves that at least one was wrapped, so the joining above was
    // really put to use.
    QVERIFY(shownLines(*tab.status).size() > messages.size());

    status.clear();
    QCOMPARE(tab.status->text(), QString());
}

// The moc file is included below because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(SramTabTest)
#include "SramTabTest.moc"
