/*
 * Keeps the library grid and the MultiROM grid in step, with the core's LibraryState as the record
 * of column order and widths. A user's action is written to the state through the core's
 * functions, and the views are then set again from it. A resize is recorded at once for the grid
 * where it happens and reaches the other one on the mouse release seen by the event filter. While
 * widths are put on a header, m_applying mutes the handlers of its signals, so nothing is written
 * back.
 */
#include "ui/library/RomGridColumns.h"

#include "ui/library/RomGridModel.h"

#include <QAction>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTableView>
#include <algorithm>

namespace talvik::ui::library {

using talvik::library::RomGrid;

namespace {

constexpr std::array<RomGrid, 2> kGrids{RomGrid::Library, RomGrid::MultiRom};

// Must match the order in which the constructor fills m_sides, or a view would be given the other
// grid's widths.
std::size_t sideIndex(RomGrid which) {
    return which == RomGrid::Library ? 0 : 1;
}

RomGrid otherGrid(RomGrid which) {
    return which == RomGrid::Library ? RomGrid::MultiRom : RomGrid::Library;
}

}  // namespace

RomGridColumns::RomGridColumns(talvik::library::LibraryState& state, QTableView& libraryGrid,
                               RomGridModel& libraryModel, QTableView& multiRomGrid,
                               RomGridModel& multiRomModel, QObject* parent)
    : QObject(parent), m_state(state) {
    m_sides[0].view = &libraryGrid;
    m_sides[0].model = &libraryModel;
    m_sides[1].view = &multiRomGrid;
    m_sides[1].model = &multiRomModel;
    // connectGrid reads the view and model of its side, so all four pointers have to be in place
    // first.
    for (RomGrid which : kGrids) connectGrid(which);

    QHeaderView* libraryHeader = libraryGrid.horizontalHeader();
    libraryHeader->setSectionsClickable(true);
    libraryHeader->setSortIndicatorShown(false);
    connect(libraryHeader, &QHeaderView::sectionClicked, this, &RomGridColumns::sortByHeaderClick);
}

void RomGridColumns::connectGrid(RomGrid which) {
    GridSide& s = side(which);
    QTableView* view = s.view;
    view->setSortingEnabled(false);
    QHeaderView* header = view->horizontalHeader();
    header->setSectionsMovable(true);
    // A header raises smaller sizes to its minimum, so with the style's default a narrow stored
    // width would come out wider than the state says.
    header->setMinimumSectionSize(1);
    // Without tracking, moves arrive only while a button is held, and lastMouseX would be stale
    // when a menu command asks for the column under the mouse.
    header->setMouseTracking(true);
    view->viewport()->setMouseTracking(true);
    s.watched = {header, header->viewport(), view->viewport()};
    for (QObject* part : s.watched) part->installEventFilter(this);

    connect(header, &QHeaderView::sectionMoved, this,
            [this, which](int, int oldVisual, int newVisual) {
                onSectionMoved(which, oldVisual, newVisual);
            });
    connect(header, &QHeaderView::sectionResized, this,
            [this, which](int logical, int, int newSize) {
                onSectionResized(which, logical, newSize);
            });
    // A reset of the rows rebuilds the header's sections; the widths live in the state.
    connect(s.model, &QAbstractItemModel::modelReset, this, [this, which] { applyWidths(which); });

    s.actions[0] = new QAction(tr("Hide this column"), this);
    s.actions[1] = new QAction(tr("Show all columns"), this);
    s.actions[2] = new QAction(tr("Restore default widths"), this);
    connect(s.actions[0], &QAction::triggered, this,
            [this, which] { hideColumnUnderMouse(which); });
    connect(s.actions[1], &QAction::triggered, this, [this, which] { showAllColumns(which); });
    connect(s.actions[2], &QAction::triggered, this, &RomGridColumns::restoreDefaultWidths);
}

QTableView& RomGridColumns::grid(RomGrid which) const {
    return *m_sides[sideIndex(which)].view;
}

RomGridColumns::GridSide& RomGridColumns::side(RomGrid which) {
    return m_sides[sideIndex(which)];
}

talvik::library::ColumnWidths& RomGridColumns::widthsOf(RomGrid which) {
    return which == RomGrid::Library ? m_state.widths.library : m_state.widths.multiRom;
}

int RomGridColumns::libraryGridWidth() const {
    return m_sides[0].view->width();
}

QList<QAction*> RomGridColumns::columnActions(RomGrid which) const {
    const auto& actions = m_sides[sideIndex(which)].actions;
    return {actions.begin(), actions.end()};
}

void RomGridColumns::restoreDefaultWidths() {
    talvik::library::restoreDefaultWidths(m_state.widths, libraryGridWidth(), m_state.rowOrder);
    applyWidths();
}

// The library grid's width is passed even when `which` is the MultiROM grid.
void RomGridColumns::showAllColumns(RomGrid which) {
    talvik::library::showAllColumns(m_state.widths, which, libraryGridWidth(), m_state.rowOrder);
    applyWidths();
}

// Does nothing before the mouse has been over the grid (-1) or where logicalIndexAt finds no
// section. The logical index serves as grid position because a moved section is always put back.
// hideColumn takes the widths of both grids and no `which`, hence the refresh of both.
void RomGridColumns::hideColumnUnderMouse(RomGrid which) {
    const GridSide& s = side(which);
    if (s.lastMouseX < 0) return;
    const int position = s.view->horizontalHeader()->logicalIndexAt(s.lastMouseX);
    if (position < 0) return;
    talvik::library::hideColumn(m_state.widths, position);
    applyWidths();
}

void RomGridColumns::applyWidths() {
    for (RomGrid which : kGrids) applyWidths(which);
}

// Width 0 hides a section and a larger one shows it at that size: widths 0 and 80 give a hidden
// first column and a second of 80 pixels. The loop also stops at the header's own section count.
void RomGridColumns::applyWidths(RomGrid which) {
    QHeaderView* header = side(which).view->horizontalHeader();
    const talvik::library::ColumnWidths& widths = widthsOf(which);
    // Restored rather than cleared, so a nested call does not unmute the handlers for the outer
    // one.
    const bool wasApplying = m_applying;
    m_applying = true;
    for (int position = 0; position < talvik::library::kColumnCount && position < header->count();
         ++position) {
        const int width = widths[static_cast<std::size_t>(position)];
        // Hiding and resizing both make the header send sectionResized, which onSectionResized
        // would otherwise record as the user's doing.
        header->setSectionHidden(position, width == 0);
        if (width > 0) header->resizeSection(position, width);
    }
    m_applying = wasApplying;
}

void RomGridColumns::applyColumnTitles() {
    for (RomGrid which : kGrids) side(which).model->columnOrderChanged();
}

// The state changes first, since titles, cells and widths are read from it afterwards. Both grids
// are refreshed, but only the dragged one is scrolled.
void RomGridColumns::moveColumn(RomGrid which, int from, int to) {
    talvik::library::columnMoved(m_state, which, from, to);
    applyColumnTitles();
    applyWidths();
    scrollToLeftEdge(which);
}

void RomGridColumns::onSectionMoved(RomGrid which, int oldVisual, int newVisual) {
    if (m_applying) return;
    // Take the view's own move back: the move is redone as a change of the row-order table,
    // which both grids follow.
    QHeaderView* header = side(which).view->horizontalHeader();
    {
        // Blocked, or this second move would send sectionMoved and come back here. After a drag
        // from 1 to 3, moveSection(3, 1) undoes it in the header and moveColumn(which, 1, 3)
        // redoes it in the table.
        const QSignalBlocker blocker(header);
        header->moveSection(newVisual, oldVisual);
    }
    moveColumn(which, oldVisual, newVisual);
    // A dragged header moves its section on the mouse release, after the release filter has
    // aligned the widths; without this the other grid kept the old widths by position until the
    // next click.
    talvik::library::syncWidthsFrom(m_state.widths, which);
    applyWidths(otherGrid(which));
}

// Records the new size for this grid only. Hidden sections are passed over so that the 0 that
// hides them is not overwritten.
void RomGridColumns::onSectionResized(RomGrid which, int position, int newSize) {
    if (m_applying || position < 0 || position >= talvik::library::kColumnCount) return;
    if (side(which).view->horizontalHeader()->isSectionHidden(position)) return;
    widthsOf(which)[static_cast<std::size_t>(position)] = newSize;
}

void RomGridColumns::scrollToLeftEdge(RomGrid which) {
    QTableView* view = side(which).view;
    const QModelIndex current = view->currentIndex();
    // The current cell goes to the first column without touching a multiple selection.
    if (current.isValid())
        view->selectionModel()->setCurrentIndex(view->model()->index(current.row(), 0),
                                                QItemSelectionModel::NoUpdate);
    view->horizontalScrollBar()->setValue(view->horizontalScrollBar()->minimum());
}

void RomGridColumns::sortByHeaderClick(int position) {
    // The rows are exchanged in place, so the selection stays on the same row numbers, as it
    // does while the rows change under it in any other way.
    QTableView* view = side(RomGrid::Library).view;
    const QModelIndexList selected = view->selectionModel()->selectedRows();
    // Plain numbers, since model indexes do not outlive a model reset, which is how RomGridModel
    // passes on a layout change of its table.
    QList<int> rows;
    for (const QModelIndex& index : selected) rows.append(index.row());
    const QModelIndex current = view->currentIndex();
    const int currentRow = current.row();
    const int currentColumn = current.column();

    talvik::library::sortLibraryByClick(m_state, position);

    const QAbstractItemModel* model = view->model();
    if (currentRow >= 0)
        view->selectionModel()->setCurrentIndex(model->index(currentRow, currentColumn),
                                                QItemSelectionModel::NoUpdate);
    // One cell per row is enough, as the Rows flag widens it to the whole row: with rows 2 and 5
    // selected before the sort, 2 and 5 are selected after it, whatever games now stand there.
    QItemSelection restored;
    for (int row : rows) restored.select(model->index(row, 0), model->index(row, 0));
    view->selectionModel()->select(restored,
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void RomGridColumns::setMultiRomColumnsMovable(bool movable) {
    side(RomGrid::MultiRom).view->horizontalHeader()->setSectionsMovable(movable);
}

// Only watches: the event always goes on to the base class, so the views still get it. Other event
// types leave first, as the cast below needs a mouse event.
bool RomGridColumns::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress &&
        type != QEvent::MouseButtonRelease)
        return QObject::eventFilter(watched, event);

    for (RomGrid which : kGrids) {
        GridSide& s = side(which);
        if (std::find(s.watched.begin(), s.watched.end(), watched) == s.watched.end()) continue;
        // Header and viewport share their x axis, so one number serves both.
        s.lastMouseX = static_cast<QMouseEvent*>(event)->position().toPoint().x();
        // By now onSectionResized has recorded the steps of a drag, so the sync starts from the
        // latest sizes. Any button's release over a watched part does this, whether or not a
        // column was resized.
        if (type == QEvent::MouseButtonRelease) {
            talvik::library::syncWidthsFrom(m_state.widths, which);
            applyWidths(otherGrid(which));
        }
        break;
    }
    return QObject::eventFilter(watched, event);
}

}  // namespace talvik::ui::library
