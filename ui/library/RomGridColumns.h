#pragma once

#include "library/LibraryState.h"

#include <QObject>
#include <array>

class QAction;
class QHeaderView;
class QTableView;

namespace talvik::ui::library {

class RomGridModel;

// The column behaviour of the two ROM grids over the library's state: titles and cells through
// the row-order table, moving a column in either grid with the other following, widths kept in
// the state (0 hides), width synchronisation on every mouse release, the three column commands of
// the grids' menus and sorting the library by a header click. The views' own column moving is
// taken back at once and redone through the row-order table, so a view's section n is always grid
// position n.
class RomGridColumns final : public QObject {
    Q_OBJECT

public:
    RomGridColumns(talvik::library::LibraryState& state, QTableView& libraryGrid,
                   RomGridModel& libraryModel, QTableView& multiRomGrid,
                   RomGridModel& multiRomModel, QObject* parent = nullptr);

    QTableView& grid(talvik::library::RomGrid which) const;

    // The default width of every position in both grids, from the library grid's width.
    void restoreDefaultWidths();
    // "Show all columns" for the menu of `which`.
    void showAllColumns(talvik::library::RomGrid which);
    // "Hide this column": the column under the mouse position last seen over `which`.
    void hideColumnUnderMouse(talvik::library::RomGrid which);
    // Puts the state's widths on both grids, after the embedder changed them (stored widths).
    void applyWidths();
    // Titles and cells after the row-order table changed (stored order).
    void applyColumnTitles();
    // A column dragged in `which` from position `from` to `to`, as the mouse does it.
    void moveColumn(talvik::library::RomGrid which, int from, int to);
    // A header click on the library grid at `position`.
    void sortByHeaderClick(int position);
    // The MultiROM list's column moving is off while the library is scanned.
    void setMultiRomColumnsMovable(bool movable);

    // "Hide this column", "Show all columns", "Restore default widths" for the menu of `which`.
    QList<QAction*> columnActions(talvik::library::RomGrid which) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct GridSide {
        QTableView* view = nullptr;
        RomGridModel* model = nullptr;
        int lastMouseX = -1;  // viewport coordinates; -1 before the mouse came by
        // What the event filter watches, kept apart from the view: the view's destructor still
        // sends its dying parts' events here, when asking the view for them is no longer allowed.
        std::array<QObject*, 3> watched{};
        std::array<QAction*, 3> actions{};
    };

    GridSide& side(talvik::library::RomGrid which);
    talvik::library::ColumnWidths& widthsOf(talvik::library::RomGrid which);
    void connectGrid(talvik::library::RomGrid which);
    void applyWidths(talvik::library::RomGrid which);
    void onSectionMoved(talvik::library::RomGrid which, int oldVisual, int newVisual);
    void onSectionResized(talvik::library::RomGrid which, int position, int newSize);
    void scrollToLeftEdge(talvik::library::RomGrid which);
    int libraryGridWidth() const;

    talvik::library::LibraryState& m_state;
    std::array<GridSide, 2> m_sides;
    // Set while widths or sections are put on the views, so their signals are not taken for the
    // user's doing.
    bool m_applying = false;
};

}  // namespace talvik::ui::library
