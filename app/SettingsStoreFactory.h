#pragma once

#include "app/SettingsStore.h"

#include <memory>

namespace talvik {

class ProgramPaths;

// The program's own store: the registry key on Windows (unless a home folder is given), one
// INI file elsewhere.
std::unique_ptr<SettingsStore> openProgramSettings(const ProgramPaths& paths);
// The GBX-Tool's settings, only ever read.
std::unique_ptr<const SettingsStore> openGbxToolSettings(const ProgramPaths& paths);

}  // namespace talvik
