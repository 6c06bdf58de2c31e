#pragma once

#include "library/RomTable.h"
#include "multirom/GameTable.h"
#include "multirom/SramAllocation.h"

#include <QString>
#include <vector>

namespace talvik::multirom {

// How a build ended. Only `Written` produced a file.
enum class BuildResult {
    Written = 0,
    EmptyList = 1,
    SramRefused = 2,
    TooManyEntries = 3,  // more than the table area holds
    TooManyGames = 4,    // more than the count byte holds
    TooManyUnits = 5,    // a start unit beyond what its byte holds
    BadSize = 6,         // a `SizeBytes` text that is not a number
    MenuUnreadable = 7,
    GameUnreadable = 8,
    WriteFailed = 9,
    UnreadableMenuText = 10,  // menu colours that would hide the text
    OverwritesInput = 11,     // the output is the menu ROM or a game of the list
};

// One game of the image: where it goes and what its menu entry says.
struct PlannedGame {
    int row = 0;  // list row
    QString file;
    GameEntry entry;
    int units = 0;
};

// The image the builder would write for a list: games whose files exist, in list order, each
// starting where the previous one ends. A refused SRAM layout or a list beyond the table's
// limits still has its games planned; an empty list or a size that is not a number has none.
struct ImagePlan {
    BuildResult status = BuildResult::Written;
    QString message;  // the log line for a refused plan
    std::vector<PlannedGame> games;
    std::vector<int> missingRows;  // rows whose file is not there, left out of the image
    SramLayout sram;
    int unitsUsed = 1;  // the menu's unit included
    bool ok() const { return status == BuildResult::Written; }
};

// `cartBanks`: the SRAM banks of the cartridge the image is meant for (SramBanksOfCart).
ImagePlan PlanImage(const library::RomTable& list, int cartBanks = kSramBanks);

}  // namespace talvik::multirom
