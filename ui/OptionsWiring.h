#pragma once

#include "app/ProgramPaths.h"
#include "ui/QtPorts.h"

#include <QPointer>
#include <functional>

namespace talvik {
class Log;
struct AppState;
struct Settings;
struct StartupHooks;
namespace link {
class XChangerLink;
}
namespace options {
struct ListFileTypePlaces;
}
}  // namespace talvik

namespace talvik::ui {

class MainWindow;
namespace options {
class OptionsDialog;
}

// The "Options" button does nothing while one of these runs: the library scan, a flash job, or
// an X-Changer access. The dialog would otherwise change the port or the scan under their feet.
bool optionsRefused(bool libraryScanRunning, bool flashRunning, bool xChangerAccessRunning);

// Where the three long operations are asked whether they run; an empty slot counts as idle.
struct LongOperationProbes {
    std::function<bool()> libraryScanRunning;
    std::function<bool()> flashRunning;
    std::function<bool()> xChangerAccessRunning;
};

// The options dialog of the main window: created with the window, shown by its "Options" button,
// and reaching back into the window, the link and the start-up hooks.
class OptionsWiring final {
public:
    struct Services {
        MainWindow& window;
        AppState& state;
        Log& log;
        Settings& settings;
        talvik::link::XChangerLink& link;
        // The scan timer's period goes through the start-up hook, so both set the same timer.
        StartupHooks& hooks;
        ProgramPaths paths;
        LongOperationProbes probes;
        std::function<void()> quitApplication;
    };

    explicit OptionsWiring(Services services);
    // Takes the dialog down first, so that nothing it calls back outlives this.
    ~OptionsWiring();

    // The "Options" button.
    void optionsClicked();
    // The main window closes: an open dialog is left first, so what it shows is what gets saved.
    void leaveBeforeClose();
    // Creation step 9: the list-file type, refreshed at every start while registerTMR is on.
    void registerFileType();

    options::OptionsDialog& dialog();

private:
    talvik::options::ListFileTypePlaces places() const;
    void clearRegistry();

    Services m_services;
    QtMessageBoxPort m_messages;
    QtFileDialogPort m_files;
    // A child of the main window, so that it stays above it.
    QPointer<options::OptionsDialog> m_dialog;
};

}  // namespace talvik::ui
