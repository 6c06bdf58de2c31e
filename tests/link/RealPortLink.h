#pragma once

#include "app/AppState.h"
#include "app/EventPump.h"
#include "app/Log.h"
#include "app/Settings.h"
#include "app/TickSource.h"
#include "link/FlashJob.h"
#include "link/Ieee1284Backend.h"
#include "link/XChangerLink.h"
#include "link/sim/SimulatedIeee1284.h"
#include "link/sim/SimulatedXChanger.h"
#include "support/FakePorts.h"
#include "support/TestSupport.h"

#include <QByteArray>
#include <QStringList>
#include <memory>

namespace talvik::link::test {

using talvik::test::CallbackPump;
using talvik::test::RecordingMessages;

// One register access as a number: write flag, register offset from the base, value.
inline std::uint32_t accessCode(bool write, int offset, std::uint8_t value) {
    return (write ? 0x10000u : 0u) | (static_cast<std::uint32_t>(offset) << 8) | value;
}
inline int offsetOf(std::uint32_t code) {
    return (code >> 8) & 0xFF;
}

// What reaches the device's registers, when asked.
class LineRecorder final : public PortBackend {
public:
    explicit LineRecorder(PortBackend& device) : m_device(device) {}
    void out(std::uint16_t address, std::uint8_t value) override {
        m_device.out(address, value);
        if (recording) accesses.push_back(accessCode(true, address - kBase, value));
    }
    std::uint8_t in(std::uint16_t address) override {
        const std::uint8_t value = m_device.in(address);
        if (recording) accesses.push_back(accessCode(false, address - kBase, value));
        return value;
    }
    std::uint16_t biosPortBase(int n) override { return m_device.biosPortBase(n); }
    std::uint32_t tickMs() override { return m_device.tickMs(); }

    bool recording = false;
    std::vector<std::uint32_t> accesses;

private:
    static constexpr std::uint16_t kBase = sim::SimulatedXChanger::kBase;
    PortBackend& m_device;
};

// The accesses the link makes, as its trace sees them.
class AccessTrace final : public PortTrace {
public:
    void access(bool write, int offset, std::uint8_t value) override {
        accesses.push_back(accessCode(write, offset, value));
    }
    void wait(std::uint32_t, bool) override {}
    std::vector<std::uint32_t> accesses;
};

// The whole link over the real port backend, which reaches the simulated X-Changer through the
// simulated libieee1284 on /dev/parport0 at 0x378, with the scan in automatic mode. The library
// is set up first; start() then makes the backend, which lists the ports at once.
struct RealPortLink {
    sim::SimulatedXChanger device;
    LineRecorder lines{device};
    sim::SimulatedIeee1284 library{lines};
    CallbackPump pump;
    ManualTickSource ticks;
    Log log{ticks, pump};
    AppState app;
    Settings settings;
    RecordingMessages messages;
    std::unique_ptr<Ieee1284Backend> backend;
    std::unique_ptr<PortIo> io;
    std::unique_ptr<XChangerLink> link;
    std::unique_ptr<FlashJob> job;

    RealPortLink() { app.pollingAllowed = true; }

    void start() {
        backend = std::make_unique<Ieee1284Backend>(log, library);
        io = std::make_unique<PortIo>(*backend, pump);
        link = std::make_unique<XChangerLink>(*io, log, app, settings);
        job = std::make_unique<FlashJob>(*link, messages);
    }
    void insert(sim::CartKind kind, QByteArray rom = {}, QByteArray sram = {}) {
        device.insertCartridge(std::make_unique<sim::SimCartridge>(
            kind, std::vector<std::uint8_t>(rom.begin(), rom.end()),
            std::vector<std::uint8_t>(sram.begin(), sram.end())));
    }
    QStringList messagesLogged() const { return talvik::test::logMessages(log.lines()); }
    QByteArray flash(int from, int length) {
        const auto& rom = device.cartridge().rom();
        return QByteArray(reinterpret_cast<const char*>(rom.data()) + from, length);
    }
};

}  // namespace talvik::link::test
