#pragma once

#include "link/ScanTickSram.h"
#include "sram/SramManager.h"

#include <functional>

namespace talvik::sram {

// The SRAM tab's answers to the scan tick; `tabShown` tells whether the tab is the active page.
class SramTabScan final : public link::ScanTickSram {
public:
    SramTabScan(SramManager& manager, std::function<bool()> tabShown)
        : m_manager(manager), m_tabShown(std::move(tabShown)) {}

    bool tabShown() override { return m_tabShown(); }
    bool contentsValid() override { return m_manager.contents().valid; }
    void analyse() override { m_manager.analyseFromScanTick(); }
    void showLinkDown() override { m_manager.showLinkDown(); }

private:
    SramManager& m_manager;
    std::function<bool()> m_tabShown;
};

}  // namespace talvik::sram
