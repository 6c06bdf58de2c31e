#pragma once

#include "app/AppState.h"
#include "app/SettingsFile.h"
#include "app/StartupHooks.h"

#include <QStringList>
#include <functional>
#include <memory>

namespace talvik {

class BusyIndicator;
class InstanceGuard;
class Log;
class MessageBoxPort;
class SettingsStore;
class ShellWindow;
class TickSource;

// The start folders of the file dialogs, kept for the run and saved at the close.
struct DialogFolders {
    QString sram, romList, log, multiRom, ips;
};

// Runs the program's start and end in their fixed order: main-window creation, first show, the
// deferred start, the close and the end of the run. The subsystems plug in through the hooks.
class ShellStartup final {
public:
    struct Services {
        AppState& state;
        Log& log;
        TickSource& ticks;
        InstanceGuard& guard;
        ShellWindow& window;
        BusyIndicator& busy;
        MessageBoxPort& messages;
        // Opened only once this instance is known to be the only one.
        std::function<std::unique_ptr<SettingsStore>()> openSettings;
        std::function<std::unique_ptr<const SettingsStore>()> openGbxToolSettings;
    };

    enum class Outcome { Started, OtherInstanceRuns };

    ShellStartup(Services services, QString programDir, QStringList arguments);
    ~ShellStartup();

    StartupHooks& hooks() { return m_hooks; }

    // Main-window creation. A second instance touches nothing and should end at once.
    Outcome create();
    void firstShow();
    // Runs once; later calls do nothing.
    void deferredStart();
    // The close handler: writes the settings unless this run must not.
    void close();
    // When the application ends: cache, patch store, lists, instance claim.
    void endRun();

    Settings& settings() { return m_stored.settings; }
    DialogFolders& folders() { return m_folders; }
    QString& defaultSearchDir() { return m_stored.defaultSearchDir; }
    std::int32_t& patchId() { return m_stored.patchId; }
    std::array<std::uint8_t, kLibraryColumns>& rowOrder() { return m_rowOrder; }

private:
    void raisePatchIdAbove(const QString& lastIdentifier);
    // The first argument when it names a list file (".tmr" in any case), else empty.
    QString listFileArgument() const;

    Services m_services;
    QString m_programDir;
    QStringList m_arguments;
    StartupHooks m_hooks;
    std::unique_ptr<SettingsStore> m_store;
    StoredState m_stored;
    DialogFolders m_folders;
    std::array<std::uint8_t, kLibraryColumns> m_rowOrder{0, 1, 2, 3, 4, 5, 6, 7, 8};
    bool m_deferredDone = false;
    bool m_ended = false;
};

}  // namespace talvik
