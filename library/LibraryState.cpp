#include "library/LibraryState.h"

namespace talvik::library {

void sortLibraryAt(LibraryState& library, int position, bool descending) {
    const std::optional<Column> column = columnAtPosition(library.rowOrder, position);
    library.sorting = true;
    if (column) sortLibrary(library.rows, *column, descending);
    library.sorting = false;
    library.sort = SortState{position, descending};
    library.autostripCursor = 0;
}

void sortLibraryByClick(LibraryState& library, int position) {
    sortLibraryAt(library, position, clickSortsDescending(library.sort, position));
}

}  // namespace talvik::library
