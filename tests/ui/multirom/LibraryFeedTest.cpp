// The library grid feeding the list: double clicks where the mouse was last seen, the Shift/Ctrl
// rule, and the two "Add file to MultiROM" items.
#include "TabComposer.h"
#include "ui/multirom/LibraryFeedController.h"

#include <QAction>
#include <QMenu>
#include <QtTest>

using namespace talvik;
using namespace talvik::ui::multirom;
using talvik::library::Column;
using talvik::ui::multirom::test::TabComposer;

namespace {

// The composer plus a library grid over its library rows: "A" (1 unit, 8 KB SRAM, "No"),
// "B" (1 unit), and "FILLED" (4 units of which stripping keeps one).
struct LibraryGrid {
    // Games added in this order become library rows 1, 2 and 3, and the tests name them by these
    // numbers. The view is shown at the end so that visualRect() gives real cell positions.
    LibraryGrid() : model(c.libraryRows, c.rowOrder) {
        c.addLibraryGame(QStringLiteral("A"), 1, 0x02);
        c.addLibraryGame(QStringLiteral("B"), 1);
        c.addLibraryGame(QStringLiteral("FILLED"), 4, 0, false);
        view.setModel(&model);
        view.setSelectionBehavior(QAbstractItemView::SelectRows);
        view.setSelectionMode(QAbstractItemView::ExtendedSelection);
        view.resize(700, 300);
        feed = new LibraryFeedController(c.list, &view, c.rowOrder);
        view.show();
    }
    // Takes a library row counted from 1, while model indexes count from 0, so row 2 reads index
    // 1. The column goes through rowOrder because its place in the grid depends on that order.
    QPoint cellCentre(int row, Column column) const {
        return view.visualRect(model.index(row - 1, library::positionOf(c.rowOrder, column)))
            .center();
    }
    // Sends the move straight to the viewport, so the real pointer plays no part. The modifiers
    // travel with this event.
    void moveTo(const QPoint& pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QMouseEvent move(QEvent::MouseMove, QPointF(pos),
                         view.viewport()->mapToGlobal(QPointF(pos)), Qt::NoButton, Qt::NoButton,
                         modifiers);
        QCoreApplication::sendEvent(view.viewport(), &move);
    }
    // The click itself carries no modifiers, so a test of Shift or Ctrl can set them only through
    // moveTo().
    void doubleClick(const QPoint& pos) {
        QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(pos),
                          view.viewport()->mapToGlobal(QPointF(pos)), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view.viewport(), &click);
    }

    // Members are destroyed in reverse order: the view goes before the model it shows, and the
    // model before the composer whose rows it was built on.
    TabComposer c;
    ui::library::RomGridModel model;
    QTableView view;
    LibraryFeedController* feed = nullptr;
};

}  // namespace

