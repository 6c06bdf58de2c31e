/*
 * Builds the main window's options dialog and ties it to the rest of the program. The constructor
 * fills a set of callbacks that lead from the dialog back to the window, the start-up hooks and
 * the settings store, and hands them over together with the dialog's services. A click on the
 * options button passes a check of the running long operations before the dialog is shown. The
 * dialog is created once and afterwards only shown and hidden, until the destructor or the window
 * deletes it.
 */
#include "ui/OptionsWiring.h"

#include "app/AppState.h"
#include "app/Log.h"
#include "app/Settings.h"
#include "app/SettingsStoreFactory.h"
#include "app/StartupHooks.h"
#include "options/ListFileType.h"
#include "ui/MainWindow.h"
#include "ui/options/OptionsDialog.h"

#include <QCoreApplication>
#include <QToolButton>

namespace talvik::ui {

namespace {

// An unset probe answers false; calling an empty std::function would throw std::bad_function_call.
bool asks(const std::function<bool()>& probe) {
    return probe && probe();
}

}  // namespace

bool optionsRefused(bool libraryScanRunning, bool flashRunning, bool xChangerAccessRunning) {
    return libraryScanRunning || flashRunning || xChangerAccessRunning;
}

OptionsWiring::OptionsWiring(Services services) : m_services(std::move(services)) {
    MainWindow& window = m_services.window;
    options::OptionsDialogHooks hooks;
    // Capturing the local reference by reference binds to the window itself, so these callbacks
    // stay valid after the constructor has returned.
    hooks.lockControls = [&window] { window.lockControls(); };
    hooks.unlockControls = [&window] { window.unlockControls(); };
    hooks.repaintLibraryGrid = [&window] { window.repaintLibraryGrid(); };
    hooks.setHorizontalScrollBars = [&window](bool on) { window.setHorizontalScrollBars(on); };
    // Switching off needs nothing here: the idle driver reads the setting on every turn.
    hooks.setAutostripEnabled = [this](bool on) {
        // The slot is tested when the callback runs, and hooks is held by reference, so a function
        // filled in after construction is still found.
        if (on && m_services.hooks.enableAutostrip) m_services.hooks.enableAutostrip();
    };
    hooks.setScanInterval = [this](std::uint16_t intervalMs) {
        if (m_services.hooks.setScanInterval) m_services.hooks.setScanInterval(intervalMs);
    };
    hooks.clearRegistry = [this] { clearRegistry(); };
    hooks.quitApplication = [this] {
        // The end closes every window; the dialog's own close check (an invalid interval) must
        // not hold the program back, and nothing of it is taken over any more.
        m_dialog->hide();
        if (m_services.quitApplication) m_services.quitApplication();
    };
    m_dialog = new options::OptionsDialog(
        options::OptionsDialogServices{m_services.settings, m_services.state, m_services.link,
                                       m_messages, m_files, std::move(hooks)},
        &window);
    // The dialog is built with references to both ports, so they can be given it as their parent
    // only now.
    m_messages.setParent(m_dialog);
    m_files.setParent(m_dialog);
    // With the dialog as context, Qt drops this connection when the dialog is deleted, and the
    // captured this is not used afterwards.
    QObject::connect(window.rightColumn().options, &QToolButton::clicked, m_dialog,
                     [this] { optionsClicked(); });
}

OptionsWiring::~OptionsWiring() {
    // If the window went first, it deleted its child and the QPointer is null, which makes this
    // delete a no-op.
    delete m_dialog;
}

void OptionsWiring::optionsClicked() {
    const LongOperationProbes& probes = m_services.probes;
    if (optionsRefused(asks(probes.libraryScanRunning), asks(probes.flashRunning),
                       asks(probes.xChangerAccessRunning)))
        return;
    m_dialog->showOptions();
}

void OptionsWiring::leaveBeforeClose() {
    if (m_dialog && m_dialog->isVisible()) m_dialog->hide();
}

options::OptionsDialog& OptionsWiring::dialog() {
    return *m_dialog;
}

talvik::options::ListFileTypePlaces OptionsWiring::places() const {
    return talvik::options::listFileTypePlaces(m_services.paths,
                                               QCoreApplication::applicationFilePath());
}

void OptionsWiring::registerFileType() {
    if (!talvik::options::registerListFileType(places()))
        m_services.log.append(QStringLiteral("WARNING: TMR-files could not be registered."));
}

void OptionsWiring::clearRegistry() {
    const std::unique_ptr<SettingsStore> store = openProgramSettings(m_services.paths);
    talvik::options::removeProgramEntries(*store, places());
}

}  // namespace talvik::ui
