#pragma once

#include "app/AppState.h"
#include "app/EventPump.h"
#include "app/Log.h"
#include "app/Settings.h"
#include "app/TickSource.h"
#include "library/RomTable.h"
#include "multirom/ListFileHooks.h"
#include "multirom/MultiRomList.h"
#include "patching/PatchStore.h"

#include <QString>

namespace talvik {
class ProgramPaths;
}

namespace talvik::multirom {

// The composer without a window, for the command line and benchmarks: an empty library, the
// MultiROM list, the patch store and the stored settings of a program folder.
class HeadlessComposer final {
public:
    explicit HeadlessComposer(LogSink* sink = nullptr);
    HeadlessComposer(const HeadlessComposer&) = delete;
    HeadlessComposer& operator=(const HeadlessComposer&) = delete;

    // The settings as stored for `paths` (defaults where nothing is stored) and "patch.dat", so
    // switched-on patches of a loaded list can be applied. The settings store is not flushed.
    void loadStoredState(const ProgramPaths& paths);

    MultiRomList& list() { return m_list; }
    Settings& settings() { return m_settings; }
    Log& log() { return m_log; }
    ListFileHooks& listFileHooks() { return m_listFileHooks; }

private:
    SteadyTickSource m_ticks;
    NullEventPump m_pump;
    Log m_log{m_ticks, m_pump};
    Settings m_settings;
    AppState m_app;
    patching::PatchStore m_patches;
    library::RomTable m_library;
    library::RomTable m_entries;
    ListFileHooks m_listFileHooks;
    MultiRomList m_list{m_entries, m_library, m_settings, m_app, m_patches, m_pump, m_log};
};

}  // namespace talvik::multirom
