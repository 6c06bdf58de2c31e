#pragma once

#include "app/AppState.h"
#include "app/EventPump.h"
#include "app/Log.h"
#include "app/LogFile.h"
#include "app/ProgramPaths.h"
#include "app/ShellStartup.h"
#include "library/LibraryState.h"
#include "patching/PatchStore.h"
#include "ui/QtPorts.h"

#include <QStringList>
#include <QTimer>
#include <memory>
#include <optional>

namespace talvik {
class InstanceGuard;
class SingleInstance;
class TickSource;
}  // namespace talvik

namespace talvik::patching {
class PatchStoreAutosave;
}

namespace talvik::library {
class ScanAhead;
}

namespace talvik::link {
class LinkSession;
class XChangerLink;
}  // namespace talvik::link

namespace talvik::ui::link {
class LinkController;
}

namespace talvik::sram {
class FlashSaves;
class SramManager;
class SramTabScan;
}  // namespace talvik::sram

namespace talvik::ui::play {
class PlayLauncher;
}

namespace talvik::ui {

class LibraryWiring;
class MainWindow;
class MultiRomTab;
class OptionsWiring;
namespace patches {
class PatchesPanel;
}
class ScanTimerPause;

// One run of the GUI: the program-wide state, the log, the main window and the start-up, wired
// together. main() makes one; the tests make theirs over a throwaway home.
class ShellSession final {
public:
    ShellSession(const ProgramPaths& paths, QStringList arguments, InstanceGuard& guard,
                 TickSource& ticks);
    ~ShellSession();

    // Main-window creation; on Started the window is shown, which runs the first show.
    ShellStartup::Outcome start();
    // The end of the run; also done on destruction, once.
    void end();
    // A later start of the program asks this one to come forward, with the list file it was
    // given: the window comes to the front and opens the list once nothing runs that it would
    // disturb.
    void answerLaterStarts(SingleInstance& guard);
    void openListFromLaterStart(const QString& path);
    // A termination signal or the desktop session manager ends the run: the window closes as
    // its close button closes it, once a running job has stopped after its current bank. Nobody
    // is asked anything: open dialogs are cancelled.
    void endSession();
    // The session manager lets the program talk first: the list's unsaved changes are offered
    // for saving, unless a job runs. False when the user wants the session to go on.
    bool offerToSaveListBeforeEnd();

    AppState& state() { return m_state; }
    Log& log() { return m_log; }
    MainWindow& window() { return *m_window; }
    ShellStartup& startup() { return *m_startup; }
    OptionsWiring& options() { return *m_options; }
    talvik::link::XChangerLink& xChanger();
    link::LinkController& linkController() { return *m_linkController; }
    talvik::sram::SramManager& sramManager() { return *m_sramManager; }
    patching::PatchStore& patches() { return m_patches; }
    patches::PatchesPanel& patchesPanel() { return *m_patchesPanel; }
    talvik::library::LibraryState& library() { return m_library; }
    MultiRomTab& multiRomTab() { return *m_multiRomTab; }
    LibraryWiring& libraryWiring() { return *m_libraryWiring; }
    play::PlayLauncher& play() { return *m_play; }

private:
    void openLogFile(QStringList& arguments);
    // The search directories' scan begins before anything else, on threads of its own.
    void startLibraryScan(const ProgramPaths& paths);
    // The close button's path: false keeps the window open, for good when the user kept the
    // list's changes, or until the running job has stopped.
    bool mayClose();
    void retryClose();
    bool jobsRunning();
    void wireClose();
    void wirePatchStore();
    void wirePatchesTab();
    void savePatchStore();
    void wireMultiRomTab(const ProgramPaths& paths);
    void wireLink();
    void wireSramTab();
    // The MultiROM accounting measures against the cartridge the link sees, so the gauge and the
    // "fits" state are those of the flash actually inserted.
    void refreshSpaceDisplay();

    AppState m_state;
    QtEventPump m_pump;
    ThrottledEventPump m_linkPump;  // the port's: its writers pump per byte and per poll
    LogFile m_logFile;              // outlives the log it is a sink of
    QString m_logFileProblem;
    Log m_log;
    QtMessageBoxPort m_messages;
    QtFileDialogPort m_dialogs;
    patching::PatchStore m_patches;
    std::unique_ptr<patching::PatchStoreAutosave> m_patchAutosave;
    // Outlives the window: the SRAM tab's grid owns the controller that uses it.
    std::unique_ptr<talvik::sram::SramManager> m_sramManager;
    std::unique_ptr<MainWindow> m_window;
    // Its game window is a child of the main window and goes with it.
    std::unique_ptr<play::PlayLauncher> m_play;
    std::unique_ptr<ShellStartup> m_startup;
    std::unique_ptr<talvik::link::LinkSession> m_linkSession;
    bool m_storedPortChoice = true;  // false when the command line named the port
    QString m_linkProblem;           // why the port options could not be followed
    QString m_linkNotice;            // why the cartridge is a virtual one, when we were told
    QString m_virtualCartridgeMade;  // the folder of a virtual cartridge made for this run
    QString m_menuRomPath;
    std::unique_ptr<talvik::sram::SramTabScan> m_sramTabScan;
    std::unique_ptr<talvik::sram::FlashSaves> m_flashSaves;
    std::unique_ptr<link::LinkController> m_linkController;
    std::unique_ptr<ScanTimerPause> m_scanPause;
    std::unique_ptr<OptionsWiring> m_options;
    patches::PatchesPanel* m_patchesPanel = nullptr;  // in the "Patches" tab
    talvik::library::LibraryState m_library;
    // Started first of all, handed to the library's wiring once that is made.
    std::unique_ptr<talvik::library::ScanAhead> m_startScan;
    std::unique_ptr<MultiRomTab> m_multiRomTab;
    std::unique_ptr<LibraryWiring> m_libraryWiring;
    // Set once the run is to end: whether the user may still be asked.
    std::optional<bool> m_ending;
    QTimer m_closeRetry;
};

}  // namespace talvik::ui
