#pragma once

#include <QString>

namespace talvik::link {

// How many erase units a job read from the cartridge, left as they were, and wrote.
struct UnitCounts {
    int compared = 0;
    int skipped = 0;
    int written = 0;
};

// "12 compared, 9 skipped, 3 written": the progress of a job that writes only what changed.
QString unitCountsText(const UnitCounts& counts);

}  // namespace talvik::link
