#pragma once

#include "library/LibraryState.h"

#include <QChar>

namespace talvik::library {

// What the idle handler needs to know besides the library itself.
struct AutostripConditions {
    bool ready = false;    // start-up finished, no rescan running
    bool enabled = false;  // "Autostrip ROMs when idle"
};

enum class AutostripOutcome {
    StoodAside,  // nothing to do now; wait for the next idle turn
    Stepped,     // one row handled; call again at once
    ReadFailed,  // the row's file could not be read: it stays unsettled, the cursor moved on
};

// One idle turn: the next library row past the cursor gets its stripped size unless it is
// settled already. Sorting never yields to the event loop, so it cannot be caught half-done here.
AutostripOutcome AutostripStep(LibraryState& library, const AutostripConditions& conditions,
                               QChar decimalSeparator);

}  // namespace talvik::library
