#pragma once

#include "library/RomTable.h"
#include "patching/PatchStore.h"

#include <utility>
#include <vector>

namespace talvik::multirom {

// The MultiROM list as it stood at one moment: its games with their cells and list entries,
// the selected game and the patches switched on, so the list can be put back that way.
struct ListSnapshot {
    std::vector<std::pair<library::RowCells, library::RowListEntry>> rows;
    int selected = 0;
    std::vector<patching::PatchLink> enabledPatches;
};

}  // namespace talvik::multirom
