#pragma once

#include "app/AppState.h"
#include "app/EventPump.h"
#include "app/Log.h"
#include "app/Settings.h"
#include "app/TickSource.h"
#include "link/PortIo.h"
#include "link/XChangerLink.h"
#include "link/sim/SimCartridge.h"
#include "link/sim/SimulatedXChanger.h"
#include "support/TestSupport.h"

#include <QByteArray>
#include <QStringList>
#include <memory>
#include <vector>

namespace talvik::test {

// The X-Changer simulated on LPT1 and the link to it, over the pump, log, state and settings of
// the fixture that holds it.
struct SimulatedLink {
    SimulatedLink(EventPump& pump, Log& log, AppState& app, const Settings& settings)
        : io(device, pump), link(io, log, app, settings) {}

    link::sim::SimulatedXChanger device;
    link::PortIo io;
    link::XChangerLink link;

    // Puts a cartridge into the slot; the link sees it at its next scan tick.
    void insert(link::sim::CartKind kind, const QByteArray& rom = {}, const QByteArray& sram = {}) {
        device.insertCartridge(std::make_unique<link::sim::SimCartridge>(
            kind, std::vector<std::uint8_t>(rom.begin(), rom.end()),
            std::vector<std::uint8_t>(sram.begin(), sram.end())));
    }
    // Bytes of the cartridge's flash.
    QByteArray flash(int from, int length) {
        const auto& rom = device.cartridge().rom();
        return QByteArray(reinterpret_cast<const char*>(rom.data()) + from, length);
    }
};

// What a link of its own needs of the program, made before the link that uses it.
template <typename Pump>
struct LinkSurroundings {
    Pump pump;
    ManualTickSource ticks;
    Log log{ticks, pump};
    AppState app;
    Settings settings;
};

// A simulated link with its own pump of type `Pump`, manual clock, log, state and settings.
template <typename Pump>
struct OwnSimulatedLink : LinkSurroundings<Pump>, SimulatedLink {
    OwnSimulatedLink() : SimulatedLink(this->pump, this->log, this->app, this->settings) {}

    // The log without its time stamps.
    QStringList messagesLogged() const { return logMessages(this->log.lines()); }
};

}  // namespace talvik::test
