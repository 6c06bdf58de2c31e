#pragma once

#include "library/GridColumns.h"

#include <QObject>
#include <QPoint>

class QAction;
class QTableView;

namespace talvik::multirom {
class MultiRomList;
}

namespace talvik::ui::multirom {

// What the library grid does for the MultiROM list: double clicks (located at the last mouse
// position, ignored while Shift or Ctrl was held at the last movement), the two "Add file to
// MultiROM" menu items and dragging rows towards the list. The view's model row r shows library
// row r + 1 and model column n is grid position n.
class LibraryFeedController final : public QObject {
    Q_OBJECT
public:
    LibraryFeedController(talvik::multirom::MultiRomList& list, QTableView* view,
                          const talvik::library::RowOrderTable& rowOrder);

    // Connects the library menu's "Add file to MultiROM" and its "without stripping".
    void connectMenu(QAction& add, QAction& addUnstripped);
    // The first selected library row in grid order; 0 when none is selected.
    int firstSelectedRow() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void addFirstSelected(bool strip);

    talvik::multirom::MultiRomList* m_list;
    QTableView* m_view;
    // Kept apart from the view: the view's destructor still sends the dying viewport's events
    // here, when asking the view for its viewport is no longer allowed.
    QObject* m_viewport = nullptr;
    const talvik::library::RowOrderTable* m_rowOrder;
    QPoint m_lastMouse;
    bool m_shiftOrCtrlAtLastMove = false;
};

}  // namespace talvik::ui::multirom
