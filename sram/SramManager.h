#pragma once

#include "link/LinkHooks.h"
#include "sram/CartAnalysis.h"
#include "sram/CartContents.h"
#include "sram/SramGrid.h"
#include "sram/SramStatus.h"
#include "sram/SramTransfer.h"

#include <functional>

namespace talvik {
class Log;
}

namespace talvik::sram {

// The SRAM tab without its widgets: what is on the cartridge, the grid and status pane that
// show it, and the transfers of a row's save. The window shows the grid and the pane through
// their observers and calls the commands; the command line calls the same ones.
class SramManager final {
public:
    SramManager(SramEnvironment environment, Log& log, FileDialogPort& dialogs)
        : m_app(environment.app),
          m_status(log, environment.pump),
          m_analysis(environment, m_contents, m_grid, m_status),
          m_transfer(environment, m_contents, m_grid, m_status, dialogs) {}

    CartContents& contents() { return m_contents; }
    SramGrid& grid() { return m_grid; }
    SramStatus& status() { return m_status; }
    const SramStatus& status() const { return m_status; }
    SramTransfer& transfer() { return m_transfer; }

    // The context menu's "Reanalyse Cart", whether the link is enabled or not; not while a
    // transfer works on the rows.
    void reanalyseCart() {
        if (!m_transfer.running()) m_analysis.analyseCart(AnalysisTrigger::Menu);
    }
    // The scan tick's part while the SRAM tab is shown.
    void analyseFromScanTick() { m_analysis.analyseCart(AnalysisTrigger::ScanTick); }
    // The scan tick found the link down while the SRAM tab is shown.
    void showLinkDown();
    // Every flash job ends with this: the cartridge has changed under the grid.
    void invalidate() { m_contents.valid = false; }

    // "Save marked (SRAM --> PC)" and "Load marked (PC --> SRAM)" on grid row `row`; not while
    // an analysis is filling the rows.
    // A cartridge other than the analysed one gets no transfer but an analysis of its own.
    TransferOutcome saveMarked(int row) {
        return m_analysis.running() ? TransferOutcome::Busy
                                    : afterTransfer(m_transfer.saveSramToFile(row));
    }
    TransferOutcome loadMarked(int row) {
        return m_analysis.running() ? TransferOutcome::Busy
                                    : afterTransfer(m_transfer.loadSramFromFile(row));
    }

private:
    TransferOutcome afterTransfer(TransferOutcome outcome);

    AppState& m_app;
    CartContents m_contents;
    SramGrid m_grid;
    SramStatus m_status;
    CartAnalysis m_analysis;
    SramTransfer m_transfer;
};

// The SRAM tab's part of the scan tick's hooks; `tabShown` tells whether the tab is the active
// page. A window with more hooks of its own forwards these four to it.
class SramScanHooks : public link::LinkHooks {
public:
    SramScanHooks(SramManager& manager, std::function<bool()> tabShown)
        : m_manager(manager), m_tabShown(std::move(tabShown)) {}

    bool sramTabActive() override { return m_tabShown(); }
    bool cartContentsValid() override { return m_manager.contents().valid; }
    void analyseCartContents() override { m_manager.analyseFromScanTick(); }
    void invalidateCartContents() override { m_manager.invalidate(); }
    void showSramLinkDown() override { m_manager.showLinkDown(); }

private:
    SramManager& m_manager;
    std::function<bool()> m_tabShown;
};

}  // namespace talvik::sram
