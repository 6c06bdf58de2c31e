#pragma once

#include "app/EventPump.h"
#include "link/CartPanel.h"
#include "support/SimulatedLink.h"

#include <QStringList>
#include <cstdint>

namespace talvik::test {

// The program's X-Changer link on a simulated port with no cartridge, for what only chooses the
// link's port. Each time the device is forgotten (the panel goes dark) is kept with the base
// address it was forgotten at: "forget at 378".
struct UnattachedLink final : OwnSimulatedLink<NullEventPump>, link::CartPanelObserver {
    QStringList forgets;

    explicit UnattachedLink(std::uint16_t base = 0x378) {
        io.setBase(base);
        link.setPanelObserver(this);
    }
    void cartPanelChanged(const link::CartPanel&) override {
        forgets << QStringLiteral("forget at %1").arg(io.base(), 0, 16);
    }
};

}  // namespace talvik::test
