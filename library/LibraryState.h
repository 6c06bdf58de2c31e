#pragma once

#include "library/GridColumns.h"
#include "library/LibraryCache.h"
#include "library/LibrarySort.h"
#include "library/RomTable.h"
#include "library/SearchDirs.h"

namespace talvik::library {

// The ROM library as the whole program shares it: the grid's rows and hidden lists, the column
// order of both ROM grids, the sort state, the cache, the search directories and the scan and
// autostrip bookkeeping.
struct LibraryState {
    RomTable rows;
    RowOrderTable rowOrder = builtInRowOrder();
    RomGridWidths widths;
    SortState sort;
    LibraryCache cache;
    SearchDirList searchDirs;
    bool scanRunning = false;
    // The last row autostrip looked at; 0 starts again from the top.
    int autostripCursor = 0;
};

// Sorts by the column at grid position `position` and makes it the sort column; rows have new
// places, so autostrip starts again from the top. With a pump, events run between the steps of a
// long sort (see sortedOrder).
void sortLibraryAt(LibraryState& library, int position, bool descending, EventPump* pump = nullptr);
// A column of `grid` was dragged from `from` to `to`: both grids take the new order, the sort
// column index follows without sorting again, and the width travels with the column in the grid
// it was dragged in; the other grid is aligned at the next mouse release.
void columnMoved(LibraryState& library, RomGrid grid, int from, int to);

// Whether a library row is painted in the highlight colours: only once start-up is complete,
// with "Highlight ROMs in list" on, for a row whose game is in the MultiROM list.
bool isHighlighted(const LibraryState& library, int row, bool ready, bool highlightOption);

// A click on the header at `position`: ascending, or descending when that column is already
// sorted ascending.
void sortLibraryByClick(LibraryState& library, int position);

}  // namespace talvik::library
