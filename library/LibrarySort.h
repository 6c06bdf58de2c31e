#pragma once

#include "library/Columns.h"
#include "library/RomTable.h"

#include <vector>

namespace talvik {
class EventPump;
}

namespace talvik::library {

// The library grid's sort column (a grid position) and direction.
struct SortState {
    int position = 0;
    bool descending = false;
};

// The direction of a header click: descending only when the clicked column is already sorted
// ascending.
bool clickSortsDescending(const SortState& current, int clickedPosition);

// Compares two library rows for `column`: "MBit" and "SRAM" by the numbers in SizeBytes and
// SramKbit, everything else by text with a-z folded to upper case. -1, 0 or 1, reversed when
// descending.
int compareLibraryRows(const RomTable& library, int a, int b, Column column, bool descending);
// Sorts rows 1..count() in place; rows that compare equal may end up in any order. With a pump,
// events run between working out the keys, sorting them and moving the rows, steps of some tens
// of milliseconds each at the library's largest.
void sortLibrary(RomTable& library, Column column, bool descending, EventPump* pump = nullptr);

}  // namespace talvik::library
