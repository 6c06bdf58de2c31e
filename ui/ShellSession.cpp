#include "ui/ShellSession.h"

#include "app/LogSaving.h"
#include "app/SettingsFile.h"
#include "app/SettingsStoreFactory.h"
#include "app/SingleInstance.h"
#include "link/LinkSession.h"
#include "link/XChangerLink.h"
#include "multirom/ImageBuilder.h"
#include "multirom/ListFileCommands.h"
#include "multirom/SramAllocation.h"
#include "patching/PatchStoreAutosave.h"
#include "patching/PatchStoreFile.h"
#include "sram/FlashSaves.h"
#include "sram/SramManager.h"
#include "sram/SramTabScan.h"
#include "ui/LibraryRomActions.h"
#include "ui/LibraryWiring.h"
#include "ui/MainWindow.h"
#include "ui/MultiRomTab.h"
#include "ui/OptionsWiring.h"
#include "ui/Pictures.h"
#include "ui/ScanTimerPause.h"
#include "ui/link/GuiLinkOptions.h"
#include "ui/link/LinkController.h"
#include "ui/multirom/RowDragMime.h"
#include "ui/options/OptionsDialog.h"
#include "ui/patches/PatchesPanel.h"
#include "ui/play/PlayLauncher.h"
#include "ui/sram/SramColumnWidths.h"
#include "ui/sram/SramTabController.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QTabWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace talvik::ui {

namespace {
// What a user cannot tell from pumping at once, and what a flash job cannot tell from not
// pumping at all.
constexpr std::uint32_t kLinkPumpIntervalMs = 10;
}  // namespace

ShellSession::ShellSession(const ProgramPaths& paths, QStringList arguments, InstanceGuard& guard,
                           TickSource& ticks)
    : m_linkPump(m_pump, ticks, kLinkPumpIntervalMs),
      m_log(ticks, m_pump),
      m_menuRomPath(paths.findDataFile(QLatin1String(talvik::multirom::kMenuRomFileName))) {
    openLogFile(arguments);
    startLibraryScan(paths);
    // The port options are the window's; the start-up never sees them.
    QString linkError;
    const auto linkOptions = link::takeGuiLinkOptions(
        arguments, paths.programDir() + QStringLiteral("virtual-cartridge"), &linkError);
    // scripts/run's fallback tells the user once, when it makes the virtual cartridge.
    if (linkOptions && !linkOptions->startNotice.isEmpty() && linkOptions->namedPort &&
        !QFileInfo::exists(linkOptions->namedPort->port.simulatorDir))
        m_virtualCartridgeMade =
            QDir::toNativeSeparators(linkOptions->namedPort->port.simulatorDir);
    m_window = std::make_unique<MainWindow>(m_state, m_log);
    m_messages.setParent(m_window.get());
    m_dialogs.setParent(m_window.get());
    ShellStartup::Services services{
        m_state,
        m_log,
        ticks,
        guard,
        *m_window,
        *m_window,
        m_messages,
        [paths] { return openProgramSettings(paths); },
        [paths] { return openGbxToolSettings(paths); },
    };
    m_startup = std::make_unique<ShellStartup>(std::move(services), paths.programDir(),
                                               std::move(arguments));

    m_linkSession = std::make_unique<talvik::link::LinkSession>(m_log, m_state,
                                                                m_startup->settings(), m_linkPump);
    if (linkOptions && link::openGuiLink(*m_linkSession, *linkOptions, &linkError)) {
        m_storedPortChoice = link::usesStoredPortChoice(*linkOptions);
        m_linkNotice = linkOptions->startNotice;
    } else {
        // A port that cannot be had leaves the window on the configured ports, as without
        // options; the user hears of it once the start has cleared the log and the window is up.
        m_linkProblem = QStringLiteral("The cartridge link cannot be started as asked: ") +
                        linkError +
                        QStringLiteral(". The ports of the settings are searched instead.");
        m_linkSession = std::make_unique<talvik::link::LinkSession>(
            m_log, m_state, m_startup->settings(), m_linkPump);
        m_linkSession->openConfigured(QString(), &linkError);
    }
    LongOperationProbes probes;
    probes.libraryScanRunning = [this] { return m_library.scanRunning; };
    probes.flashRunning = [this] { return xChanger().flashRunning(); };
    probes.xChangerAccessRunning = [this] { return xChanger().scanRunning(); };
    m_options = std::make_unique<OptionsWiring>(OptionsWiring::Services{
        *m_window,
        m_state,
        m_log,
        m_startup->settings(),
        xChanger(),
        m_startup->hooks(),
        paths,
        std::move(probes),
        [] { QCoreApplication::quit(); },
    });
    m_startup->hooks().registerFileType = [this] { m_options->registerFileType(); };
    wirePatchStore();
    wirePatchesTab();
    wireSramTab();
    m_play = std::make_unique<play::PlayLauncher>(
        m_window.get(),
        play::GameWindowServices{
            paths.programDir(), m_dialogs, m_log,
            [this] { return m_sramManager->transfer().sramDir(); },
            [this](const QString& dir) { m_sramManager->transfer().setSramDir(dir); }});
    wireMultiRomTab(paths);
    wireLink();

    m_window->onFirstShow = [this] {
        // Only a shown window knows how wide the SRAM grid is.
        if (!m_window->sramWidthsStored())
            sram::fitSramColumns(*m_window->upperTabs().sramGrid, m_window->sramGridWidth());
        m_startup->firstShow();
    };
    m_window->onDeferredStart = [this] {
        m_startup->deferredStart();
        // A list named on the command line is what its file holds, also once the library has
        // brought its "Share" states into line.
        m_multiRomTab->markListSaved();
        // The start cleared the accounting labels; they show the list as it now is, measured
        // against a cartridge a scan tick may have found while the start ran.
        refreshSpaceDisplay();
        // The shell has raised the stored counter above the loaded IDs; from here on the store
        // hands them out, and never one below what it has handed out already.
        m_patches.setPatchId(std::max(m_patches.patchId(), m_startup->patchId()));
    };
    wireClose();
    m_window->onClose = [this] {
        // The program ends with its main window, the game window with it.
        if (play::GameWindow* game = m_play->window()) game->close();
        m_options->leaveBeforeClose();
        m_startup->patchId() = m_patches.patchId();
        m_startup->folders().ips = m_patchesPanel->ipsStartDir();
        m_startup->folders().sram = m_sramManager->transfer().sramDir();
        m_libraryWiring->keepRowOrder();
        m_startup->close();
    };
    m_window->onSaveLog = [this] {
        saveLogAs(m_log, m_dialogs, m_messages, m_startup->folders().log);
    };
}

