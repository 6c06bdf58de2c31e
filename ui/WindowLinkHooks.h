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
// sees, so the gauge and "fits" state measure against the flash actually inserted.
class WindowLinkHooks final : public link::LinkHooks {
public:
    WindowLinkHooks(std::function<link::XChangerLink&()> link,
                    std::function<multirom::MultiRomList&()> list)
        : m_link(std::move(link)), m_list(std::move(list)) {}

    void refreshSpaceDisplay() override;

private:
    std::function<link::XChangerLink&()> m_link;
    std::function<multirom::MultiRomList&()> m_list;
};

}  // namespace talvik::ui
