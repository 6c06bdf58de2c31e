#pragma once

#include "library/GridColumns.h"

#include <QObject>
#include <QPoint>
#include <functional>

class QAction;
class QMenu;
class QTableView;
class QDropEvent;

namespace talvik::multirom {
class MultiRomList;
}

namespace talvik::ui::multirom {

// The MultiROM grid's mouse, key and drop rules over a QTableView whose model row r shows list
// row r + 1 and whose model column n is grid position n. The view's current row is the list's
// selected entry in both directions. The view must have its model when this is made.
class ListGridController final : public QObject {
    Q_OBJECT
public:
    ListGridController(talvik::multirom::MultiRomList& list, QTableView* view,
                       const talvik::library::RowOrderTable& rowOrder);

    // The list's context menu, shown on a right click in the grid. Its "Remove ROM" and "Clear
    // List" are connected to the list here; its other actions belong to the window.
    void setContextMenu(QMenu& menu, QAction& removeRom, QAction& clearList);
    // What "Clear List" does instead of clearing at once, as the window asks first.
    void setClearCommand(std::function<void()> clear) { m_clear = std::move(clear); }
    // The list chose another selected entry (0 for none).
    void showSelection(int row);

    // The list row a drop at `viewportPos` of the grid lands on: -1 below the last row.
    int targetRowAt(const QPoint& viewportPos) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool acceptsDrag(const QDropEvent& event) const;
    void drop(const QDropEvent& event, int targetRow);
    void currentRowChanged(int modelRow);
    void openContextMenu(const QPoint& viewportPos);

    talvik::multirom::MultiRomList* m_list;
    QTableView* m_view;
    // Kept apart from the view: the view's destructor still sends the dying viewport's events
    // here, when asking the view for its viewport is no longer allowed.
    QObject* m_rowsViewport = nullptr;
    QObject* m_headerViewport = nullptr;
    const talvik::library::RowOrderTable* m_rowOrder;
    QMenu* m_menu = nullptr;
    std::function<void()> m_clear;
    QPoint m_lastMouse;
    bool m_showingSelection = false;
};

}  // namespace talvik::ui::multirom