void ShellSession::startLibraryScan(const ProgramPaths& paths) {
    // Read once more later with the rest of the settings; the scan cannot wait for the window.
    const QString cache = paths.programDir() + QLatin1String(talvik::library::kCacheFileName);
    m_startScan = std::make_unique<talvik::library::ScanAhead>(
        storedSearchDirs(*openProgramSettings(paths)), cache, QFileInfo::exists(cache),
        library::gridDecimalSeparator());
}

void ShellSession::openLogFile(QStringList& arguments) {
    const std::optional<QString> path = takeLogFileOption(arguments);
    if (!path) return;
    QString error;
    if (path->isEmpty())
        error = QStringLiteral("--log-file names no file");
    else if (m_logFile.open(*path, &error))
        m_log.addSink(&m_logFile);
    else
        error = *path + QStringLiteral(": ") + error;
    if (!error.isEmpty())
        m_logFileProblem = QStringLiteral("The log cannot be written to a file: ") + error + '.';
}

ShellSession::~ShellSession() {
    end();
    xChanger().setSramTab(nullptr);
}

talvik::link::XChangerLink& ShellSession::xChanger() {
    return m_linkSession->link();
}

void ShellSession::wireClose() {
    m_closeRetry.setInterval(20);
    QObject::connect(&m_closeRetry, &QTimer::timeout, m_window.get(), [this] { retryClose(); });
    m_window->onCloseRequested = [this] {
        if (!m_ending) m_ending = true;
        return mayClose();
    };
}

bool ShellSession::jobsRunning() {
    return xChanger().flashRunning() || xChanger().scanRunning() ||
           m_sramManager->transfer().running();
}

