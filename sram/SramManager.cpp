#include "sram/SramManager.h"

namespace talvik::sram {

void SramManager::showLinkDown() {
    m_status.showOnly(QStringLiteral("X-Changer not enabled."));
    m_contents.valid = false;
    m_grid.reset();
}

TransferOutcome SramManager::afterTransfer(TransferOutcome outcome) {
    if (outcome != TransferOutcome::CartChanged) return outcome;
    const PollingHold hold(m_app);
    // The rows belong to the cartridge that was taken out: the new one is read, and the message
    // comes after what its analysis says, where the user looks.
    m_analysis.analyseCart(AnalysisTrigger::Menu);
    m_status.sramStatus(
        QStringLiteral("ERROR: The cart was changed after it was analysed. "
                       "Nothing transferred; select the game again."));
    return outcome;
}

}  // namespace talvik::sram