class LibraryFeedTest final : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The mouse is last seen over row 2 but the click reports row 1. Only "B" in the list shows
    // that the click's own position is not used.
    void aDoubleClickAddsTheRowUnderTheLastMousePosition() {
        LibraryGrid g;
        g.moveTo(g.cellCentre(2, Column::Title));
        g.doubleClick(g.cellCentre(1, Column::Title));
        QCOMPARE(g.c.titles(), QStringList{"B"});
        QCOMPARE(g.c.libraryRows.listEntry(2).inMultiRom, QStringLiteral("1"));
        QCOMPARE(g.c.tabCounter->intValue(), 1);
    }

    // The modifiers are held as plain ints in the data table and turned back into
    // Qt::KeyboardModifiers in the test.
    void aDoubleClickAfterMovingWithShiftOrCtrlAddsNothing_data() {
        QTest::addColumn<int>("modifiers");
        QTest::newRow("shift") << int(Qt::ShiftModifier);
        QTest::newRow("ctrl") << int(Qt::ControlModifier);
    }
    void aDoubleClickAfterMovingWithShiftOrCtrlAddsNothing() {
        QFETCH(int, modifiers);
        LibraryGrid g;
        g.moveTo(g.cellCentre(1, Column::Title), Qt::KeyboardModifiers(modifiers));
        g.doubleClick(g.cellCentre(1, Column::Title));
        QCOMPARE(g.c.entries.count(), 0);
    }

    // Both games are already listed, so the count must stay at 2. Row 2 is selected first,
    // otherwise the final selection of row 1 would prove nothing.
    void aDoubleClickOnAnAddedGameSelectsItsEntry() {
        LibraryGrid g;
        g.c.fillList(2);
        g.c.list.setSelectedRow(2);
        g.moveTo(g.cellCentre(1, Column::File));
        g.doubleClick(g.cellCentre(1, Column::File));
        QCOMPARE(g.c.entries.count(), 2);
        QCOMPARE(g.c.list.selectedRow(), 1);
        QCOMPARE(g.c.grid->currentIndex().row(), 0);
    }

    // Row 1 is the game with save RAM, so its cell starts at "No". The new value must reach the
    // library and the list alike, and the warning appears because the test leaves ShareWarning at
    // its default.
    void aDoubleClickOnShareSwitchesItAndWarns() {
        LibraryGrid g;
        g.c.fillList(1);
        QCOMPARE(g.c.libraryRows.cell(1, Column::Share), QStringLiteral("No"));
        g.moveTo(g.cellCentre(1, Column::Share));
        g.doubleClick(g.cellCentre(1, Column::Share));
        QCOMPARE(g.c.libraryRows.cell(1, Column::Share), QStringLiteral("Yes"));
        QCOMPARE(g.c.entries.cell(1, Column::Share), QStringLiteral("Yes"));
        QVERIFY(g.c.shareWarning->isVisible());
    }

    // "FILLED" has 4 units of 32768 bytes, 131072 in full; stripping leaves one unit, 32768.
    void theMenuAddsTheFirstSelectedRowWithOrWithoutStripping_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("sizeBytes");
        QTest::newRow("stripped") << "AddToMultiRomAction"
                                  << "32768";
        QTest::newRow("full length") << "AddToMultiRomUnstrippedAction"
                                     << "131072";
    }
    void theMenuAddsTheFirstSelectedRowWithOrWithoutStripping() {
        QFETCH(QString, action);
        QFETCH(QString, sizeBytes);
        LibraryGrid g;
        QMenu menu;
        QAction* add = menu.addAction(QStringLiteral("Add file to MultiROM"));
        // The object names let the data rows pick an action by text through findChild().
        add->setObjectName(QStringLiteral("AddToMultiRomAction"));
        QAction* addUnstripped =
            menu.addAction(QStringLiteral("Add file to MultiROM without stripping"));
        addUnstripped->setObjectName(QStringLiteral("AddToMultiRomUnstrippedAction"));
        g.feed->connectMenu(*add, *addUnstripped);
        const auto rows = QItemSelectionModel::Select | QItemSelectionModel::Rows;
        // Library row 3 becomes current and selected first, then row 2 is selected as well. Adding
        // "B" shows that the topmost selected row counts, not the current one or the one selected
        // first.
        g.view.selectionModel()->setCurrentIndex(g.model.index(2, 0), rows);
        g.view.selectionModel()->select(g.model.index(1, 0), rows);
        menu.findChild<QAction*>(action)->trigger();
        QCOMPARE(g.c.titles(), QStringList{"B"});

        g.view.selectionModel()->clearSelection();
        g.view.selectionModel()->select(g.model.index(2, 0), rows);
        menu.findChild<QAction*>(action)->trigger();
        QCOMPARE(g.c.titles(), (QStringList{"B", "FILLED"}));
        // The size must agree in both tables: "FILLED" is row 2 of the list but row 3 of the
        // library.
        QCOMPARE(g.c.entries.lists().SizeBytes[2], sizeBytes);
        QCOMPARE(g.c.libraryRows.lists().SizeBytes[3], sizeBytes);

        // clearSelection() leaves the current index on row 3, so the action runs with a current
        // row but no selected one.
        g.view.selectionModel()->clearSelection();
        menu.findChild<QAction*>(action)->trigger();
        QCOMPARE(g.c.entries.count(), 2);
    }
};

QTEST_MAIN(LibraryFeedTest)
#include "LibraryFeedTest.moc"
