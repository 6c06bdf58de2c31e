/*
 * Keeps the shared library's sort state, column order, widths and autostrip position in step with
 * sorting and column drags. A header click derives its direction from the stored sort state, then
 * goes through sortLibraryAt, which overwrites that state.
 */
#include "library/LibraryState.h"

#include <algorithm>

namespace talvik::library {

void sortLibraryAt(LibraryState& library, int position, bool descending, EventPump* pump) {
    const std::optional<Column> column = columnAtPosition(library.rowOrder, position);
    if (column) sortLibrary(library.rows, *column, descending, pump);
    // Set even when the position holds no column and no row moved. Coming after the sort, it
    // leaves the old state visible to events the pump runs meanwhile.
    library.sort = SortState{position, descending};
    library.autostripCursor = 0;
}

void columnMoved(LibraryState& library, RomGrid grid, int from, int to) {
    if (from < 0 || to < 0 || from >= kColumnCount || to >= kColumnCount || from == to) return;
    library.rowOrder = moveColumn(library.rowOrder, from, to);
    library.sort.position = sortIndexAfterMove(library.sort.position, from, to);
    ColumnWidths& widths =
        grid == RomGrid::Library ? library.widths.library : library.widths.multiRom;
    // With widths a b c d, from 1 and to 3, c and d shift left and b lands at 3: a c d b.
    const int moved = widths[static_cast<std::size_t>(from)];
    if (from < to)
        std::move(widths.begin() + from + 1, widths.begin() + to + 1, widths.begin() + from);
    else
        std::move_backward(widths.begin() + to, widths.begin() + from, widths.begin() + from + 1);
    widths[static_cast<std::size_t>(to)] = moved;
}

bool isHighlighted(const LibraryState& library, int row, bool ready, bool highlightOption) {
    const TRowLists& lists = library.rows.lists();
    // Row 0 is refused because its list entry belongs to the header.
    return ready && highlightOption && !library.rows.isEmpty() && row >= 1 && row < lists.size() &&
           lists.InMultiRom.at(row) == QLatin1String("1");
}

void sortLibraryByClick(LibraryState& library, int position) {
    sortLibraryAt(library, position, clickSortsDescending(library.sort, position));
}

}  // namespace talvik::library
