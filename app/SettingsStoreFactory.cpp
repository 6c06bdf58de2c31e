/*
 * Picks the backing store for the program's settings and for the other tool's: on Windows without
 * a home folder a registry store, under the machine-wide root for the first and the per-user root
 * for the second, otherwise an INI file named by ProgramPaths.
 */
#include "app/SettingsStoreFactory.h"

#include "app/IniSettingsStore.h"
#include "app/ProgramPaths.h"
#ifdef Q_OS_WIN
#include "app/RegistrySettingsStore.h"
#endif

namespace talvik {

std::unique_ptr<SettingsStore> openProgramSettings(const ProgramPaths& paths) {
#ifdef Q_OS_WIN
    if (!paths.hasHome())
        return std::make_unique<RegistrySettingsStore>(
            QStringLiteral("HKEY_LOCAL_MACHINE\\Software"));
#endif
    return std::make_unique<IniSettingsStore>(paths.settingsFile());
}

std::unique_ptr<const SettingsStore> openGbxToolSettings(const ProgramPaths& paths) {
#ifdef Q_OS_WIN
    if (!paths.hasHome())
        return std::make_unique<RegistrySettingsStore>(
            QStringLiteral("HKEY_CURRENT_USER\\Software"));
#endif
    return std::make_unique<IniSettingsStore>(paths.gbxToolSettingsFile());
}

}  // namespace talvik
