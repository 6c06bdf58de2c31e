#pragma once

#include "link/PortBackend.h"

#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace talvik {
class EventPump;
}

namespace talvik::link {

// Sees every register access and every wait of a PortIo; the --trace option and the tests hang
// one in. Offsets are relative to the base in use: 0 data, 1 status, 2 control, 3 EPP address,
// 4 EPP data.
class PortTrace {
public:
    virtual ~PortTrace() = default;
    virtual void access(bool write, int offset, std::uint8_t value) = 0;
    virtual void wait(std::uint32_t ms, bool pumping) = 0;
};

// The only way to the parallel port: the five registers derived from one base address, the two
// millisecond waits and the BIOS port table, all over an exchangeable backend.
class PortIo final {
public:
    PortIo(PortBackend& backend, EventPump& pump);

    void setBase(std::uint16_t base);
    std::uint16_t base() const { return m_data; }
    std::uint16_t dataPort() const { return m_data; }
    std::uint16_t statusPort() const { return m_status; }
    std::uint16_t controlPort() const { return m_control; }
    std::uint16_t eppAddressPort() const { return m_eppAddress; }
    std::uint16_t eppDataPort() const { return m_eppData; }

    // Only the low 8 bits of the value reach the port.
    void writePort(std::uint16_t port, unsigned value);
    std::uint8_t readPort(std::uint16_t port);
    // A run of transfers on one register, handed to the backend in one piece; the trace still
    // sees every access.
    void writeBlock(std::uint16_t port, const std::uint8_t* bytes, std::size_t count);
    void readBlock(std::uint16_t port, std::uint8_t* bytes, std::size_t count);

    void setControl(std::uint8_t value) { writePort(m_control, value); }
    void controlRead() { setControl(0x00); }     // idle before reads, end of a read
    void controlWrite() { setControl(0x01); }    // idle before writes and address cycles
    void controlRelease() { setControl(0x04); }  // device released after detection

    // Lets pending events run at least once, until `ms` milliseconds have passed.
    void waitPumping(std::uint32_t ms);
    // The same wait without serving events; returns at once for 0.
    void waitBusy(std::uint32_t ms);

    std::uint16_t biosPortBase(int n) { return m_backend.biosPortBase(n); }
    std::uint32_t nowMs() { return m_backend.tickMs(); }
    bool clockIsVirtual() const { return m_backend.clockIsVirtual(); }
    void pumpEvents();
    // Past any throttle of the pump (EventPump::pumpEventsNow).
    void pumpEventsNow();
    EventPump& pump() { return *m_pump; }
    void setPump(EventPump& pump) { m_pump = &pump; }

    void setTrace(PortTrace* trace) { m_trace = trace; }

    // From here on, a transfer the device leaves unanswered counts as the device lost.
    void markAnswering() { m_unansweredMark = m_backend.unansweredTransfers(); }
    // Why the device can no longer be reached since markAnswering(): the port failed, or the
    // device stopped answering. Nothing while all is well.
    std::optional<QString> whyDeviceLost() const;
    bool deviceLost() const {
        return m_backend.unansweredTransfers() != m_unansweredMark || m_backend.portFailure();
    }
    // The port's own failure, if any, until acknowledged (it is then opened afresh when next
    // used).
    std::optional<QString> portFailure() const { return m_backend.portFailure(); }
    void acknowledgePortFailure() { m_backend.acknowledgePortFailure(); }

private:
    static bool stillWaiting(std::uint32_t start, std::uint32_t now, std::uint32_t ms);

    PortBackend& m_backend;
    EventPump* m_pump;
    PortTrace* m_trace = nullptr;
    std::uint64_t m_unansweredMark = 0;
    std::uint16_t m_data = 0;
    std::uint16_t m_status = 1;
    std::uint16_t m_control = 2;
    std::uint16_t m_eppAddress = 3;
    std::uint16_t m_eppData = 4;
};

}  // namespace talvik::link
