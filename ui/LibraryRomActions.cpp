#include "ui/LibraryRomActions.h"

#include "app/MessageBoxPort.h"
#include "app/Settings.h"
#include "library/LibraryState.h"
#include "multirom/MultiRomList.h"
#include "options/EmulatorLaunch.h"
#include "patching/LibraryIpsPatch.h"
#include "ui/MainWindow.h"
#include "ui/library/AutostripIdleDriver.h"
#include "ui/patches/PatchesPanel.h"
#include "ui/play/PlayLauncher.h"

#include <QAction>
#include <QTableView>

namespace talvik::ui {

LibraryRomActions::LibraryRomActions(Services services)
    : QObject(services.window.upperTabs().libraryGrid), m_s(std::move(services)) {
    const PopupMenus& menus = m_s.window.menus();
    connect(menus.applyIpsPatch, &QAction::triggered, this, [this] { applyIpsPatch(); });
    connect(menus.runInEmulator, &QAction::triggered, this, [this] { runInEmulator(); });
}

int LibraryRomActions::currentRow() const {
    const QModelIndex current = m_s.window.upperTabs().libraryGrid->currentIndex();
    const int row = current.isValid() ? current.row() + 1 : 0;
    return m_s.library.rows.isRomRow(row) ? row : 0;
}

void LibraryRomActions::applyIpsPatch() {
    // A running scan rebuilds the rows while the patch's log lines let events run, so the row
    // being updated could by then hold another file.
    if (m_s.library.scanRunning) return;
    QString ipsDir = m_s.patchesPanel.ipsStartDir();
    patching::LibraryIpsPatchContext context{
        m_s.library.rows,   m_s.list.entries(),  m_s.dialogs, m_s.log,
        m_s.programDir,     m_s.settings.backup, ipsDir,      library::gridDecimalSeparator(),
        m_s.reloadPalettes, &m_s.messages,
    };
    const patching::LibraryIpsPatchResult result =
        patching::ApplyIpsToLibraryRom(context, currentRow());
    m_s.patchesPanel.setIpsStartDir(ipsDir);
    if (result != patching::LibraryIpsPatchResult::Patched) return;
    // A patched list entry may have a new size, which the accounting shows, and a new key, under
    // which the "Patches" tab finds other patches.
    m_s.list.RefreshSpaceDisplay();
    m_s.list.setSelectedRow(m_s.list.selectedRow());
}

void LibraryRomActions::runInEmulator() {
    const int row = currentRow();
    if (row == 0) return;
    const QString file = m_s.library.rows.cell(row, talvik::library::Column::File);
    if (m_s.settings.emulator.isEmpty()) {
        m_s.play.playRomFile(file);
        return;
    }
    const talvik::options::EmulatorStart result =
        talvik::options::runInEmulator(m_s.settings, file);
    const QString problem = talvik::options::emulatorStartProblem(result, m_s.settings.emulator);
    if (!problem.isEmpty())
        m_s.messages.show(QStringLiteral("TALVIK"), problem, MessageIcon::Warning,
                          MessageButtons::Ok);
}

}  // namespace talvik::ui
