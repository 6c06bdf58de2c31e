#include "ui/ShellSession.h"

#include "app/LogSaving.h"
#include "app/SettingsStoreFactory.h"
#include "link/Ieee1284Backend.h"
#include "link/LinkOptionsPort.h"
#include "link/PortIo.h"
#include "link/XChangerLink.h"
#include "multirom/ImageBuilder.h"
#include "patching/PatchStoreFile.h"
#include "ui/LibraryWiring.h"
#include "ui/MainWindow.h"
#include "ui/MultiRomTab.h"
#include "ui/OptionsWiring.h"
#include "ui/patches/PatchesPanel.h"

#include <QCoreApplication>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace talvik::ui {

ShellSession::ShellSession(const ProgramPaths& paths, QStringList arguments, InstanceGuard& guard,
                           TickSource& ticks)
    : m_log(ticks, m_pump) {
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

    m_portBackend = std::make_unique<link::Ieee1284Backend>(m_log);
    m_portIo = std::make_unique<link::PortIo>(*m_portBackend, m_pump);
    m_link = std::make_unique<link::XChangerLink>(*m_portIo, m_log, m_state, m_startup->settings());
    m_optionsPort = std::make_unique<link::LinkOptionsPort>(*m_link);

    LongOperationProbes probes;
    probes.libraryScanRunning = [this] { return m_library.scanRunning; };
    probes.flashRunning = [this] { return m_link->flashRunning(); };
    probes.xChangerAccessRunning = [this] { return m_link->scanRunning(); };
    m_options = std::make_unique<OptionsWiring>(OptionsWiring::Services{
        *m_window,
        m_state,
        m_log,
        m_startup->settings(),
        *m_optionsPort,
        m_startup->hooks(),
        paths,
        std::move(probes),
        [] { QCoreApplication::quit(); },
    });
    m_startup->hooks().registerFileType = [this] { m_options->registerFileType(); };
    wirePatchStore();
    wirePatchesTab();
    wireMultiRomTab(paths);

    m_window->onFirstShow = [this] { m_startup->firstShow(); };
    m_window->onDeferredStart = [this] {
        m_startup->deferredStart();
        // The start cleared the accounting labels; they show the list as it now is.
        m_multiRomTab->list().RefreshSpaceDisplay();
        // The shell has raised the stored counter above the loaded IDs; from here on the store
        // hands them out, and never one below what it has handed out already.
        m_patches.setPatchId(std::max(m_patches.patchId(), m_startup->patchId()));
    };
    m_window->onClose = [this] {
        m_options->leaveBeforeClose();
        m_startup->patchId() = m_patches.patchId();
        m_startup->folders().ips = m_patchesPanel->ipsStartDir();
        m_libraryWiring->keepRowOrder();
        m_startup->close();
    };
    m_window->onSaveLog = [this] {
        saveLogAs(m_log, m_dialogs, m_messages, m_startup->folders().log);
    };
}

ShellSession::~ShellSession() {
    end();
}

void ShellSession::wirePatchStore() {
    StartupHooks& hooks = m_startup->hooks();
    hooks.readPatchStore = [this] {
        return patching::loadPatchStoreAtStart(m_patches, m_state.programDir, m_log);
    };
    hooks.writePatchStore = [this] { savePatchStore(); };
}

void ShellSession::wirePatchesTab() {
    const LowerTabs& lower = m_window->lowerTabs();
    auto* layout = new QVBoxLayout(lower.patchEditorArea);
    layout->setContentsMargins(0, 0, 0, 0);
    m_patchesPanel = new PatchesPanel(m_patches, m_messages, m_dialogs, lower.patchEditorArea);
    layout->addWidget(m_patchesPanel);
    QObject::connect(lower.addPatch, &QToolButton::clicked, m_patchesPanel,
                     &PatchesPanel::addPatch);
    QObject::connect(lower.deletePatch, &QToolButton::clicked, m_patchesPanel,
                     &PatchesPanel::deletePatch);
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
        m_startup->folders(),
        *m_patchesPanel,
        paths.findDataFile(QLatin1String(multirom::kMenuRomFileName)),
    });
    StartupHooks& hooks = m_startup->hooks();
    hooks.loadListFile = [this](const QString& path) { m_multiRomTab->loadListFile(path); };
    hooks.syncListWithLibrary = [this] { m_multiRomTab->list().SyncListWithLibrary(); };
    m_libraryWiring = std::make_unique<LibraryWiring>(m_library, *m_multiRomTab, *m_window,
                                                      m_startup->settings(), m_state, m_log,
                                                      m_pump, paths, m_startup->rowOrder());
    m_libraryWiring->install(hooks);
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
        m_window->show();
    }
    return outcome;
}

void ShellSession::end() {
    m_startup->endRun();
}

}  // namespace talvik::ui
