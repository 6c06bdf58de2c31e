#pragma once

#include "app/AppState.h"
#include "app/EventPump.h"
#include "app/Log.h"
#include "app/Settings.h"
#include "app/TickSource.h"
#include "link/CartPanel.h"
#include "link/PortIo.h"
#include "link/XChangerLink.h"
#include "link/sim/SimulatedXChanger.h"

#include <QStringList>
#include <cstdint>

namespace talvik::test {

// The program's X-Changer link on a simulated port with no cartridge, for what only chooses the
// link's port. Each time the device is forgotten (the panel goes dark) is kept with the base
// address it was forgotten at: "forget at 378".
struct UnattachedLink final : link::CartPanelObserver {
    sim::SimulatedXChanger device;
    NullEventPump pump;
    ManualTickSource ticks;
    Log log{ticks, pump};
    AppState app;
    Settings settings;
    link::PortIo io{device, pump};
    link::XChangerLink link{io, log, app, settings};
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
