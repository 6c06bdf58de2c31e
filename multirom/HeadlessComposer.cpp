/*
 * Sets up a composer that runs without a window. The constructor gives the log its start tick
 * before a sink is attached, and loadStoredState() can then fill in the settings, cartridge size,
 * program folder and patches.
 */
#include "multirom/HeadlessComposer.h"

#include "app/ProgramPaths.h"
#include "app/SettingsFile.h"
#include "app/SettingsStoreFactory.h"
#include "patching/PatchStoreFile.h"

namespace talvik::multirom {

HeadlessComposer::HeadlessComposer(LogSink* sink) {
    m_log.setStartTick(m_ticks.nowMs());
    if (sink) m_log.addSink(sink);
}

void HeadlessComposer::loadStoredState(const ProgramPaths& paths) {
    const auto store = openProgramSettings(paths);
    const auto gbxTool = openGbxToolSettings(paths);
    // There is no window to place, so a default ScreenGeometry will do.
    const StoredState stored = loadSettings(*store, gbxTool.get(), m_app.osKind, ScreenGeometry{});
    m_settings = stored.settings;
    m_app.cartSizeMbit = stored.cartSizeMbit;
    m_app.programDir = paths.programDir();
    patching::LoadPatchStore(m_patches, patching::patchStorePath(paths.programDir()));
}

}  // namespace talvik::multirom
