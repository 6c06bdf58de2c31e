#pragma once

#include "app/AppState.h"
#include "app/EventPump.h"
#include "app/Log.h"
#include "app/Settings.h"
#include "app/TickSource.h"
#include "library/RomTable.h"
#include "multirom/MultiRomList.h"
#include "patching/PatchStore.h"

#include <QTemporaryDir>

namespace talvik::test {

// An empty MultiROM list over an empty library, with the state and services the list is made
// with, and a temporary folder for the ROM files of a test.
struct ListOverLibrary {
    QTemporaryDir dir;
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

}  // namespace talvik::test
