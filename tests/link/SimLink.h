#pragma once

#include "app/AppState.h"
#include "app/EventPump.h"
#include "app/Log.h"
#include "app/MessageBoxPort.h"
#include "app/Settings.h"
#include "app/TickSource.h"
#include "link/FlashJob.h"
#include "link/XChangerLink.h"
#include "link/sim/SimulatedXChanger.h"
#include "support/FakePorts.h"
#include "support/TestSupport.h"

#include <QByteArray>
#include <QStringList>
#include <memory>

namespace talvik::link::test {

using talvik::test::CallbackPump;
using talvik::test::RecordingMessages;

// The whole link over the simulated X-Changer on LPT1, with the scan in automatic mode.
struct SimLink {
    sim::SimulatedXChanger device;
    CallbackPump pump;
    ManualTickSource ticks;
    Log log{ticks, pump};
    AppState app;
    Settings settings;
    PortIo io{device, pump};
    XChangerLink link{io, log, app, settings};
    RecordingMessages messages;
    FlashJob job{link, messages};

    SimLink() { app.pollingAllowed = true; }

    void insert(sim::CartKind kind, QByteArray rom = {}) {
        device.insertCartridge(std::make_unique<sim::SimCartridge>(
            kind, std::vector<std::uint8_t>(rom.begin(), rom.end()), std::vector<std::uint8_t>{}));
    }
    // The log without its time stamps.
    QStringList messagesLogged() const {
        return talvik::test::logMessages(log.lines());
    }
    QByteArray flash(int from, int length) {
        const auto& rom = device.cartridge().rom();
        return QByteArray(reinterpret_cast<const char*>(rom.data()) + from, length);
    }
};

}  // namespace talvik::link::test
