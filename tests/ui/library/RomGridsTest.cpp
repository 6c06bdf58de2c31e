// The two ROM grids over one library state: column moves, hiding, width sync, header-click sort
// and the highlight of rows whose game is in the MultiROM list.
#include "app/DisplayColours.h"
#include "app/EventPump.h"
#include "app/Log.h"
#include "app/TickSource.h"
#include "library/LibraryScan.h"
#include "library/LibraryState.h"
#include "palette/PaletteDatabase.h"
#include "support/TestSupport.h"
#include "ui/library/AutostripIdleDriver.h"
#include "ui/library/FileColumnDelegate.h"
#include "ui/library/GridScanHooks.h"
#include "ui/library/HighlightDelegate.h"
#include "ui/library/RomGridColumns.h"
#include "ui/library/RomGridModel.h"

#include <QAction>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <memory>

using namespace talvik;
using namespace talvik::library;
using talvik::ui::library::RomGridColumns;
using talvik::ui::library::RomGridModel;

namespace {

// One game as the tables hold it: every value is text, including the numbers. mbit and sizeBytes
// give the same size in two units, so 16 MBit goes with 2097152 bytes.
struct RowSpec {
    const char* title;
    const char* mbit;
    const char* sizeBytes;
    const char* sram;
};

// The sizes are chosen so that text order and number order disagree.
constexpr RowSpec kRows[] = {
    {"Zelda", "16", "2097152", "64"},
    {"alpha", "2", "262144", "0"},
    {"Beta", "4", "524288", "1024"},
    {"gamma", "8", "1048576", "256"},
};

// Appends the four games of kRows. The prefix tells the two tables apart in the "File" column, as
// in "/lib/Zelda.gb" and "/multi/Zelda.gb"; all other filled cells are the same in both. The byte
// and kbit figures go into the list entry as well as the visible cells.
void fill(RomTable& table, const char* filePrefix) {
    for (const RowSpec& spec : kRows) {
        RowCells cells;
        cells[columnIndex(Column::Title)] = QString::fromLatin1(spec.title);
        cells[columnIndex(Column::File)] =
            QString::fromLatin1(filePrefix) + QString::fromLatin1(spec.title) + ".gb";
        cells[columnIndex(Column::Crc)] = QStringLiteral("CRC_") + QString::fromLatin1(spec.title);
        cells[columnIndex(Column::MBit)] = QString::fromLatin1(spec.mbit);
        cells[columnIndex(Column::Sram)] = QString::fromLatin1(spec.sram);
        RowListEntry entry;
        entry.sizeBytes = QString::fromLatin1(spec.sizeBytes);
        entry.sramKbit = QString::fromLatin1(spec.sram);
        QVERIFY(table.appendRow(cells, entry));
    }
}

// Asks the model rather than the header, so a moved column shows up here only if the model's own
// column order has changed.
QStringList headerTexts(const QTableView& view) {
    QStringList texts;
    for (int section = 0; section < view.model()->columnCount(); ++section)
        texts.append(view.model()->headerData(section, Qt::Horizontal).toString());
    return texts;
}

QStringList columnTexts(const QTableView& view, int column) {
    QStringList texts;
    for (int row = 0; row < view.model()->rowCount(); ++row)
        texts.append(view.model()->index(row, column).data().toString());
    return texts;
}

// A hidden section counts as 0, the value that the stored widths use for a hidden column too.
QList<int> sectionWidths(const QTableView& view) {
    QList<int> widths;
    const QHeaderView* header = view.horizontalHeader();
    for (int section = 0; section < header->count(); ++section)
        widths.append(header->isSectionHidden(section) ? 0 : header->sectionSize(section));
    return widths;
}

// The position is relative to the header's viewport and takes scrolling into account, so mouse
// events have to be sent to that viewport. With the default widths, section 2 starts at 122 + 183
// = 305 and is 43 wide, which puts its centre at x = 326.
QPoint sectionCentre(const QHeaderView& header, int section) {
    return {header.sectionViewportPosition(section) + header.sectionSize(section) / 2,
            header.height() / 2};
}

// Sent straight to the widget: QTest's own move goes through the cursor, to whichever window is
// on top.
void moveMouse(QWidget* widget, QPoint pos) {
    QMouseEvent move(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
}

// As moveMouse(), but with the left button held. A move has no button that caused it, so that
// argument stays NoButton and only the set of held buttons names the left one.
void dragMouse(QWidget* widget, QPoint pos) {
    QMouseEvent move(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &move);
}

// Finds a menu entry by its exact text and gives null when there is none. The tests trigger the
// result directly, so their texts have to match the menu's.
QAction* action(const RomGridColumns& columns, RomGrid grid, const QString& text) {
    for (QAction* candidate : columns.columnActions(grid))
        if (candidate->text() == text) return candidate;
    return nullptr;
}

// Notes how the grids stand whenever the scan lets events run, that is in the middle of it.
class GridWatchingPump final : public EventPump {
public:
    explicit GridWatchingPump(const QTableView& library, const QTableView& multiRom)
        : m_library(library), m_multiRom(multiRom) {}
    // Only takes notes and lets no event run, so each entry is the state the scan itself has set
    // at that point.
    void pumpEvents() override {
        libraryEnabled.append(m_library.isEnabled());
        multiRomMovable.append(m_multiRom.horizontalHeader()->sectionsMovable());
        // True for any policy other than "always off", so a frozen grid has to note false.
        horizontalBars.append(m_library.horizontalScrollBarPolicy() != Qt::ScrollBarAlwaysOff);
    }
    QList<bool> libraryEnabled, multiRomMovable, horizontalBars;

private:
    const QTableView& m_library;
    const QTableView& m_multiRom;
};

// In the order Title, File, CRC, CC, CGB, SGB, MBit, SRAM, Share. They add up to 593, which leaves
// 18 of the 611 pixels that init() gives each view.
const QList<int> kDefaultsAt611{122, 183, 43, 24, 37, 37, 37, 55, 55};

}  // namespace

// Each test, and each data row of a test, gets its own pair of tables, models and views, tied
// together by one RomGridColumns. The tests act on one grid through its header, viewport or menu
// actions, then compare both grids and the shared LibraryState.
class RomGridsTest final : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<LibraryState> m_state;
    std::unique_ptr<RomTable> m_multiRom;
    std::unique_ptr<QTableView> m_libraryView;
    std::unique_ptr<QTableView> m_multiRomView;
    std::unique_ptr<RomGridModel> m_libraryModel;
    std::unique_ptr<RomGridModel> m_multiRomModel;
    std::unique_ptr<RomGridColumns> m_columns;

private Q_SLOTS:
    // Builds from the bottom up: tables, models, views, then the column object that refers to all
    // of them. Both models get the rowOrder of the same state, which is why one move can change
    // both grids.
    void init() {
        m_state = std::make_unique<LibraryState>();
        m_multiRom = std::make_unique<RomTable>();
        fill(m_state->rows, "/lib/");
        fill(*m_multiRom, "/multi/");
        m_libraryModel = std::make_unique<RomGridModel>(m_state->rows, m_state->rowOrder);
        m_multiRomModel = std::make_unique<RomGridModel>(*m_multiRom, m_state->rowOrder);
        m_libraryView = std::make_unique<QTableView>();
        m_multiRomView = std::make_unique<QTableView>();
        m_libraryView->setModel(m_libraryModel.get());
        m_multiRomView->setModel(m_multiRomModel.get());
        // The expected default widths hold for this width only. It is set before
        // restoreDefaultWidths(), which works them out from the library grid.
        m_libraryView->resize(611, 300);
        m_multiRomView->resize(611, 300);
        m_columns = std::make_unique<RomGridColumns>(*m_state, *m_libraryView, *m_libraryModel,
                                                     *m_multiRomView, *m_multiRomModel);
        m_columns->restoreDefaultWidths();
        m_libraryView->show();
        m_multiRomView->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_libraryView.get()));
    }

    // Takes things down in the opposite direction: the column object lets go of the views and
    // models first, the views go before their models, and the tables that the models refer to go
    // last.
    void cleanup() {
        m_columns.reset();
        m_libraryView.reset();
        m_multiRomView.reset();
        m_libraryModel.reset();
        m_multiRomModel.reset();
        m_multiRom.reset();
        m_state.reset();
    }

    void defaultWidthsComeFromTheLibraryGridsWidth() {
        QCOMPARE(sectionWidths(*m_libraryView), kDefaultsAt611);
        QCOMPARE(sectionWidths(*m_multiRomView), kDefaultsAt611);
    }

    void movingAColumnInEitherGridMovesItInBoth_data() {
        QTest::addColumn<bool>("dragInLibrary");
        QTest::newRow("library grid") << true;
        QTest::newRow("MultiROM grid") << false;
    }

    void movingAColumnInEitherGridMovesItInBoth() {
        QFETCH(bool, dragInLibrary);
        QTableView& dragged = dragInLibrary ? *m_libraryView : *m_multiRomView;
        QTableView& other = dragInLibrary ? *m_multiRomView : *m_libraryView;
        // Column 0 is "Title" at this point, so this records the order of the rows for the check
        // after the move.
        const QStringList rowsBefore = columnTexts(*m_libraryView, 0);
        // Declares "Title" the sort column without sorting anything. After the move it stands at
        // index 1, and the sort position has to have gone along.
        m_state->sort.position = 0;
        dragged.setSelectionBehavior(QAbstractItemView::SelectRows);
        dragged.setSelectionMode(QAbstractItemView::ExtendedSelection);
        // Makes row 2, column 5 the current cell with its row selected, then adds row 0 through
        // select(), which leaves the current cell where it is. The move must keep both rows while
        // it changes the current column.
        dragged.selectionModel()->setCurrentIndex(
            dragged.model()->index(2, 5), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        dragged.selectionModel()->select(dragged.model()->index(0, 0),
                                         QItemSelectionModel::Select | QItemSelectionModel::Rows);

        // "CRC" dragged by its header onto "Title".
        QHeaderView* header = dragged.horizontalHeader();
        // The first move, 20 pixels to the left, is meant to get past the distance at which a
        // press becomes a drag. The next two, at 30 and 10, lie in the left half of the 122 pixel
        // wide "Title" section, so "CRC" lands in front of it.
        QTest::mousePress(header->viewport(), Qt::LeftButton, {}, sectionCentre(*header, 2));
        for (int x : {sectionCentre(*header, 2).x() - 20, 30, 10})
            dragMouse(header->viewport(), QPoint(x, header->height() / 2));
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {},
                            QPoint(10, header->height() / 2));

        const QStringList expectedHeader{"CRC", "Title", "File", "CC",   "CGB",
                                         "SGB", "MBit",  "SRAM", "Share"};
        QCOMPARE(headerTexts(*m_libraryView), expectedHeader);
        QCOMPARE(headerTexts(*m_multiRomView), expectedHeader);
        // The cells travel with their titles, and the rows keep their order.
        QCOMPARE(columnTexts(*m_libraryView, 0).first(), QStringLiteral("CRC_Zelda"));
        QCOMPARE(columnTexts(*m_multiRomView, 0).first(), QStringLiteral("CRC_Zelda"));
        // "Title" has moved from index 0 to 1, and its texts must read as they did before the
        // drag.
        QCOMPARE(columnTexts(*m_libraryView, 1), rowsBefore);
        // The current cell went to the first column; the selection is still the user's.
        QCOMPARE(dragged.currentIndex(), dragged.model()->index(2, 0));
        QCOMPARE(dragged.selectionModel()->selectedRows().size(), 2);
        // The sort column followed "Title" without sorting again.
        QCOMPARE(m_state->sort.position, 1);
        // The view's sections stay in model order: position n is section n.
        for (int section = 0; section < kColumnCount; ++section)
            QCOMPARE(dragged.horizontalHeader()->visualIndex(section), section);
        // The width moved with the column in the dragged grid, and the release that ended the
        // drag aligned the other grid.
        QCOMPARE(sectionWidths(dragged).mid(0, 3), (QList<int>{43, 122, 183}));
        QCOMPARE(sectionWidths(other), sectionWidths(dragged));
    }

    void aMovedColumnScrollsTheGridBackToItsLeftEdge() {
        // Widening the last column from 55 to 400 brings the total from 593 to 938 pixels, more
        // than the view can show, so that there is something to scroll.
        m_libraryView->horizontalHeader()->resizeSection(8, 400);
        // Lets the view work out its scroll range again before the maximum is read.
        QCoreApplication::processEvents();
        QScrollBar* bar = m_libraryView->horizontalScrollBar();
        bar->setValue(bar->maximum());
        QVERIFY(bar->value() > 0);
        // Moves "CGB" from index 4 to 6 through the header itself, with no mouse involved. The
        // library grid has to jump back to the left and the MultiROM grid has to take over the new
        // order.
        m_libraryView->horizontalHeader()->moveSection(4, 6);
        QCOMPARE(bar->value(), 0);
        QCOMPARE(headerTexts(*m_multiRomView).at(6), QStringLiteral("CGB"));
    }

    void resizedWidthReachesTheOtherGridOnMouseRelease() {
        // A resize alone leaves the other grid at its default of 37, even though the header
        // reports each step of it. Only the release of the button aligns the two.
        m_multiRomView->horizontalHeader()->resizeSection(4, 90);
        QCOMPARE(sectionWidths(*m_libraryView).at(4), 37);
        // The release is over column 0 while column 4 was resized, so the alignment cannot depend
        // on the column under the mouse.
        QTest::mouseRelease(m_multiRomView->horizontalHeader()->viewport(), Qt::LeftButton, {},
                            QPoint(5, 5));
        QCOMPARE(sectionWidths(*m_libraryView).at(4), 90);
        QCOMPARE(m_state->widths.library[4], 90);
    }

    void hideShowAllAndRestoreDefaults() {
        // The mouse last went over the "File" column of the MultiROM grid.
        const QHeaderView* header = m_multiRomView->horizontalHeader();
        // "File" starts at 122, so x is 132. The hide action has no column of its own: it goes by
        // the column the mouse was last over in that grid.
        moveMouse(m_multiRomView->viewport(), QPoint(header->sectionViewportPosition(1) + 10, 5));
        action(*m_columns, RomGrid::MultiRom, "Hide this column")->trigger();
        QVERIFY(m_libraryView->horizontalHeader()->isSectionHidden(1));
        QVERIFY(m_multiRomView->horizontalHeader()->isSectionHidden(1));
        QCOMPARE(m_state->widths.library[1], 0);

        // A widened column stays as it is; only hidden ones come back.
        m_libraryView->horizontalHeader()->resizeSection(0, 250);
        // "Title" keeps its 250 because it was never hidden, while "File" returns with its default
        // width of 183, its own having been replaced by 0.
        action(*m_columns, RomGrid::Library, "Show all columns")->trigger();
        QCOMPARE(sectionWidths(*m_libraryView).mid(0, 2), (QList<int>{250, 183}));
        QCOMPARE(sectionWidths(*m_multiRomView).at(1), 183);

        // Unlike "Show all columns", this also takes back the user's 250 for "Title".
        action(*m_columns, RomGrid::Library, "Restore default widths")->trigger();
        QCOMPARE(sectionWidths(*m_libraryView), kDefaultsAt611);
        QCOMPARE(sectionWidths(*m_multiRomView), kDefaultsAt611);
    }

    void hideWithTheMouseBeyondTheLastColumnDoesNothing() {
        // With the last column cut from 55 to 20 the sections take 558 pixels, so the right end of
        // the viewport lies beyond them.
        m_libraryView->horizontalHeader()->resizeSection(8, 20);
        // Over a column first: the later position must replace this one.
        moveMouse(m_libraryView->viewport(), QPoint(5, 5));
        moveMouse(m_libraryView->viewport(), QPoint(m_libraryView->viewport()->width() - 2, 5));
        action(*m_columns, RomGrid::Library, "Hide this column")->trigger();
        // Hiding any column, whether the first one passed over or the last one, would show up as a
        // width of 0.
        for (int width : sectionWidths(*m_libraryView)) QVERIFY(width > 0);
    }

    void headerClicksSortTheLibrary_data() {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("clicks");
        QTest::addColumn<QStringList>("titles");
        // The bytes run 262144, 524288, 1048576, 2097152. Sorted as text, the MBit cells would
        // come as "16", "2", "4", "8" and put Zelda first.
        QTest::newRow("MBit by bytes") << 6 << 1 << QStringList{"alpha", "Beta", "gamma", "Zelda"};
        QTest::newRow("MBit again, descending")
            << 6 << 2 << QStringList{"Zelda", "gamma", "Beta", "alpha"};
        // As numbers the sizes run 0, 64, 256, 1024; as text "1024" would come second and "64"
        // last.
        QTest::newRow("SRAM by kbit") << 7 << 1 << QStringList{"alpha", "Zelda", "gamma", "Beta"};
        // Comparing with case would put the capitals first: Beta, Zelda, alpha, gamma.
        QTest::newRow("Title without case")
            << 0 << 1 << QStringList{"alpha", "Beta", "gamma", "Zelda"};
        QTest::newRow("third click ascending again")
            << 0 << 3 << QStringList{"alpha", "Beta", "gamma", "Zelda"};
    }

    void headerClicksSortTheLibrary() {
        QFETCH(int, position);
        QFETCH(int, clicks);
        QFETCH(QStringList, titles);
        // Starts from a column that none of the data rows clicks, so the first click meets a new
        // sort column and sorts ascending instead of turning an existing order round.
        m_state->sort.position = 5;
        m_libraryView->setSelectionBehavior(QAbstractItemView::SelectRows);
        m_libraryView->setSelectionMode(QAbstractItemView::ExtendedSelection);
        // selectRow() makes row 3 the current one; the select() after it adds row 1 and leaves the
        // current row alone. Both facts are checked after the sort.
        m_libraryView->selectRow(3);
        m_libraryView->selectionModel()->select(
            m_libraryModel->index(1, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        QHeaderView* header = m_libraryView->horizontalHeader();
        for (int click = 0; click < clicks; ++click) {
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              sectionCentre(*header, position));
            // Keeps the next click from being taken for a double click.
            QTest::qWait(QApplication::doubleClickInterval() + 20);
        }
        QCOMPARE(columnTexts(*m_libraryView, 0), titles);
        QCOMPARE(m_state->sort.position, position);
        // Sorting leaves the widths alone and the MultiROM list untouched.
        QCOMPARE(sectionWidths(*m_libraryView), kDefaultsAt611);
        QCOMPARE(columnTexts(*m_multiRomView, 0).first(), QStringLiteral("Zelda"));
        // The selection keeps its row numbers, as the rows change under it.
        QList<int> selected;
        for (const QModelIndex& index : m_libraryView->selectionModel()->selectedRows())
            selected.append(index.row());
        // selectedRows() promises no order, so the row numbers are sorted before the comparison.
        std::sort(selected.begin(), selected.end());
        QCOMPARE(selected, (QList<int>{1, 3}));
        QCOMPARE(m_libraryView->currentIndex().row(), 3);
    }

    void aDoubleClickOnTheHeaderSortsOnlyOnce() {
        // Were the second press and release taken for another click, the order would turn to
        // descending: the titles would start with Zelda and the flag below would be set.
        QHeaderView* header = m_libraryView->horizontalHeader();
        const QPoint mbit = sectionCentre(*header, 6);
        // What the system delivers for a double click: a click, then the double click's press
        // and its release.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, mbit);
        QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, mbit);
        QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, mbit);
        QCOMPARE(columnTexts(*m_libraryView, 0), (QStringList{"alpha", "Beta", "gamma", "Zelda"}));
        QVERIFY(!m_state->sort.descending);
    }

    void multiRomHeaderClicksDoNotSort() {
        QHeaderView* header = m_multiRomView->horizontalHeader();
        // Position 6 is "MBit". Had the click sorted either list by size, alpha would stand first
        // in it; both must still begin with Zelda.
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, sectionCentre(*header, 6));
        QCOMPARE(columnTexts(*m_libraryView, 0).first(), QStringLiteral("Zelda"));
        QCOMPARE(columnTexts(*m_multiRomView, 0).first(), QStringLiteral("Zelda"));
    }

    void rowsOfListedGamesAreHighlighted_data() {
        QTest::addColumn<bool>("ready");
        QTest::addColumn<bool>("option");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QRgb>("expected");
        // A listed row is coloured only when start-up is done and the option is on. The last two
        // rows each drop one of these conditions and expect the plain white background.
        QTest::newRow("listed row") << true << true << false << qRgb(0xBF, 0xFF, 0xBF);
        QTest::newRow("listed row selected") << true << true << true << qRgb(0x00, 0x80, 0x00);
        QTest::newRow("option off") << true << false << false << qRgb(0xFF, 0xFF, 0xFF);
        QTest::newRow("start-up not done") << false << true << false << qRgb(0xFF, 0xFF, 0xFF);
    }

    void rowsOfListedGamesAreHighlighted() {
        QFETCH(bool, ready);
        QFETCH(bool, option);
        QFETCH(bool, selected);
        QFETCH(QRgb, expected);
        QPalette palette = m_libraryView->palette();
        // Both base colours are fixed to white, so a row without highlight has a known colour
        // whatever the style or desktop theme.
        palette.setColor(QPalette::Base, Qt::white);
        palette.setColor(QPalette::AlternateBase, Qt::white);
        m_libraryView->setPalette(palette);
        const LibraryState& state = *m_state;
        auto* delegate = new ui::library::HighlightDelegate(
            [&state, ready, option](int row) { return isHighlighted(state, row, ready, option); },
            coloursForDepth(24), m_libraryView.get());
        m_libraryView->setItemDelegate(delegate);
        // Table rows count from 1 and view rows from 0, so row 2 here is the one at index 1 below.
        m_state->rows.setInMultiRom(2, true);
        if (selected) m_libraryView->selectRow(1);

        const QImage image = m_libraryView->viewport()->grab().toImage();
        auto colourAt = [&](int row) {
            const QRect cell = m_libraryView->visualRect(m_libraryModel->index(row, 0));
            // Samples near the right edge of the "Title" cell, where the short titles do not reach
            // and only background is drawn.
            return image.pixelColor(cell.right() - 3, cell.center().y()).rgb();
        };
        QCOMPARE(colourAt(1), expected);
        // The row below is not listed and has to stay white in every case, so the highlight cannot
        // spill over.
        QCOMPARE(colourAt(2), qRgb(0xFF, 0xFF, 0xFF));
    }

    // A path too long for its cell keeps its start and the file's own name; other cells end in
    // "…", and the highlight draws the same shortened text.
    void aPathTooLongForItsCellIsShortenedInTheMiddle() {
        struct Probe final : ui::library::FileColumnDelegate {
            using FileColumnDelegate::FileColumnDelegate;
            using FileColumnDelegate::initStyleOption;
        } probe;
        m_columns->moveColumn(RomGrid::Library, 1, 4);  // "File" now stands at index 4
        const int file = positionOf(m_state->rowOrder, Column::File);
        QCOMPARE(file, 4);
        // Index 0 and index 8 stand for the ordinary columns. "File" is looked up, since the
        // delegate has to follow it to wherever the user has moved it.
        for (const int column : {0, file, 8}) {
            QStyleOptionViewItem option;
            option.initFrom(m_libraryView.get());
            // As the view hands it over: its elide mode, and wrapping as a QTableView wraps.
            option.textElideMode = m_libraryView->textElideMode();
            option.features = QStyleOptionViewItem::WrapText;
            probe.initStyleOption(&option, m_libraryModel->index(1, column));
            QCOMPARE(option.textElideMode, column == file ? Qt::ElideMiddle : Qt::ElideRight);
            // The wrap flag was set above for every column. For "File" it has to be gone again,
            // while the others keep what the view handed over.
            QCOMPARE(option.features.testFlag(QStyleOptionViewItem::WrapText), column != file);
        }

        const QString path =
            QStringLiteral("/a rather long folder name/for all the games/tetris.gb");
        m_state->rows.setCell(1, Column::File, path);
        m_state->rows.setInMultiRom(1, true);
        // Too narrow for the path, which forces the shortening that the picture is compared for.
        m_libraryView->horizontalHeader()->resizeSection(file, 120);
        const DisplayColours colours = coloursForDepth(24);
        m_libraryView->setItemDelegate(new ui::library::HighlightDelegate(
            [](int row) { return row == 1; }, colours, m_libraryView.get()));
        // A selected row would be drawn in other colours than the listedRow background expected
        // below.
        m_libraryView->clearSelection();
        const QRect cell = m_libraryView->visualRect(m_libraryModel->index(0, file));
        const QImage shown = m_libraryView->viewport()->grab(cell).toImage();

        // Draws the cell by hand in the format of the grabbed picture, with the view's own font
        // and text colour, because the comparison at the end is pixel by pixel.
        QImage expected(shown.size(), shown.format());
        expected.fill(ui::library::colourFromBgr(colours.listedRow));
        {
            QPainter painter(&expected);
            painter.setFont(m_libraryView->font());
            painter.setPen(m_libraryView->palette().color(QPalette::Text));
            // The text starts 2 pixels from the left and top edges, and the same rectangle's width
            // decides where it is shortened. Changing the delegate's margins means changing this
            // rectangle too.
            const QRect text(2, 2, cell.width() - 2, cell.height() - 2);
            const QString elided =
                QFontMetrics(m_libraryView->font()).elidedText(path, Qt::ElideMiddle, text.width());
            // Makes sure that the expected text itself keeps the beginning and the file name;
            // otherwise the picture could match for the wrong reason.
            QVERIFY(elided.endsWith(QStringLiteral("tetris.gb")));
            QVERIFY(elided.startsWith(QStringLiteral("/a ")));
            painter.drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, elided);
        }
        QCOMPARE(shown, expected);
    }

    void scanFreezesTheGridsAndEndsWithTheScrollBarOption_data() {
        QTest::addColumn<bool>("horizontalBars");
        QTest::newRow("horizontal bars allowed") << true;
        QTest::newRow("vertical only") << false;
    }

    void scanFreezesTheGridsAndEndsWithTheScrollBarOption() {
        QFETCH(bool, horizontalBars);
        QTemporaryDir roms;
        test::writeFile(roms.filePath("one.gb"), test::makeRom({}));
        m_state->searchDirs.setDirs({roms.path()});
        QTableView sramGrid;
        ui::library::AutostripIdleDriver autostrip(*m_state, [] { return AutostripConditions{}; });
        ui::library::GridScanHooks hooks(*m_columns, *m_libraryModel, sramGrid, autostrip,
                                         [horizontalBars] { return horizontalBars; });
        GridWatchingPump pump(*m_libraryView, *m_multiRomView);
        ManualTickSource ticks;
        Log log(ticks, pump);
        palette::PaletteDatabase palettes;
        LibraryServices services{log, pump, palettes, nullptr, &hooks, QLatin1Char('.')};

        // The four rows from init() are not part of the result: the scan replaces the list with
        // the single ROM of the temporary folder, as the row count below confirms.
        QCOMPARE(ScanSearchDirs(*m_state, false, services), 1);

        // An empty list contains nothing, so the three checks after this one would pass even if
        // the scan had never let events run.
        QVERIFY(!pump.libraryEnabled.isEmpty());
        QVERIFY(!pump.libraryEnabled.contains(true));
        QVERIFY(!pump.multiRomMovable.contains(true));
        QVERIFY(!pump.horizontalBars.contains(true));
        // What was frozen has to be released when the scan ends. The scroll bars do not simply
        // return to their earlier state but follow the option, in the SRAM grid as well.
        QVERIFY(m_libraryView->isEnabled());
        QVERIFY(m_libraryView->updatesEnabled());
        QVERIFY(m_multiRomView->horizontalHeader()->sectionsMovable());
        const Qt::ScrollBarPolicy expected =
            horizontalBars ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff;
        for (const QTableView* grid : {m_libraryView.get(), m_multiRomView.get(), &sramGrid})
            QCOMPARE(grid->horizontalScrollBarPolicy(), expected);
        QCOMPARE(m_libraryModel->rowCount(), 1);
        QCOMPARE(sectionWidths(*m_libraryView), kDefaultsAt611);
    }

    // A view told of each appended row lays itself out again at every event pump; the scan's
    // rows reach it at once when the scan is over.
    void scanTellsTheViewOfItsRowsOnceItIsOver() {
        constexpr int kFiles = 300;
        QTemporaryDir roms;
        for (int i = 0; i < kFiles; ++i) {
            test::RomSpec spec;
            // The seed wraps after 255, so "g256.gb" is made with the same seed as "g0.gb". The
            // expected count of 300 means that such files still get a row each.
            spec.seed = static_cast<quint8>(i);
            test::writeFile(roms.filePath(QStringLiteral("g%1.gb").arg(i)), test::makeRom(spec));
        }
        m_state->searchDirs.setDirs({roms.path()});
        QTableView sramGrid;
        ui::library::AutostripIdleDriver autostrip(*m_state, [] { return AutostripConditions{}; });
        ui::library::GridScanHooks hooks(*m_columns, *m_libraryModel, sramGrid, autostrip,
                                         [] { return false; });
        QList<int> viewRowsAtPumps;
        class RecordingPump final : public EventPump {
        public:
            explicit RecordingPump(std::function<void()> record) : m_record(std::move(record)) {}
            void pumpEvents() override {
                // Notes the count before events run, so each entry is what the view knew when the
                // scan called the pump. The events that follow give the view its chance to lay
                // itself out in the middle of the scan.
                m_record();
                QCoreApplication::processEvents();
            }

        private:
            std::function<void()> m_record;
        } pump([&] { viewRowsAtPumps << m_libraryView->verticalHeader()->count(); });
        ManualTickSource ticks;
        Log log(ticks, pump);
        palette::PaletteDatabase palettes;
        LibraryServices services{log, pump, palettes, nullptr, &hooks, QLatin1Char('.')};
        QSignalSpy inserted(m_libraryModel.get(), &QAbstractItemModel::rowsInserted);

        QCOMPARE(ScanSearchDirs(*m_state, false, services), kFiles);

        // None or all: the view never lays out a scan half done.
        QVERIFY(viewRowsAtPumps.size() > kFiles);
        // The entries of 0 and of 300 together have to make up the whole list; any count in
        // between would mean that the view saw part of the scan. The four rows from init() must
        // not show either.
        QCOMPARE(std::count(viewRowsAtPumps.begin(), viewRowsAtPumps.end(), 0) +
                     std::count(viewRowsAtPumps.begin(), viewRowsAtPumps.end(), kFiles),
                 viewRowsAtPumps.size());
        QVERIFY(viewRowsAtPumps.mid(0, kFiles).count(0) == kFiles);
        // One insertion for all the rows is allowed, and so is none, since a model can also
        // announce them by a reset.
        QVERIFY(inserted.count() <= 1);
        QCOMPARE(m_libraryModel->rowCount(), kFiles);
        QCOMPARE(m_libraryView->verticalHeader()->count(), kFiles);
        QCOMPARE(columnTexts(*m_libraryView, 1).size(), kFiles);
    }

    void heldAppendsAreShownBeforeAnyOtherChange() {
        QSignalSpy inserted(m_libraryModel.get(), &QAbstractItemModel::rowsInserted);
        QSignalSpy changed(m_libraryModel.get(), &QAbstractItemModel::dataChanged);
        // From here appended rows go into the table, but the model keeps them from the view until
        // another change to the rows or the end of the hold.
        m_libraryModel->setAppendsHeld(true);
        RowCells cells;
        for (const char* title : {"Held 1", "Held 2"}) {
            cells[columnIndex(Column::Title)] = QLatin1String(title);
            QVERIFY(m_state->rows.appendRow(cells, RowListEntry{}));
        }
        // The table has six rows by now, while the model still answers with the four the view was
        // told of.
        QCOMPARE(m_libraryModel->rowCount(), 4);
        QCOMPARE(inserted.count(), 0);
        // A held row is read when it is shown, so its change needs no signal.
        m_state->rows.setCell(6, Column::Title, QStringLiteral("Held 2b"));
        QCOMPARE(changed.count(), 0);
        // Rows inserted among the shown ones, or removed, move rows the view knows: the held
        // rows are shown first, so every signal speaks of rows the view has.
        cells[columnIndex(Column::Title)] = QStringLiteral("First");
        QVERIFY(m_state->rows.insertRow(1, cells, RowListEntry{}));
        // One signal for the two held rows together and one for "First": the held rows are
        // announced as a single range.
        QCOMPARE(inserted.count(), 2);
        QCOMPARE(columnTexts(*m_libraryView, 0),
                 (QStringList{"First", "Zelda", "alpha", "Beta", "gamma", "Held 1", "Held 2b"}));
        // The hold is still on after the insertion, so this row is kept back again until
        // removeRow() needs the view to be up to date. Row 2 is "Zelda", as "First" was put ahead
        // of it.
        QVERIFY(m_state->rows.appendRow(cells, RowListEntry{}));
        m_state->rows.removeRow(2);
        QCOMPARE(columnTexts(*m_libraryView, 0),
                 (QStringList{"First", "alpha", "Beta", "gamma", "Held 1", "Held 2b", "First"}));
        QVERIFY(m_state->rows.appendRow(cells, RowListEntry{}));
        // Ending the hold announces what is still waiting: seven rows were shown, and the one just
        // appended makes eight.
        m_libraryModel->setAppendsHeld(false);
        QCOMPARE(m_libraryModel->rowCount(), 8);
        // Without the hold every append is told at once.
        QVERIFY(m_state->rows.appendRow(cells, RowListEntry{}));
        QCOMPARE(m_libraryModel->rowCount(), 9);
    }

    void tableChangesReachTheView() {
        QSignalSpy changed(m_libraryModel.get(), &QAbstractItemModel::dataChanged);
        // Table row 3 is model row 2, and "MBit" stands at index 6 in the default order. One
        // changed cell must give exactly one signal.
        m_state->rows.setCell(3, Column::MBit, QStringLiteral("0,25"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex().row(), 2);
        QCOMPARE(m_libraryModel->index(2, 6).data().toString(), QStringLiteral("0,25"));

        RowCells cells;
        cells[columnIndex(Column::Title)] = QStringLiteral("Added");
        QVERIFY(m_state->rows.appendRow(cells, RowListEntry{}));
        QCOMPARE(columnTexts(*m_libraryView, 0),
                 (QStringList{"Zelda", "alpha", "Beta", "gamma", "Added"}));
        // Counts from 1, so this removes "alpha", the second row.
        m_state->rows.removeRow(2);
        QCOMPARE(columnTexts(*m_libraryView, 0), (QStringList{"Zelda", "Beta", "gamma", "Added"}));
        m_state->rows.clear();
        QCOMPARE(m_libraryModel->rowCount(), 0);
        // Clearing rebuilds the sections; the widths stay.
        QCOMPARE(sectionWidths(*m_libraryView), kDefaultsAt611);
    }
};

QTEST_MAIN(RomGridsTest)
#include "RomGridsTest.moc"
