#pragma once

#include "link/LinkHooks.h"

#include <functional>

namespace talvik::link {
class XChangerLink;
}
namespace talvik::multirom {
class MultiRomList;
}

namespace talvik::ui {

// What a scan tick asks of the window: the MultiROM accounting follows the cartridge the link
// sees, so the gauge and "fits" state measure against the flash actually inserted, and the SRAM
// tab's questions go to the tab.
class WindowLinkHooks final : public link::LinkHooks {
public:
    WindowLinkHooks(std::function<link::XChangerLink&()> link,
                    std::function<multirom::MultiRomList&()> list)
        : m_link(std::move(link)), m_list(std::move(list)) {}

    void setSramHooks(link::LinkHooks* hooks) { m_sram = hooks ? hooks : &m_noSram; }

    bool sramTabActive() override { return m_sram->sramTabActive(); }
    bool cartContentsValid() override { return m_sram->cartContentsValid(); }
    void analyseCartContents() override { m_sram->analyseCartContents(); }
    void invalidateCartContents() override { m_sram->invalidateCartContents(); }
    void showSramLinkDown() override { m_sram->showSramLinkDown(); }
    void refreshSpaceDisplay() override;

private:
    link::LinkHooks m_noSram;
    link::LinkHooks* m_sram = &m_noSram;
    std::function<link::XChangerLink&()> m_link;
    std::function<multirom::MultiRomList&()> m_list;
};

}  // namespace talvik::ui
