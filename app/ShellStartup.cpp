/*
 * Drives one run through create, firstShow, deferredStart, close and endRun, which share AppState,
 * the loaded StoredState and the hook slots. A second copy leaves create early with ownsSettings
 * false, and the later phases return at once when they see that. Settings flow from the store into
 * m_stored, m_folders and m_rowOrder, may be changed there through the accessors, and are gathered
 * by close to be written back. A hook has to be set before the phase that calls it.
 */
#include "app/ShellStartup.h"

#include "app/BusyIndicator.h"
#include "app/InstanceGuard.h"
#include "app/Log.h"
#include "app/MessageBoxPort.h"
#include "app/SettingsStore.h"
#include "app/ShellWindow.h"
#include "app/TickSource.h"

#include <QDir>
#include <QFileInfo>

namespace talvik {

namespace {

bool isListArgument(const QString& argument) {
    return argument.toUpper().endsWith(QStringLiteral(".TMR"));
}

template <typename... Args, typename F>
void run(const F& hook, Args&&... args) {
    // Invoking an empty std::function throws, so an unset slot is skipped here.
    if (hook) hook(std::forward<Args>(args)...);
}

}  // namespace

// Has to run before create changes the working folder, because absoluteFilePath resolves against
// the folder current at this moment.
ShellStartup::ShellStartup(Services services, QString programDir, QStringList arguments)
    : m_services(std::move(services)),
      m_programDir(std::move(programDir)),
      m_arguments(std::move(arguments)) {
    // The start makes the program folder the working folder; a list named on the command line
    // is the one in the folder the user started in.
    if (!m_arguments.isEmpty() && isListArgument(m_arguments.first()))
        m_arguments.first() = QFileInfo(m_arguments.first()).absoluteFilePath();
}

// Defined here, where SettingsStore is complete: the header only forward-declares it, and
// unique_ptr needs the full type to delete it.
ShellStartup::~ShellStartup() = default;

ShellStartup::Outcome ShellStartup::create() {
    AppState& state = m_services.state;
    Log& log = m_services.log;
    log.trace(QStringLiteral("TALVIK Start."));
    // A list opened from the file manager while the program runs belongs in the running one.
    if (const QString list = listFileArgument(); !list.isEmpty())
        m_services.guard.handOverListFile(list);
    // The list path is handed over before this call because the check itself sends the request to
    // the running copy, path included, when it finds the lock taken.
    if (m_services.guard.checkSingleInstance(true)) {
        state.ownsSettings = false;
        return Outcome::OtherInstanceRuns;
    }

    log.trace(QStringLiteral("Variablen werden initialisiert."));
#ifdef Q_OS_WIN
    state.osKind = 1;  // every Windows still supported belongs to the NT family
#else
    state.osKind = 2;
#endif
    state.pollingAllowed = false;
    state.startTick = m_services.ticks.nowMs();
    log.setStartTick(state.startTick);
    state.programDir = m_programDir;
    state.cartSizeMbit = 64;
    run(m_hooks.createLists);

    log.clear();
    m_services.window.resetForStart();

    log.trace(QStringLiteral("Registry wird gelesen."));
    // Kept for the whole run, since close writes back through it; it stays null when create
    // returned early.
    m_store = m_services.openSettings();
    const auto gbxTool =
        m_services.openGbxToolSettings ? m_services.openGbxToolSettings() : nullptr;
    m_stored =
        loadSettings(*m_store, gbxTool.get(), state.osKind, m_services.window.screenGeometry());
    state.cartSizeMbit = m_stored.cartSizeMbit;
    m_folders = {m_stored.sramDir, m_stored.romListDir, m_stored.logDir, m_stored.multiRomDir,
                 m_stored.ipsDir};
    // Without a complete stored order the columns keep their initial order 0 to 8.
    if (m_stored.rowOrder) m_rowOrder = *m_stored.rowOrder;
    m_services.window.applyStoredState(m_stored);
    run(m_hooks.setScanInterval, m_stored.settings.ScanInterval);

    log.trace(QStringLiteral("INI-Dateien werden gelesen."));
    // The names are appended directly, so m_programDir must end with a separator.
    run(m_hooks.readIniFiles, m_programDir + QStringLiteral("TALVIK.INI"),
        m_programDir + QStringLiteral("USER.INI"));
    run(m_hooks.choosePort, m_stored.settings, m_stored.portAddr);
    run(m_hooks.applyColumnLayout);
    m_services.window.prepareLayout();

    if (m_stored.settings.backup) {
        // An existing folder is fine; any other failure only costs the backups later.
        QDir().mkdir(m_programDir + QStringLiteral("backup"));
        QDir::setCurrent(m_programDir);
    }
    if (m_stored.settings.registerTMR) run(m_hooks.registerFileType);
    run(m_hooks.startScanTimer);
    return Outcome::Started;
}

void ShellStartup::firstShow() {
    if (!m_services.state.ownsSettings) return;
    m_services.log.removeFirstLine();
    m_services.log.trace(QStringLiteral("giveio.sys wird initialisiert."));
    run(m_hooks.openPortDriver);
    // False since create, and raised only once the port driver hook has returned.
    m_services.state.pollingAllowed = true;
    m_services.window.startDeferredTimer();
}

QString ShellStartup::listFileArgument() const {
    return !m_arguments.isEmpty() && isListArgument(m_arguments.first()) ? m_arguments.first()
                                                                         : QString();
}

void ShellStartup::deferredStart() {
    if (m_deferredDone || !m_services.state.ownsSettings) return;
    // Set before the work, so a call arriving while a hook is still running returns too.
    m_deferredDone = true;
    Log& log = m_services.log;

    if (!m_services.window.searchDirs().isEmpty()) m_services.busy.enterBusy();
    if (const QString list = listFileArgument(); !list.isEmpty()) run(m_hooks.loadListFile, list);
    log.trace(QStringLiteral("CACHE.DAT wird gelesen."));
    run(m_hooks.readCache);
    log.trace(QStringLiteral("PATCH.DAT wird gelesen"));
    // Called directly because run discards a hook's result.
    if (m_hooks.readPatchStore) {
        if (const auto last = m_hooks.readPatchStore()) raisePatchIdAbove(*last);
    }
    log.trace(QStringLiteral("Searchdirs werden gescannt."));
    run(m_hooks.scanSearchDirs, QFileInfo::exists(m_programDir + QStringLiteral("cache.dat")));
    if (!m_arguments.isEmpty()) {
        log.trace(QStringLiteral("INI-Werte werden auf die Listen übertragen."));
        run(m_hooks.syncListWithLibrary);
    }
    m_services.busy.leaveBusy();
    log.trace(QStringLiteral("Autostrip wird eingeschaltet."));
    if (m_stored.settings.Autostrip) run(m_hooks.enableAutostrip);
    m_services.state.ready = true;
}

// Keeps patchId above the last stored identifier and never lowers it: with "41" a patchId of 10
// becomes 42, while one of 50 stays.
void ShellStartup::raisePatchIdAbove(const QString& lastIdentifier) {
    bool ok = false;
    // Parsed as 64 bits so the range can be checked and last + 1 cannot overflow; INT32_MAX is
    // refused because its successor no longer fits.
    const qlonglong last = lastIdentifier.trimmed().toLongLong(&ok);
    // Identifiers are 32-bit; one that does not fit counts as unreadable, like any other text.
    if (!ok || last < INT32_MIN || last >= INT32_MAX) return;
    if (m_stored.patchId < last + 1) m_stored.patchId = static_cast<std::int32_t>(last + 1);
}

void ShellStartup::close() {
    const AppState& state = m_services.state;
    if (!state.ownsSettings || state.skipSettingsSave || !m_store) return;

    StateToSave out;
    out.defaultSearchDir = m_stored.defaultSearchDir;
    out.window = m_stored.window;
    out.splitHeight = m_stored.splitHeight;
    out.cartSizeMbit = state.cartSizeMbit;
    out.settings = m_stored.settings;
    out.patchId = m_stored.patchId;
    out.rowOrder = m_rowOrder;
    out.sramDir = m_folders.sram;
    out.romListDir = m_folders.romList;
    out.logDir = m_folders.log;
    out.multiRomDir = m_folders.multiRom;
    out.ipsDir = m_folders.ips;
    const std::optional<std::uint16_t> inUse =
        m_hooks.portAddrInUse ? m_hooks.portAddrInUse() : std::nullopt;
    // A reported 0 still counts as a value and replaces the stored address.
    out.portAddr = inUse.value_or(m_stored.portAddr);
    // Comes after the copies from m_stored so that the window's current placement and tab height
    // replace them; search directories and column widths are filled in here alone.
    m_services.window.collectState(out);

    saveSettings(*m_store, out);
    QString error;
    // The values written above become durable only with this flush; a failure is reported and the
    // close goes on.
    if (!m_store->flush(&error))
        m_services.messages.show(
            QStringLiteral("TALVIK"),
            QStringLiteral("WARNING: the settings could not be saved: ") + error,
            MessageIcon::Warning, MessageButtons::Ok);
}

void ShellStartup::endRun() {
    AppState& state = m_services.state;
    if (!state.ownsSettings || m_ended) return;
    m_ended = true;
    run(m_hooks.writeCache);
    run(m_hooks.writePatchStore);
    state.ready = false;
    run(m_hooks.releaseLists);
    // Given up last, so that a copy started meanwhile cannot take ownership while the cache and
    // patch store are still being written.
    m_services.guard.release();
}

}  // namespace talvik
