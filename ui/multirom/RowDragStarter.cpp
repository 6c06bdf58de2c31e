/*
 * Starts a drag from a grid by watching the mouse events of its viewport. A left press on a row
 * arms it, a release disarms it, and a move far enough from the press runs the drag. Presses and
 * releases pass through, so the view still selects rows as usual.
 */
#include "ui/multirom/RowDragStarter.h"

#include "ui/multirom/RowDragMime.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDrag>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <algorithm>

namespace talvik::ui::multirom {

RowDragStarter::RowDragStarter(QAbstractItemView* view, std::function<QMimeData*()> makeMime)
    : QObject(view), m_view(view), m_viewport(view->viewport()), m_makeMime(std::move(makeMime)) {
    m_view->viewport()->installEventFilter(this);
}

// Rows are sorted because the selection model promises no grid order: model rows 4 and 1 go out as
// 2 and 5. Without a current row, 0 is sent.
QMimeData* RowDragStarter::LibrarySelection(const QAbstractItemView& view) {
    LibraryRowsDrag drag;
    // Model row r is grid row r + 1: the header row is the view's own.
    if (const QItemSelectionModel* selection = view.selectionModel()) {
        for (const QModelIndex& index : selection->selectedRows())
            drag.selected.push_back(index.row() + 1);
        std::sort(drag.selected.begin(), drag.selected.end());
    }
    drag.current = view.currentIndex().isValid() ? view.currentIndex().row() + 1 : 0;
    return MakeLibraryRowsMime(drag);
}

bool RowDragStarter::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_viewport) return false;
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            m_pressPos = mouse->position().toPoint();
            // A press with another button or off the rows also cancels an earlier arming.
            m_armed = mouse->button() == Qt::LeftButton && m_view->indexAt(m_pressPos).isValid();
            return false;
        }
        case QEvent::MouseButtonRelease:
            m_armed = false;
            return false;
        case QEvent::MouseMove: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (!m_armed || !(mouse->buttons() & Qt::LeftButton)) return false;
            // With a drag distance of 10, a move of 6 across and 4 down is just enough.
            if ((mouse->position().toPoint() - m_pressPos).manhattanLength() <
                QApplication::startDragDistance())
                return false;
            // Disarmed before exec, which runs its own event loop until the drop; the button's
            // release may not arrive here afterwards.
            m_armed = false;
            auto* drag = new QDrag(m_view);
            drag->setMimeData(m_makeMime());
            drag->exec(Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
            return true;
        }
        default:
            return false;
    }
}

}  // namespace talvik::ui::multirom