bool ShellSession::mayClose() {
    if (jobsRunning()) {
        // A flash stops after the bank it is writing; an SRAM transfer, at most sixteen banks,
        // is let finish, as a save cut in half would be lost for its game.
        if (xChanger().flashRunning() && !m_state.abortRequested) {
            m_state.abortRequested = true;
            m_log.append(QStringLiteral("The window closes once the running job has stopped."));
        }
        m_closeRetry.start();
        return false;
    }
    if (*m_ending && !m_multiRomTab->mayCloseList() && m_ending.value_or(true)) {
        // Kept by the user; a signal that came while the question was open ends the run still.
        m_ending.reset();
        m_closeRetry.stop();
        return false;
    }
    m_closeRetry.stop();
    // The X-Changer lets go of the cartridge bus before the run's files are written.
    if (xChanger().found()) xChanger().bus().releaseDevice();
    return true;
}

void ShellSession::retryClose() {
    QWidget* modal = QApplication::activeModalWidget();
    if (modal && m_ending && !*m_ending) {
        if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
        return;
    }
    if (!modal && !jobsRunning()) m_window->close();
}

void ShellSession::endSession() {
    m_ending = false;
    if (xChanger().flashRunning()) m_state.abortRequested = true;
    m_closeRetry.start();
}

bool ShellSession::offerToSaveListBeforeEnd() {
    return jobsRunning() || QApplication::activeModalWidget() || m_multiRomTab->mayCloseList();
}

void ShellSession::wireSramTab() {
    m_sramManager = std::make_unique<talvik::sram::SramManager>(
        talvik::sram::SramEnvironment{xChanger(), m_state, m_startup->settings(), m_pump}, m_log);
    const UpperTabs& upper = m_window->upperTabs();
    const PopupMenus& menus = m_window->menus();
    // The grid owns its controller; its model is in place before the stored widths are applied.
    new sram::SramTabController(
        sram::SramTabWidgets{*upper.sramGrid, *upper.sramToPc, *upper.pcToSram, *upper.sramStatus,
                             *menus.sram, *menus.loadMarkedSram, *menus.saveMarkedSram,
                             *menus.reanalyseCart},
        *m_sramManager, m_dialogs);
    m_sramTabScan = std::make_unique<talvik::sram::SramTabScan>(*m_sramManager, [this] {
        return m_window->upperTabs().tabs->currentIndex() == static_cast<int>(UpperTab::Sram);
    });
    xChanger().setSramTab(m_sramTabScan.get());
}

void ShellSession::refreshSpaceDisplay() {
    talvik::multirom::MultiRomList& list = m_multiRomTab->list();
    list.setDetectedCartSize(xChanger().enabled() ? xChanger().flashType()
                                                  : chips::FlashType::None);
    list.RefreshSpaceDisplay();
}

