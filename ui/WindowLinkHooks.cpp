/*
 * Hands the linked cartridge's flash type to the MultiROM list, then has the list refresh its
 * space display.
 */
#include "ui/WindowLinkHooks.h"

#include "link/XChangerLink.h"
#include "multirom/MultiRomList.h"

namespace talvik::ui {

void WindowLinkHooks::refreshSpaceDisplay() {
    const link::XChangerLink& xChanger = m_link();
    multirom::MultiRomList& list = m_list();
    // A disabled link counts as no cartridge.
    list.setDetectedCartSize(xChanger.enabled() ? xChanger.flashType() : chips::FlashType::None);
    list.RefreshSpaceDisplay();
}

}  // namespace talvik::ui
