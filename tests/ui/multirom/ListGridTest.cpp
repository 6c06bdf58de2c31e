// The MultiROM grid's rules as the user meets them: drops from the library and within the list,
// files from the desktop, the Delete key, double clicks and the context menu.
#include "TabComposer.h"
#include "ui/multirom/RowDragMime.h"
#include "ui/multirom/RowDragStarter.h"

#include <QAction>
#include <QDataStream>
#include <QDrag>
#include <QHeaderView>
#include <QMenu>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QtTest>
#include <memory>
#include <optional>

using namespace talvik;
using namespace talvik::ui::multirom;
using talvik::library::Column;
using talvik::ui::multirom::test::TabComposer;

namespace {

// Five library games "G1".."G5" of 1..5 units, the first four in the list, plus "EXTRA".
struct FiveGames {
    // Library rows 1 to 5, all the "G" games, go in the list; "EXTRA" is library row 6 and stays
    // out, ready to be dropped. The rising unit counts give each game its own size, which lets a
    // test see whether sizes move with their titles.
    FiveGames() {
        for (int i = 1; i <= 5; ++i) composer.addLibraryGame(QStringLiteral("G%1").arg(i), i);
        extra = composer.addLibraryGame(QStringLiteral("EXTRA"), 1);
        composer.fillList(5);
        composer.window.show();
    }
    TabComposer composer;
    int extra = 0;
};

// List rows count from 1 and model rows from 0, hence the subtraction. The point is in viewport
// coordinates, so events made from it belong to the viewport.
QPoint centreOfRow(const QTableView& view, int listRow, int column = 0) {
    return view.visualRect(view.model()->index(listRow - 1, column)).center();
}

// Takes ownership of the mime data and frees it on return; sendEvent() handles both events before
// that. The enter event goes first, as in a real drag, but the drop is sent even if the enter was
// refused, so the drop handler must do its own checking.
void dropOn(QWidget* target, const QPoint& pos, QMimeData* mime) {
    std::unique_ptr<QMimeData> owned(mime);
    QDragEnterEvent enter(pos, Qt::CopyAction | Qt::MoveAction, owned.get(), Qt::LeftButton,
                          Qt::NoModifier);
    QCoreApplication::sendEvent(target, &enter);
    QDropEvent drop(QPointF(pos), Qt::CopyAction | Qt::MoveAction, owned.get(), Qt::LeftButton,
                    Qt::NoModifier);
    QCoreApplication::sendEvent(target, &drop);
}

// The caller owns the result; the tests hand it straight to dropOn(), which deletes it.
QMimeData* libraryRows(std::vector<int> selected, int current) {
    return MakeLibraryRowsMime(LibraryRowsDrag{std::move(selected), current});
}

// Table rows count from 1 but the returned list from 0, so the size of row 2 is at index 1.
QStringList sizesOf(const library::RomTable& table) {
    QStringList sizes;
    for (int row = 1; row <= table.count(); ++row) sizes << table.lists().SizeBytes[row];
    return sizes;
}

// Sends a move with no button held, which is a hover and not the start of a drag.
void moveMouseTo(QWidget* viewport, const QPoint& pos) {
    QMouseEvent move(QEvent::MouseMove, QPointF(pos), viewport->mapToGlobal(QPointF(pos)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &move);
}

void doubleClickAt(QWidget* viewport, const QPoint& pos) {
    QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(pos),
                      viewport->mapToGlobal(QPointF(pos)), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &click);
}

// Runs one drag gesture on `view`: press at `from`, move down by `distance`, release. Returns
// the mime formats and the list row or library rows of the drag that started, if one did; the
// drag is cancelled with Escape.
struct StartedDrag {
    // Each member is filled only if the drag's mime data could be read as that kind, so a test can
    // check that one kind is present and the other absent.
    std::optional<int> listRow;
    std::optional<LibraryRowsDrag> libraryRows;
};
// A running drag blocks inside the mouse move below, so it can only be examined from an event loop
// the drag itself runs. The timer is therefore set before the gesture. It finds the drag as a
// child of the view, copies what it needs and ends it. The result is empty if no drag started.
std::optional<StartedDrag> dragOut(QTableView* view, const QPoint& from, int distance) {
    std::optional<StartedDrag> started;
    QTimer::singleShot(0, view, [view, &started] {
        auto* drag = view->findChild<QDrag*>();
        if (!drag || !drag->mimeData()) return;
        // The data is copied out before Escape is sent, because the drag and its mime data need
        // not outlive the cancelled gesture.
        started =
            StartedDrag{ReadListRowMime(*drag->mimeData()), ReadLibraryRowsMime(*drag->mimeData())};
        QTest::keyClick(view, Qt::Key_Escape);
    });
    QWidget* viewport = view->viewport();
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, from);
    const QPoint to = from + QPoint(0, distance);
    // The button field is empty because nothing changes state in a move, while the held buttons
    // must include the left one for this to count as dragging.
    QMouseEvent move(QEvent::MouseMove, QPointF(to), viewport->mapToGlobal(QPointF(to)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &move);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, to);
    // Without a drag the timer has not fired yet. It must do so here, since it holds a reference
    // to the local variable "started".
    QCoreApplication::processEvents();
    return started;
}

}  // namespace

class ListGridTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A drop on an entry puts the new one directly below it, so a drop on entry 3 lands in row 4.
    // The header and the free area below the rows both mean the end of the list.
    void oneLibraryRowLandsBelowTheEntryDroppedOn_data() {
        QTest::addColumn<int>("target");  // list row under the drop; 0 header, -1 below
        QTest::addColumn<QStringList>("expected");
        const QStringList appended{"G1", "G2", "G3", "G4", "G5", "EXTRA"};
        QTest::newRow("on entry 3") << 3 << QStringList{"G1", "G2", "G3", "EXTRA", "G4", "G5"};
        QTest::newRow("on entry 1") << 1 << QStringList{"G1", "EXTRA", "G2", "G3", "G4", "G5"};
        QTest::newRow("on the last entry") << 5 << appended;
        QTest::newRow("on the header") << 0 << appended;
        QTest::newRow("below the last entry") << -1 << appended;
    }
    void oneLibraryRowLandsBelowTheEntryDroppedOn() {
        QFETCH(int, target);
        QFETCH(QStringList, expected);
        FiveGames f;
        QTableView* grid = f.composer.grid;
        QWidget* where = grid->viewport();
        QPoint pos;
        if (target == 0) {
            where = grid->horizontalHeader()->viewport();
            pos = QPoint(10, grid->horizontalHeader()->height() / 2);
        } else if (target < 0) {
            // Three pixels above the bottom edge lie below the last row, as the window is tall
            // enough for all five; the targetRowAt() check confirms this.
            pos = QPoint(10, grid->viewport()->height() - 3);
        } else {
            pos = centreOfRow(*grid, target);
        }
        // The header position is in the header's own coordinates and means nothing to
        // targetRowAt(), so that case compares 0 with 0.
        QCOMPARE(target == 0 ? 0 : f.composer.controller->targetRowAt(pos), target);
        dropOn(where, pos, libraryRows({f.extra}, f.extra));
        QCOMPARE(f.composer.titles(), expected);
        // indexOf() counts from 0 and list rows from 1: dropped on entry 3, "EXTRA" is at index 3
        // and so in row 4. The list's selection and the view's current row must both follow it
        // there.
        const int landed = static_cast<int>(expected.indexOf(QStringLiteral("EXTRA"))) + 1;
        QCOMPARE(f.composer.list.selectedRow(), landed);
        QCOMPARE(grid->currentIndex().row() + 1, landed);
        QCOMPARE(f.composer.tabCounter->intValue(), 6);
    }

    // Rows 4 and 1 are passed in that order but arrive as "G1", "G4". They also go to the end
    // although the drop is on entry 1, unlike a single row, which lands below its target.
    void severalLibraryRowsAreAppendedInRowOrder() {
        TabComposer c;
        for (int i = 1; i <= 4; ++i) c.addLibraryGame(QStringLiteral("G%1").arg(i), 1);
        c.list.AddFromLibrary(2, true);
        c.list.AddFromLibrary(3, true);
        c.window.show();
        dropOn(c.grid->viewport(), centreOfRow(*c.grid, 1), libraryRows({4, 1}, 4));
        QCOMPARE(c.titles(), (QStringList{"G2", "G3", "G1", "G4"}));
    }

    // Entry 2 dropped on entry 4 ends up in row 4, and entries 3 and 4 each move up by one. The
    // sizes must be shuffled the same way, so old indexes 0, 2, 3, 1, 4 are expected.
    void anEntryDraggedWithinTheListTakesItsListsAlong() {
        FiveGames f;
        TabComposer& c = f.composer;
        const QStringList sizesBefore = sizesOf(c.entries);
        dropOn(c.grid->viewport(), centreOfRow(*c.grid, 4), MakeListRowMime(2));
        QCOMPARE(c.titles(), (QStringList{"G1", "G3", "G4", "G2", "G5"}));
        QCOMPARE(sizesOf(c.entries), (QStringList{sizesBefore[0], sizesBefore[2], sizesBefore[3],
                                                  sizesBefore[1], sizesBefore[4]}));
        QCOMPARE(c.list.selectedRow(), 4);
    }

    // A list row travels as the process id, a space and the row number. Entries made with the own
    // id therefore test the target, and the one with a different id tests that a row number from
    // another process is ignored.
    void dropsThatCannotAddOrMoveAnythingChangeNothing_data() {
        QTest::addColumn<QString>("mimeType");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<int>("target");
        const QByteArray ownPid = QByteArray::number(QCoreApplication::applicationPid());
        const QString list = kListRowMimeType;
        QTest::newRow("entry onto itself") << list << ownPid + " 2" << 2;
        QTest::newRow("entry below the last row") << list << ownPid + " 2" << -1;
        QTest::newRow("another program's entry")
            << list << QByteArray::number(QCoreApplication::applicationPid() + 1) + " 2" << 4;
        QTest::newRow("garbled entry") << list << QByteArray("two") << 4;
        // Claims three rows but carries one.
        QByteArray truncated;
        // Row 6 is "EXTRA", which is not listed yet, so accepting the data in spite of its missing
        // rows would show up as a sixth title.
        QDataStream(&truncated, QIODevice::WriteOnly) << qint32(6) << qint32(3) << qint32(6);
        QTest::newRow("truncated library rows") << kLibraryRowsMimeType << truncated << 3;
        QTest::newRow("plain text") << QStringLiteral("text/plain") << QByteArray("G1") << 3;
    }
    void dropsThatCannotAddOrMoveAnythingChangeNothing() {
        QFETCH(QString, mimeType);
        QFETCH(QByteArray, payload);
        QFETCH(int, target);
        FiveGames f;
        TabComposer& c = f.composer;
        auto* mime = new QMimeData;
        mime->setData(mimeType, payload);
        // A target of -1 stands for the free area below the last entry.
        const QPoint pos = target > 0 ? centreOfRow(*c.grid, target)
                                      : QPoint(10, c.grid->viewport()->height() - 3);
        dropOn(c.grid->viewport(), pos, mime);
        QCOMPARE(c.titles(), (QStringList{"G1", "G2", "G3", "G4", "G5"}));
    }

    // Each drop goes to a different widget, because the strip's children must accept drops as well
    // as the strip itself. The refused list row leaves 5 entries; "EXTRA" and "LOOSE" then make 7.
    void theStripTakesLibraryRowsAndFilesButNoListRows() {
        FiveGames f;
        TabComposer& c = f.composer;
        dropOn(c.stripRom, QPoint(5, 5), MakeListRowMime(1));
        QCOMPARE(c.entries.count(), 5);
        dropOn(c.gauge, QPoint(5, 5), libraryRows({f.extra}, f.extra));
        QCOMPARE(c.titles().last(), QStringLiteral("EXTRA"));
        auto* files = new QMimeData;
        // writeGame() only writes the file, so "LOOSE" has no library row when it is dropped.
        files->setUrls({QUrl::fromLocalFile(c.writeGame(QStringLiteral("LOOSE"), 1))});
        dropOn(c.stripCounter, QPoint(5, 5), files);
        QCOMPARE(c.titles().last(), QStringLiteral("LOOSE"));
        QCOMPARE(c.stripCounter->intValue(), 7);
    }

    // The first two files are added in the order given. The web address is not a local file and
    // must be skipped without stopping the others.
    void filesFromTheDesktopAreAddedToTheList() {
        TabComposer c;
        c.window.show();
        auto* files = new QMimeData;
        files->setUrls({QUrl::fromLocalFile(c.writeGame(QStringLiteral("ONE"), 1)),
                        QUrl::fromLocalFile(c.writeGame(QStringLiteral("TWO"), 2)),
                        QUrl(QStringLiteral("https://example.invalid/three.gb"))});
        dropOn(c.grid->viewport(), QPoint(10, 10), files);
        QCOMPARE(c.titles(), (QStringList{"ONE", "TWO"}));
    }

    // The keypad flag only tells which Delete key was pressed, so it counts as plain; Shift, Ctrl
    // and Alt must each leave the list alone.
    void deleteWithoutModifiersRemovesTheSelectedEntry_data() {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QStringList>("expected");
        const QStringList removed{"G1", "G3", "G4", "G5"};
        const QStringList kept{"G1", "G2", "G3", "G4", "G5"};
        QTest::newRow("plain") << int(Qt::NoModifier) << removed;
        QTest::newRow("number block") << int(Qt::KeypadModifier) << removed;
        QTest::newRow("shift") << int(Qt::ShiftModifier) << kept;
        QTest::newRow("ctrl") << int(Qt::ControlModifier) << kept;
        QTest::newRow("alt") << int(Qt::AltModifier) << kept;
    }
    void deleteWithoutModifiersRemovesTheSelectedEntry() {
        QFETCH(int, modifiers);
        QFETCH(QStringList, expected);
        FiveGames f;
        TabComposer& c = f.composer;
        // Selecting through the view must reach the list first, since the key removes the selected
        // entry: index 1 is list row 2, "G2".
        c.grid->setCurrentIndex(c.model->index(1, 0));
        QCOMPARE(c.list.selectedRow(), 2);
        QTest::keyClick(c.grid, Qt::Key_Delete, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(c.titles(), expected);
        QCOMPARE(c.tabCounter->intValue(), static_cast<int>(expected.size()));
    }

    // No row is selected by hand here, so the key relies on the selection left by adding the game.
    void deletingTheOnlyEntryLeavesAnEmptyList() {
        TabComposer c;
        c.addLibraryGame(QStringLiteral("ONLY"), 1);
        c.fillList(1);
        c.window.show();
        QTest::keyClick(c.grid, Qt::Key_Delete);
        QCOMPARE(c.entries.count(), 0);
        QCOMPARE(c.model->rowCount(), 0);
        QVERIFY(c.libraryRows.listEntry(1).inMultiRom.isEmpty());
        // An empty list still accounts for one unit: 32768 bytes are 262144 bits, or 0.25 Mbit.
        QCOMPARE(c.tabRom->text(), QStringLiteral("ROM: 0.25 Mbit used."));
    }

    void aDoubleClickActsWhereTheMouseWasLastSeen() {
        FiveGames f;
        TabComposer& c = f.composer;
        // "No" is written into both tables by hand so that the double click has a value to switch
        // in each.
        c.libraryRows.setCell(3, Column::Share, QStringLiteral("No"));
        c.entries.setCell(3, Column::Share, QStringLiteral("No"));
        QWidget* viewport = c.grid->viewport();
        const int shareColumn = library::positionOf(c.rowOrder, Column::Share);
        // The click reports row 1; the mouse was last seen over row 3's "Share" cell.
        moveMouseTo(viewport, centreOfRow(*c.grid, 3, shareColumn));
        doubleClickAt(viewport, centreOfRow(*c.grid, 1));
        QCOMPARE(c.entries.cell(3, Column::Share), QStringLiteral("Yes"));
        QCOMPARE(c.libraryRows.cell(3, Column::Share), QStringLiteral("Yes"));
        QCOMPARE(c.entries.count(), 5);
        QVERIFY(c.shareWarning->isVisible());
        // Hidden by hand so that the window does not stay up during the remaining steps.
        c.shareWarning->hide();

        // Outside the "Share" column a double click removes the entry, here "G4".
        moveMouseTo(viewport, centreOfRow(*c.grid, 4, 0));
        doubleClickAt(viewport, centreOfRow(*c.grid, 4, 0));
        QCOMPARE(c.titles(), (QStringList{"G1", "G2", "G3", "G5"}));

        // With the mouse below the last row there is no entry to act on, so the count stays at 4.
        moveMouseTo(viewport, QPoint(10, viewport->height() - 3));
        doubleClickAt(viewport, QPoint(10, viewport->height() - 3));
        QCOMPARE(c.entries.count(), 4);
    }

    // Checks both directions: a click in the view sets the list's selection, and a selection made
    // in the list moves the view's current row. Clearing the list must reset both, and 0 is the
    // list's value for no selection.
    void theViewAndTheListAgreeOnTheSelectedEntry() {
        FiveGames f;
        TabComposer& c = f.composer;
        QTest::mouseClick(c.grid->viewport(), Qt::LeftButton, Qt::NoModifier,
                          centreOfRow(*c.grid, 2));
        QCOMPARE(c.list.selectedRow(), 2);
        c.list.setSelectedRow(4);
        QCOMPARE(c.grid->currentIndex().row(), 3);
        c.list.ClearMultiRomList();
        QVERIFY(!c.grid->currentIndex().isValid());
        QCOMPARE(c.list.selectedRow(), 0);
    }

    // One pixel of movement is still a click. Four pixels past Qt's own threshold start a drag,
    // which must carry list row 3 and no library rows.
    void draggingStartsPastTheDragDistanceFromARow() {
        FiveGames f;
        TabComposer& c = f.composer;
        const QPoint row3 = centreOfRow(*c.grid, 3);
        QVERIFY(!dragOut(c.grid, row3, 1));
        const std::optional<StartedDrag> fromList =
            dragOut(c.grid, row3, QApplication::startDragDistance() + 4);
        QVERIFY(fromList);
        QCOMPARE(fromList->listRow, std::optional<int>(3));
        QVERIFY(!fromList->libraryRows);
        // A press below the last entry has no row to carry, so even 30 pixels start nothing.
        QVERIFY(!dragOut(c.grid, QPoint(10, c.grid->viewport()->height() - 3), 30));
        QCOMPARE(c.entries.count(), 5);
    }

    void aLibraryDragCarriesItsSelectedRowsAndCurrentRow() {
        FiveGames f;
        TabComposer& c = f.composer;
        QTableView library;
        ui::library::RomGridModel model(c.libraryRows, c.rowOrder);
        library.setModel(&model);
        library.setSelectionBehavior(QAbstractItemView::SelectRows);
        library.setSelectionMode(QAbstractItemView::ExtendedSelection);
        library.resize(600, 400);
        library.show();
        // The function builds the mime data from the view's selection, so the same starter class
        // serves the library as well as the list.
        new RowDragStarter(&library,
                           [&library] { return RowDragStarter::LibrarySelection(library); });
        // Library row 5 is selected before row 2, yet the drag must report them in ascending
        // order.
        library.selectionModel()->select(model.index(4, 0),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
        library.selectionModel()->select(model.index(1, 0),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);
        // NoUpdate moves the current row without touching the two selected rows.
        library.selectionModel()->setCurrentIndex(model.index(1, 0), QItemSelectionModel::NoUpdate);
        // LibrarySelection() hands over ownership of the mime data, so the temporary unique_ptr
        // frees it once it has been read.
        const std::optional<LibraryRowsDrag> rows = ReadLibraryRowsMime(
            *std::unique_ptr<QMimeData>(RowDragStarter::LibrarySelection(library)));
        QVERIFY(rows);
        QCOMPARE(rows->selected, (std::vector<int>{2, 5}));
        QCOMPARE(rows->current, 2);

        // Grabbing one of the selected rows drags them all.
        const std::optional<StartedDrag> started =
            dragOut(&library, library.visualRect(model.index(4, 0)).center(), 30);
        QVERIFY(started && started->libraryRows);
        QCOMPARE(started->libraryRows->selected, (std::vector<int>{2, 5}));
        // The press makes the grabbed row current, so this is now 5 while both rows stay selected.
        QCOMPARE(started->libraryRows->current, 5);
    }

    // The right click must select the entry under it before the menu is used, as "Remove ROM"
    // works on the selected entry. Triggering the actions directly then tests their connections
    // without needing clicks in the menu.
    void theContextMenuRemovesAndClearsThroughTheList() {
        FiveGames f;
        TabComposer& c = f.composer;
        QMenu menu;
        auto* remove = menu.addAction(QStringLiteral("Remove ROM"));
        remove->setObjectName(QStringLiteral("RemoveRomAction"));
        auto* clear = menu.addAction(QStringLiteral("Clear List"));
        clear->setObjectName(QStringLiteral("ClearListAction"));
        c.controller->setContextMenu(menu, *remove, *clear);

        QTest::mousePress(c.grid->viewport(), Qt::RightButton, Qt::NoModifier,
                          centreOfRow(*c.grid, 3));
        // QTRY_VERIFY keeps the event loop running while it waits, so the menu may open after the
        // press has returned.
        QTRY_VERIFY(menu.isVisible());
        QCOMPARE(c.list.selectedRow(), 3);
        menu.hide();
        remove->trigger();
        QCOMPARE(c.titles(), (QStringList{"G1", "G2", "G4", "G5"}));
        clear->trigger();
        QCOMPARE(c.entries.count(), 0);
        QCOMPARE(c.tabCounter->intValue(), 0);
    }
};

QTEST_MAIN(ListGridTest)
#include "ListGridTest.moc"