void ShellSession::wireLink() {
    const RightColumn& right = m_window->rightColumn();
    m_linkController = std::make_unique<link::LinkController>(
        xChanger(), m_messages, m_startup->settings(),
        link::CartPanelWidgets{m_window.get(), right.doctorGb, right.cartPictures, right.linkIcon,
                               right.portLabel, right.gauge, right.progressLabel, linkPicture(true),
                               linkPicture(false)});
    QObject::connect(&xChanger(), &talvik::link::XChangerLink::tickEnded, m_window.get(),
                     [this] { refreshSpaceDisplay(); });
    QObject::connect(&m_linkController->job(), &talvik::link::FlashJob::ended, m_window.get(),
                     [this] { m_sramManager->invalidate(); });
    m_flashSaves = std::make_unique<talvik::sram::FlashSaves>(
        talvik::sram::SramEnvironment{xChanger(), m_state, m_startup->settings(), m_pump});
    m_linkController->job().setSaveKeeper(m_flashSaves.get());
    m_scanPause = std::make_unique<ScanTimerPause>(*m_linkController);
    m_multiRomTab->setListFileHooks(m_scanPause.get());
    m_linkController->setMultiRomSource([this] {
        talvik::multirom::MultiRomList& list = m_multiRomTab->list();
        // Measured against the cartridge the job is about to flash, not the one of the last tick.
        refreshSpaceDisplay();
        talvik::link::MultiRomJobInput input;
        input.listEmpty = list.count() == 0;
        input.romFits = list.RomFits();
        input.sramBanksUsed = talvik::multirom::SramBanksUsed(list.sramNeeds());
        input.sramBanks = list.sramBanks();
        input.buildImage = [this, banks = input.sramBanks](QByteArray& image) {
            const talvik::multirom::BuildOutcome outcome =
                talvik::multirom::BuildMultiRomImageInMemory(
                    {m_multiRomTab->list().entries(),
                     talvik::multirom::MenuSettingsOf(m_startup->settings()), m_menuRomPath,
                     m_patches, m_log, banks},
                    image);
            if (!outcome.written()) m_log.append(outcome.message);
            return outcome.written();
        };
        return input;
    });
    // A library row dragged onto the "Doctor GB" group flashes the file of its current row.
    // The "Doctor GB" group takes files only while the window's other drop targets do.
    link::CartDropFilter& drops = m_linkController->drops();
    drops.setAccepting(m_window->filesAccepted());
    QObject::connect(m_window.get(), &MainWindow::filesAcceptedChanged, &drops,
                     &link::CartDropFilter::setAccepting);
    m_linkController->setLibraryDragFile([this](const QMimeData& mime) {
        const auto drag = multirom::ReadLibraryRowsMime(mime);
        if (!drag || drag->current < 1 || drag->current > m_library.rows.count()) return QString();
        return m_library.rows.cell(drag->current, talvik::library::Column::File);
    });
    const LowerTabs& lower = m_window->lowerTabs();
    m_linkController->addFlashMultiRomTrigger(lower.flashMultiRom);
    m_linkController->addFlashMultiRomTrigger(lower.flashFromPatches);
    m_linkController->addFlashMultiRomTrigger(m_window->compactStrip().flashMultiRom);
    m_linkController->addFlashMultiRomTrigger(m_window->menus().flashMultiRom);

    StartupHooks& hooks = m_startup->hooks();
    hooks.choosePort = [this](const Settings& settings, std::uint16_t storedPortAddr) {
        if (!m_storedPortChoice) return;
        xChanger().choosePortAtStartup(static_cast<talvik::link::ScanMethod>(settings.ScanMethod),
                                       settings.UserPort, storedPortAddr);
    };
    // The next Auto start probes first where this run ended; a port named on the command line
    // is a one-off and leaves the stored hint alone.
    hooks.portAddrInUse = [this]() -> std::optional<std::uint16_t> {
        if (!m_storedPortChoice) return std::nullopt;
        return xChanger().io().base();
    };
    hooks.startScanTimer = [this] { m_linkController->startScanning(); };
    hooks.setScanInterval = [this](std::uint16_t) { m_linkController->applyScanInterval(); };
}

void ShellSession::wirePatchStore() {
    StartupHooks& hooks = m_startup->hooks();
    hooks.readPatchStore = [this] {
        m_patchAutosave = std::make_unique<patching::PatchStoreAutosave>(
            m_patches, patching::patchStorePath(m_state.programDir), m_log);
        const auto last = patching::loadPatchStoreAtStart(m_patches, m_state.programDir, m_log);
        m_patchAutosave->markWritten();
        return last;
    };
    hooks.writePatchStore = [this] { savePatchStore(); };
}

void ShellSession::wirePatchesTab() {
    const LowerTabs& lower = m_window->lowerTabs();
    auto* layout = new QVBoxLayout(lower.patchEditorArea);
    layout->setContentsMargins(0, 0, 0, 0);
    m_patchesPanel =
        new patches::PatchesPanel(m_patches, m_messages, m_dialogs, lower.patchEditorArea);
    layout->addWidget(m_patchesPanel);
    // Until the store has been read at start-up there is nothing of this run's to keep.
    m_patchesPanel->setStoreListener([this] {
        if (m_patchAutosave) m_patchAutosave->storeChanged();
    });
    QObject::connect(lower.addPatch, &QToolButton::clicked, m_patchesPanel,
                     &patches::PatchesPanel::addPatch);
    QObject::connect(lower.deletePatch, &QToolButton::clicked, m_patchesPanel,
                     &patches::PatchesPanel::deletePatch);
}

