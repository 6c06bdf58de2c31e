#pragma once

#include "app/AppState.h"
#include "app/EventPump.h"
#include "app/Log.h"
#include "app/Settings.h"
#include "app/TickSource.h"
#include "library/RomTable.h"
#include "multirom/MultiRomList.h"
#include "patching/PatchStore.h"

namespace talvik::fuzz {

// A MultiROM list with its library, as the list-file readers need it, made afresh per input.
struct ComposerRig {
    ManualTickSource ticks;
    NullEventPump pump;
    Log log{ticks, pump};
    Settings settings;
    AppState app;
    patching::PatchStore patches;
    library::RomTable libraryRows;
    library::RomTable entries;
    multirom::MultiRomList list{entries, libraryRows, settings, app, patches, pump, log};
};

// ROM files in the scratch folder that list inputs can name: "a.gb" (one bank, no SRAM),
// "b.gbc" (two banks, 32 KB SRAM) and "c.gb" (four banks of which the last three are fill).
void writeListedRoms();

}  // namespace talvik::fuzz
