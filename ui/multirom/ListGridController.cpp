/*
 * Turns mouse, key and drop events of a table view into commands on the MultiROM list, and mirrors
 * the list's selected entry as the view's current row. One event filter sits on the view, its rows
 * viewport and its header viewport; the filter compares the watched object with stored pointers to
 * decide what applies. List rows count from 1 with 0 for none while model rows count from 0, so
 * rows are shifted by one wherever the two meet. Selection travels both ways, and a shared flag
 * stops a change from echoing back to the side it came from.
 */
#include "ui/multirom/ListGridController.h"

#include "app/DroppedFiles.h"
#include "multirom/MultiRomList.h"
#include "ui/multirom/RowDragMime.h"
#include "ui/multirom/RowDragStarter.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMenu>
#include <QMimeData>
#include <QTableView>

namespace talvik::ui::multirom {

using talvik::multirom::DragSource;

// The view becomes the parent, so the controller goes away with it; the list and the order table
// are only pointed to and must outlive it. A model set on the view later would bring a new
// selection model, and the connection made here would stay on the old one.
ListGridController::ListGridController(talvik::multirom::MultiRomList& list, QTableView* view,
                                       const talvik::library::RowOrderTable& rowOrder)
    : QObject(view), m_list(&list), m_view(view), m_rowOrder(&rowOrder) {
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setContextMenuPolicy(Qt::NoContextMenu);
    // Key presses are delivered to the view itself, mouse and drag events to its viewports, hence
    // the separate filters.
    m_view->installEventFilter(this);
    // Without tracking, moves arrive only while a button is held, and the position used for double
    // clicks would go stale.
    m_view->viewport()->setMouseTracking(true);
    m_view->viewport()->setAcceptDrops(true);
    m_rowsViewport = m_view->viewport();
    m_rowsViewport->installEventFilter(this);
    m_view->horizontalHeader()->viewport()->setAcceptDrops(true);
    m_headerViewport = m_view->horizontalHeader()->viewport();
    m_headerViewport->installEventFilter(this);

    // The starter is a child of the view, which deletes it. Installed after this controller's
    // filter, it sees the viewport's events first and passes on everything but the move that
    // starts a drag.
    new RowDragStarter(m_view, [this] { return MakeListRowMime(m_list->selectedRow()); });
    connect(m_view->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { currentRowChanged(current.row()); });
}

void ListGridController::setContextMenu(QMenu& menu, QAction& removeRom, QAction& clearList) {
    m_menu = &menu;
    connect(&removeRom, &QAction::triggered, this, [this] { m_list->RemoveSelectedEntry(); });
    // Shown in the menu and taken there; on the grid the key itself does it (eventFilter).
    removeRom.setShortcut(QKeySequence(Qt::Key_Delete));
    removeRom.setShortcutVisibleInContextMenu(true);
    // The clear command is looked up when the action fires, so it may be set before or after this
    // call.
    connect(&clearList, &QAction::triggered, this, [this] {
        if (m_clear)
            m_clear();
        else
            m_list->ClearMultiRomList();
    });
}

// Row 3 makes model row 2 current. Row 0 asks for model row -1, which has no valid index, so the
// current row is cleared. The current column is kept; it is -1 when nothing is current, which the
// maximum turns into column 0.
void ListGridController::showSelection(int row) {
    if (m_showingSelection) return;
    m_showingSelection = true;
    const QModelIndex index =
        m_view->model()->index(row - 1, std::max(0, m_view->currentIndex().column()));
    if (index.isValid())
        m_view->setCurrentIndex(index);
    else
        m_view->selectionModel()->clearCurrentIndex();
    m_showingSelection = false;
}

// Runs for changes made in the grid. When showSelection caused the change, the flag is already set
// and the list is left alone, as the row came from there.
void ListGridController::currentRowChanged(int modelRow) {
    if (m_showingSelection) return;
    m_showingSelection = true;
    // With no current row the model row is -1, which becomes 0, the list's value for no selection.
    m_list->setSelectedRow(modelRow + 1);
    m_showingSelection = false;
}

// A point right of the last column has no index either and also gives -1. Over model row 2 the
// result is 3.
int ListGridController::targetRowAt(const QPoint& viewportPos) const {
    const QModelIndex index = m_view->indexAt(viewportPos);
    return index.isValid() ? index.row() + 1 : -1;
}

// The payloads are parsed here, not just looked up by format, so a malformed one or a list row of
// another process is refused while still hovering.
bool ListGridController::acceptsDrag(const QDropEvent& event) const {
    const QMimeData* mime = event.mimeData();
    if (!mime) return false;
    return ReadLibraryRowsMime(*mime) || ReadListRowMime(*mime) || !droppedFiles(mime).isEmpty();
}

// Needs an event that passed acceptsDrag, as the mime data is dereferenced unchecked. Library rows
// are tried first, then a list row; what is left must be files.
void ListGridController::drop(const QDropEvent& event, int targetRow) {
    const QMimeData& mime = *event.mimeData();
    if (const auto rows = ReadLibraryRowsMime(mime)) {
        m_list->DragDropOnList(DragSource::Library, targetRow, rows->selected, rows->current);
    } else if (const auto row = ReadListRowMime(mime)) {
        // The dragged row is the one to move, whatever became current meanwhile.
        m_list->setSelectedRow(*row);
        // No rows are passed for a move within the list: the selection set just before names the
        // entry, so that call has to come first.
        m_list->DragDropOnList(DragSource::List, targetRow, {}, 0);
    } else {
        // Files carry no target row, so it makes no difference where on the grid they are dropped.
        m_list->DropFiles(droppedFiles(&mime));
    }
}

void ListGridController::openContextMenu(const QPoint& viewportPos) {
    if (!m_menu) return;
    const QModelIndex index = m_view->indexAt(viewportPos);
    // The row under the pointer becomes current before the menu opens, so that "Remove ROM" acts
    // on it. Over empty space the current row stays and the menu still opens.
    if (index.isValid()) m_view->setCurrentIndex(index);
    m_menu->popup(m_view->viewport()->mapToGlobal(viewportPos));
}

// Returning true ends the event here; returning false lets the view handle it as usual.
bool ListGridController::eventFilter(QObject* watched, QEvent* event) {
    const bool onHeader = watched == m_headerViewport;
    const bool onRows = watched == m_rowsViewport;
    switch (event->type()) {
        case QEvent::KeyPress: {
            if (watched != m_view) return false;
            const auto* key = static_cast<QKeyEvent*>(event);
            const Qt::KeyboardModifiers held =
                key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
            // Only Shift, Ctrl and Alt count as held. The keypad modifier is masked out above, so
            // the keypad's Delete removes an entry too.
            if (key->key() != Qt::Key_Delete || held) return false;
            m_list->RemoveSelectedEntry();
            return true;
        }
        case QEvent::ContextMenu: {
            // The press of a right click has opened the menu already; the menu key comes here.
            if (!onRows && watched != m_view) return false;
            const auto* request = static_cast<QContextMenuEvent*>(event);
            // A request that reached the view is in the view's coordinates, while openContextMenu
            // expects those of the viewport, which the header offsets.
            if (request->reason() == QContextMenuEvent::Keyboard)
                openContextMenu(watched == m_view
                                    ? m_view->viewport()->mapFrom(m_view, request->pos())
                                    : request->pos());
            return true;
        }
        case QEvent::MouseMove:
            if (onRows) m_lastMouse = static_cast<QMouseEvent*>(event)->position().toPoint();
            return false;
        case QEvent::MouseButtonPress: {
            if (!onRows) return false;
            const auto* mouse = static_cast<QMouseEvent*>(event);
            // Taken on a press as well, so a double click without any movement before it is still
            // located correctly.
            m_lastMouse = mouse->position().toPoint();
            if (mouse->button() != Qt::RightButton) return false;
            openContextMenu(m_lastMouse);
            return true;
        }
        // Consumed even when it hits no cell or a position without a column, so the view does not
        // act on double clicks over the rows.
        case QEvent::MouseButtonDblClick: {
            if (!onRows) return false;
            // Located where the mouse was last seen over the grid, as the click itself may lag.
            const QModelIndex index = m_view->indexAt(m_lastMouse);
            const std::optional<talvik::library::Column> column =
                index.isValid() ? talvik::library::columnAtPosition(*m_rowOrder, index.column())
                                : std::nullopt;
            if (column) m_list->ListDoubleClick(index.row() + 1, *column);
            return true;
        }
        case QEvent::DragEnter:
        // Enter and move events both derive from QDropEvent, so one cast serves them. Consuming
        // them keeps the view's own drag handling from overruling the answer.
        case QEvent::DragMove: {
            if (!onRows && !onHeader) return false;
            auto* drag = static_cast<QDropEvent*>(event);
            if (acceptsDrag(*drag))
                drag->acceptProposedAction();
            else
                drag->ignore();
            return true;
        }
        case QEvent::Drop: {
            if (!onRows && !onHeader) return false;
            auto* dropEvent = static_cast<QDropEvent*>(event);
            if (!acceptsDrag(*dropEvent)) return false;
            dropEvent->acceptProposedAction();
            // The header passes 0, which differs from the -1 for a drop below the last row.
            drop(*dropEvent, onHeader ? 0 : targetRowAt(dropEvent->position().toPoint()));
            return true;
        }
        default:
            return false;
    }
}

}  // namespace talvik::ui::multirom
