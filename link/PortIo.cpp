/*
 * Forwards register accesses to the backend and reports them to the trace, if one is set, as
 * offsets from the current base. Waits poll the backend's tick, with or without serving events.
 * The device counts as lost when the port reports a failure or the count of unanswered transfers
 * has moved from the stored mark.
 */
#include "link/PortIo.h"

#include "app/EventPump.h"

namespace talvik::link {

PortIo::PortIo(PortBackend& backend, EventPump& pump) : m_backend(backend), m_pump(&pump) {
    setBase(0);
}

void PortIo::setBase(std::uint16_t base) {
    // Base 0x378 puts the other registers at 0x379 to 0x37C. The sums are cut to 16 bits, so
    // 0xFFFB is the highest base that keeps all five in a row.
    m_data = base;
    m_status = static_cast<std::uint16_t>(base + 1);
    m_control = static_cast<std::uint16_t>(base + 2);
    m_eppAddress = static_cast<std::uint16_t>(base + 3);
    m_eppData = static_cast<std::uint16_t>(base + 4);
}

void PortIo::writePort(std::uint16_t port, unsigned value) {
    const auto byte = static_cast<std::uint8_t>(value & 0xFF);
    m_backend.out(port, byte);
    if (m_trace) m_trace->access(true, port - m_data, byte);
}

std::uint8_t PortIo::readPort(std::uint16_t port) {
    const std::uint8_t value = m_backend.in(port);
    if (m_trace) m_trace->access(false, port - m_data, value);
    return value;
}

void PortIo::writeBlock(std::uint16_t port, const std::uint8_t* bytes, std::size_t count) {
    m_backend.outBlock(port, bytes, count);
    if (!m_trace) return;
    for (std::size_t i = 0; i < count; ++i) m_trace->access(true, port - m_data, bytes[i]);
}

void PortIo::readBlock(std::uint16_t port, std::uint8_t* bytes, std::size_t count) {
    m_backend.inBlock(port, bytes, count);
    // Traced after the transfer, because the bytes are known only then.
    if (!m_trace) return;
    for (std::size_t i = 0; i < count; ++i) m_trace->access(false, port - m_data, bytes[i]);
}

std::optional<QString> PortIo::whyDeviceLost() const {
    // The port's own failure is reported first, even if transfers also went unanswered.
    if (auto failure = m_backend.portFailure()) return failure;
    if (m_backend.unansweredTransfers() != m_unansweredMark)
        return QStringLiteral("the X-Changer stopped answering");
    return std::nullopt;
}

// From 0xFFFFFFF0 to 0x0000000A is 26 ms: a 20 ms wait is over, a 30 ms one goes on. Both sides
// are widened to 64 bits so that a negative difference is not compared as a huge unsigned number.
bool PortIo::stillWaiting(std::uint32_t start, std::uint32_t now, std::uint32_t ms) {
    // Signed difference, so a tick counter that wraps during the wait does not end it early.
    return static_cast<std::int64_t>(static_cast<std::int32_t>(now - start)) <
           static_cast<std::int64_t>(ms);
}

void PortIo::waitPumping(std::uint32_t ms) {
    if (m_trace) m_trace->wait(ms, true);
    const std::uint32_t start = m_backend.tickMs();
    do {
        m_pump->pumpEvents();
    } while (stillWaiting(start, m_backend.tickMs(), ms));
}

void PortIo::waitBusy(std::uint32_t ms) {
    if (m_trace) m_trace->wait(ms, false);
    // Leaves before the tick is read, since on the simulator that read alone moves the clock on.
    if (ms == 0) return;
    const std::uint32_t start = m_backend.tickMs();
    while (stillWaiting(start, m_backend.tickMs(), ms)) {
    }
}

void PortIo::pumpEvents() {
    m_pump->pumpEvents();
}

void PortIo::pumpEventsNow() {
    m_pump->pumpEventsNow();
}

}  // namespace talvik::link
