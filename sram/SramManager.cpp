#include "sram/SramManager.h"

namespace talvik::sram {

void SramManager::showLinkDown() {
    m_status.showOnly(QStringLiteral("X-Changer not enabled."));
    m_contents.valid = false;
    m_grid.reset();
}

}  // namespace talvik::sram
