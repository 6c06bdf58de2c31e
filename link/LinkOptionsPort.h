#pragma once

#include "app/OptionsPortLink.h"
#include "link/XChangerLink.h"

namespace talvik::link {

// The options dialog's port actions on the program's link.
class LinkOptionsPort final : public OptionsPortLink {
public:
    explicit LinkOptionsPort(XChangerLink& link) : m_link(link) {}
    std::uint16_t portBase() const override { return m_link.io().base(); }
    void setPortBase(std::uint16_t base) override { m_link.io().setBase(base); }
    void forgetXChanger() override { m_link.forgetDevice(); }

private:
    XChangerLink& m_link;
};

}  // namespace talvik::link
