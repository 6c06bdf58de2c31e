#pragma once

#include "sram/CartAnalysis.h"
#include "sram/CartContents.h"
#include "sram/SramGrid.h"
#include "sram/SramStatus.h"
#include "sram/SramTransfer.h"

namespace talvik {
class Log;
}

namespace talvik::sram {

// The SRAM tab without its widgets: what is on the cartridge, the grid and status pane that
// show it, and the transfers of a row's save. The window shows the grid and the pane through
// their observers and calls the commands; the command line calls the same ones.
class SramManager final {
public:
    SramManager(SramEnvironment environment, Log& log)
        : m_app(environment.app),
          m_status(log, environment.pump),
          m_analysis(environment, m_contents, m_grid, m_status),
          m_transfer(environment, m_contents, m_grid, m_status) {}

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

    // "Save marked (SRAM --> PC)" and "Load marked (PC --> SRAM)" on grid row `row`, the file
    // chosen in `dialogs`; not while an analysis is filling the rows.
    // A cartridge other than the analysed one gets no transfer but an analysis of its own.
    TransferOutcome saveMarked(int row, FileDialogPort& dialogs) {
        return m_analysis.running() ? TransferOutcome::Busy
                                    : afterTransfer(m_transfer.saveSramToChosenFile(row, dialogs));
    }
    TransferOutcome loadMarked(int row, FileDialogPort& dialogs) {
        return m_analysis.running()
                   ? TransferOutcome::Busy
                   : afterTransfer(m_transfer.loadSramFromChosenFile(row, dialogs));
    }
    // The same with the file named, as on the command line.
    TransferOutcome saveToFile(int row, const QString& path) {
        return m_analysis.running() ? TransferOutcome::Busy
                                    : afterTransfer(m_transfer.saveSramToFile(row, path));
    }
    TransferOutcome loadFromFile(int row, const QString& path) {
        return m_analysis.running() ? TransferOutcome::Busy
                                    : afterTransfer(m_transfer.loadSramFromFile(row, path));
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

}  // namespace talvik::sram
