#pragma once

#include "link/PortBackend.h"
#include "link/sim/SimCartridge.h"
#include "link/sim/SimProfile.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace talvik::link::sim {

// The X-Changer on a virtual LPT1 at 0x378, seen from the PC through the port registers. Its four
// registers (0/1 cartridge address, 2 mode, 3 data) are reached by EPP address and data cycles or,
// in SPP mode, by the register select on the 0x09 strobe, data writes on the 0x03 strobe and reads
// as two nibbles on status bits 3-6 (low nibble while control is 0x02, high while 0x06). Every
// port access costs the profile's access time and every read of the tick kTickReadUs, so polling
// loops always end; chip operations take the profile's times on the same clock.
class SimulatedXChanger final : public link::PortBackend {
public:
    static constexpr std::uint16_t kBase = 0x378;

    SimulatedXChanger();
    ~SimulatedXChanger() override;

    void out(std::uint16_t address, std::uint8_t value) override;
    std::uint8_t in(std::uint16_t address) override;
    std::uint16_t biosPortBase(int n) override { return n == 1 ? kBase : 0; }
    std::uint32_t tickMs() override {
        // A tick read straight after another one belongs to a loop that only watches the clock:
        // nothing it can see changes before the next millisecond, so the clock goes there.
        if (m_watchingClock)
            m_nowUs = (m_nowUs / 1000 + 1) * 1000;
        else
            m_nowUs += kTickReadUs;
        m_watchingClock = true;
        return static_cast<std::uint32_t>(m_nowUs / 1000);
    }
    bool clockIsVirtual() const override { return true; }

    // The profile of the device and of every cartridge it takes; typical unless set.
    void setProfile(const SimProfile& profile);
    const SimProfile& profile() const { return m_profile; }

    // The slot. Inserting powers the cartridge up; taking it leaves the slot empty.
    void insertCartridge(std::unique_ptr<SimCartridge> cartridge);
    std::unique_ptr<SimCartridge> takeCartridge();
    SimCartridge& cartridge() { return *m_cartridge; }

    // The device on the cable: unplugged, the port sees floating lines; plugged in again, the
    // device starts from its power-on state.
    void unplug() { m_present = false; }
    void plugIn();
    bool present() const { return m_present; }
    // An SPP-only device ignores EPP cycles; the port then reports an EPP time-out.
    void setEppCapable(bool capable) { m_eppCapable = capable; }
    bool eppCapable() const { return m_eppCapable; }

    // Runs `action` once, just after the port access with the given number, e.g. to pull the
    // cartridge in the middle of a job.
    void atAccess(std::uint64_t accessNumber, std::function<void()> action);
    // Runs on every write of mode 0x00 to register 2 (the reset pair and the release).
    void setIdleHook(std::function<void()> hook) { m_idleHook = std::move(hook); }

    std::uint64_t nowUs() const { return m_nowUs; }
    void advanceUs(std::uint64_t us) { m_nowUs += us; }
    std::uint64_t accessCount() const { return m_accesses; }
    // Data writes that reached the cartridge's flash chip (modes 0x82 and 0x83): commands and
    // the bytes of page loads alike.
    std::uint64_t flashWriteCount() const { return m_flashWrites; }

    // Device registers, for tests.
    std::uint16_t address() const { return m_address; }
    std::uint8_t mode() const { return m_mode; }

private:
    void step() {
        m_nowUs += m_profile.portAccessUs;
        m_watchingClock = false;
        if (++m_accesses == m_triggerAt) fireTrigger();
    }
    void fireTrigger();
    // The advance counts in register 0 only: no burst crosses a 256-byte page, and the write that
    // follows a burst (the 28F640J5's confirm) stays inside the page instead of leaving the ROM.
    void advance() {
        m_address = static_cast<std::uint16_t>((m_address & 0xFF00) | ((m_address + 1) & 0xFF));
    }
    void controlWritten(std::uint8_t value);
    void selectRegister(std::uint8_t reg) { m_selected = reg; }
    void writeRegister(std::uint8_t value);
    std::uint8_t readRegister();
    std::uint8_t statusLines() const;
    bool eppAnswers() const { return m_present && m_eppCapable; }
    void resetRegisters();

    SimProfile m_profile;
    std::unique_ptr<SimCartridge> m_cartridge;
    bool m_present = true;
    bool m_eppCapable = true;

    // The PC side of the port.
    std::uint8_t m_dataLatch = 0;
    std::uint8_t m_control = 0;
    bool m_eppTimeout = false;

    // The device side.
    std::uint8_t m_selected = 0;
    std::uint16_t m_address = 0;
    std::uint8_t m_mode = 0;
    std::uint8_t m_nibbleSource = 0xFF;

    std::uint64_t m_nowUs = 0;
    bool m_watchingClock = false;
    std::uint64_t m_accesses = 0;
    std::uint64_t m_flashWrites = 0;
    std::uint64_t m_triggerAt = 0;
    std::function<void()> m_trigger;
    std::function<void()> m_idleHook;
};

}  // namespace talvik::link::sim
