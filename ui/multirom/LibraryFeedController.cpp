/*
 * Feeds rows of the library table into the MultiROM list, by menu, by double click or by drag. The
 * menu takes the topmost selected row; the double click takes the cell under the last recorded
 * mouse position. Rows are handed to the list counted from 1, whereas the view counts from 0.
 */
#include "ui/multirom/LibraryFeedController.h"

#include "multirom/MultiRomList.h"
#include "ui/multirom/RowDragStarter.h"

#include <QAction>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QTableView>

namespace talvik::ui::multirom {

// The view is the parent, so this object goes with it; the list and the row order are merely
// pointed to and must live as long.
LibraryFeedController::LibraryFeedController(talvik::multirom::MultiRomList& list, QTableView* view,
                                             const talvik::library::RowOrderTable& rowOrder)
    : QObject(view), m_list(&list), m_view(view), m_rowOrder(&rowOrder) {
    // Without tracking, moves arrive only while a button is held, and the position and modifiers
    // the double click relies on would be stale.
    m_view->viewport()->setMouseTracking(true);
    m_viewport = m_view->viewport();
    m_viewport->installEventFilter(this);
    new RowDragStarter(m_view, [this] { return RowDragStarter::LibrarySelection(*m_view); });
}

void LibraryFeedController::connectMenu(QAction& add, QAction& addUnstripped) {
    connect(&add, &QAction::triggered, this, [this] { addFirstSelected(true); });
    connect(&addUnstripped, &QAction::triggered, this, [this] { addFirstSelected(false); });
}

// The selection model promises no order, so the smallest row is sought: view rows 4 and 2 give 3.
// Zero means nothing is selected.
int LibraryFeedController::firstSelectedRow() const {
    int first = 0;
    if (const QItemSelectionModel* selection = m_view->selectionModel())
        for (const QModelIndex& index : selection->selectedRows())
            if (first == 0 || index.row() + 1 < first) first = index.row() + 1;
    return first;
}

void LibraryFeedController::addFirstSelected(bool strip) {
    const int row = firstSelectedRow();
    if (row > 0) m_list->AddFromLibrary(row, strip);
}

bool LibraryFeedController::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_viewport) return false;
    switch (event->type()) {
        case QEvent::MouseMove: {
            const auto* mouse = static_cast<QMouseEvent*>(event);
            m_lastMouse = mouse->position().toPoint();
            m_shiftOrCtrlAtLastMove =
                mouse->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier);
            return false;
        }
        case QEvent::MouseButtonDblClick: {
            // With Shift or Ctrl the user is changing the selection: the view handles that.
            if (m_shiftOrCtrlAtLastMove) return false;
            const QModelIndex index = m_view->indexAt(m_lastMouse);
            // The view's column is a position in the current order, so it is translated into the
            // column it stands for.
            const std::optional<talvik::library::Column> column =
                index.isValid() ? talvik::library::columnAtPosition(*m_rowOrder, index.column())
                                : std::nullopt;
            if (column) m_list->LibraryDoubleClick(index.row() + 1, *column, false);
            // Consumed even over empty space, so the view does not act on the double click as
            // well.
            return true;
        }
        default:
            return false;
    }
}

}  // namespace talvik::ui::multirom