void ShellSession::wireMultiRomTab(const ProgramPaths& paths) {
    m_multiRomTab = std::make_unique<MultiRomTab>(MultiRomTab::Services{
        *m_window,
        m_library,
        m_startup->settings(),
        m_state,
        m_patches,
        m_pump,
        m_log,
        m_dialogs,
        m_messages,
        m_startup->folders(),
        *m_patchesPanel,
        paths.findDataFile(QLatin1String(talvik::multirom::kMenuRomFileName)),
        *m_play,
    });
    StartupHooks& hooks = m_startup->hooks();
    hooks.loadListFile = [this](const QString& path) { m_multiRomTab->loadListFile(path); };
    hooks.syncListWithLibrary = [this] { m_multiRomTab->list().SyncListWithLibrary(); };
    m_libraryWiring = std::make_unique<LibraryWiring>(
        m_library, *m_multiRomTab, *m_window, m_startup->settings(), m_state, m_log, m_pump, paths,
        m_startup->rowOrder(), m_dialogs, m_startup->defaultSearchDir(), std::move(m_startScan));
    m_libraryWiring->install(hooks);
    // The window is gone by then: a box, as for the settings and the patches.
    hooks.writeCache = [this] {
        QString error;
        if (!m_libraryWiring->writeCache(&error))
            m_messages.show(
                QStringLiteral("TALVIK"),
                QStringLiteral("WARNING: the library cache could not be saved: ") + error,
                MessageIcon::Warning, MessageButtons::Ok);
    };
    // Parented to the library grid, whose menu it serves.
    new LibraryRomActions(LibraryRomActions::Services{
        *m_window, m_library, m_multiRomTab->list(), m_startup->settings(), m_log, m_dialogs,
        m_messages, paths.programDir(), *m_patchesPanel,
        [this] { m_libraryWiring->rescanIniFiles(); }, *m_play});
}

void ShellSession::savePatchStore() {
    QString error;
    if (patching::SavePatchStore(m_patches, patching::patchStorePath(m_state.programDir), &error))
        return;
    m_messages.show(QStringLiteral("TALVIK"),
                    QStringLiteral("WARNING: the patches could not be saved: ") + error,
                    MessageIcon::Warning, MessageButtons::Ok);
}

ShellStartup::Outcome ShellSession::start() {
    const auto outcome = m_startup->create();
    if (outcome == ShellStartup::Outcome::Started) {
        m_patches.setPatchId(m_startup->patchId());
        m_patchesPanel->setIpsStartDir(m_startup->folders().ips);
        m_sramManager->transfer().setSramDir(m_startup->folders().sram);
        m_window->show();
        if (!m_linkNotice.isEmpty()) m_log.append(m_linkNotice);
        if (!m_virtualCartridgeMade.isEmpty()) {
            QTimer::singleShot(0, m_window.get(), [this] {
                m_messages.show(
                    QStringLiteral("TALVIK"),
                    QStringLiteral("No parallel port could be opened, so TALVIK works with a "
                                   "virtual cartridge, made for it in ") +
                        m_virtualCartridgeMade +
                        QStringLiteral(". What you flash or load into SRAM goes into that "
                                       "folder, not into a real cartridge; the \"Doctor GB\" "
                                       "panel and the title bar say so while it is in use."),
                    MessageIcon::Information, MessageButtons::Ok);
            });
        }
        for (const QString* problem : {&m_linkProblem, &m_logFileProblem}) {
            if (problem->isEmpty()) continue;
            m_log.append(QStringLiteral("WARNING: ") + *problem);
            QTimer::singleShot(0, m_window.get(), [this, problem] {
                m_messages.show(QStringLiteral("TALVIK"), *problem, MessageIcon::Warning,
                                MessageButtons::Ok);
            });
        }
    }
    return outcome;
}

void ShellSession::answerLaterStarts(SingleInstance& guard) {
    guard.setActivationHandler([this](const QString& listFile) {
        m_window->bringToFront();
        if (!listFile.isEmpty()) openListFromLaterStart(listFile);
    });
}

void ShellSession::openListFromLaterStart(const QString& path) {
    // Not in the middle of the start, a scan, a flash job or an open dialog of ours: the load
    // replaces the list those work with.
    constexpr int kRetryMs = 300;
    const bool busy = !m_state.ready || m_state.busy || m_library.scanRunning ||
                      xChanger().flashRunning() || QApplication::activeModalWidget() ||
                      m_options->dialog().isVisible();
    if (busy) {
        QTimer::singleShot(kRetryMs, m_window.get(),
                           [this, path] { openListFromLaterStart(path); });
        return;
    }
    m_multiRomTab->loadListFile(path);
}

void ShellSession::end() {
    m_startup->endRun();
    // The trace file is completed and the simulated cartridge keeps what the run wrote to it.
    QString error;
    if (!m_linkSession->finish(&error) && !error.isEmpty())
        m_messages.show(
            QStringLiteral("TALVIK"),
            QStringLiteral("WARNING: the port trace or the virtual cartridge could not be "
                           "saved: ") +
                error,
            MessageIcon::Warning, MessageButtons::Ok);
}

}  // namespace talvik::ui
