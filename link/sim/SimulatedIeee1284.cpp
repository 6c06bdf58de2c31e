/*
 * Answers the libieee1284 calls without a real port, turning transfers into register reads and
 * writes on m_device at m_base. A caller opens, claims, transfers, releases and closes in that
 * order, and usable() checks claim and handle before a transfer touches the device. vanish() moves
 * a generation counter on, so a handle opened earlier fails from then on. Errors that usable()
 * finds in reads and EPP transfers pass through shown(), which keeps the number of the first
 * failing call.
 */
#include "link/sim/SimulatedIeee1284.h"

#include <cerrno>

namespace talvik::link::sim {

namespace {

constexpr std::uint16_t kData = 0;
constexpr std::uint16_t kStatus = 1;
constexpr std::uint16_t kControl = 2;
constexpr std::uint16_t kEppAddress = 3;
constexpr std::uint16_t kEppData = 4;
constexpr std::uint8_t kTimeoutBit = 0x01;
// write_control drives only the four control lines; bit 5 (data direction) is data_dir's.
constexpr unsigned char kControlLines = 0x0F;

}  // namespace

SimulatedIeee1284::SimulatedIeee1284(link::PortBackend& device, std::uint16_t base)
    : m_device(device), m_base(base) {}

SimulatedIeee1284::~SimulatedIeee1284() = default;

// The new generation keeps old handles dead after reappear() has zeroed m_vanishError: a handle
// opened in generation 0 still differs from 1. Forgetting m_failureShownAt makes the next failure
// count from this loss of the port.
void SimulatedIeee1284::vanish(int error) {
    m_vanishError = error;
    ++m_generation;
    m_failureShownAt.reset();
}

int SimulatedIeee1284::findPorts(parport_list* list, int) {
    ++m_calls;
    list->portc = 0;
    list->portv = nullptr;
    if (m_listing == Listing::None) return E1284_OK;
    auto* port = new parport{};
    const bool ppdev = m_listing == Listing::Ppdev;
    port->name = ppdev ? "parport0" : "0x378";
    port->filename = ppdev ? "/dev/parport0" : "/dev/port";
    port->base_addr = m_base;
    list->portc = 1;
    // The array and the port in it stay allocated until freePorts(), whose delete[] and delete
    // match these two allocations.
    list->portv = new parport* [1] { port };
    return E1284_OK;
}

void SimulatedIeee1284::freePorts(parport_list* list) {
    ++m_calls;
    for (int i = 0; i < list->portc; ++i) delete list->portv[i];
    delete[] list->portv;
    list->portc = 0;
    list->portv = nullptr;
}

int SimulatedIeee1284::open(parport*, int, int* capabilities) {
    ++m_calls;
    if (m_openedIn >= 0) throw std::logic_error("ieee1284_open on a port that is open");
    // Without ppdev the library reaches the port through /dev/port, which only root opens.
    const int code = m_listing == Listing::RawAccessOnly ? E1284_INIT
                     : m_vanishError                     ? E1284_INIT
                                                         : m_openCode;
    if (code != E1284_OK) {
        // A port that vanished took its device node with it.
        errno = m_listing == Listing::RawAccessOnly ? 0 : m_vanishError ? ENOENT : m_openError;
        return code;
    }
    if (capabilities) *capabilities = CAP1284_RAW | CAP1284_EPP;
    m_openedIn = m_generation;
    return E1284_OK;
}

int SimulatedIeee1284::close(parport*) {
    ++m_calls;
    if (m_openedIn < 0) throw std::logic_error("ieee1284_close on a port that is not open");
    m_openedIn = -1;
    // Closing drops the claim too, so a close without a release leaves nothing claimed.
    m_claimed = false;
    return E1284_OK;
}

int SimulatedIeee1284::claim(parport*) {
    ++m_calls;
    if (m_openedIn < 0) return E1284_INVALIDPORT;
    // A handle from an earlier generation gets the vanish error while the port is gone and ENODEV
    // once it is back; failClaim()'s error shows only on a current handle.
    const int error =
        m_openedIn != m_generation ? (m_vanishError ? m_vanishError : ENODEV) : m_claimError;
    if (error) {
        errno = error;
        return E1284_SYS;
    }
    m_claimed = true;
    return E1284_OK;
}

void SimulatedIeee1284::release(parport*) {
    ++m_calls;
    m_claimed = false;
}

// The callers raise m_calls first, so the number kept is that of the failing call itself, and
// later failures leave it alone. A failed claim or an unanswered read does not come through here.
int SimulatedIeee1284::shown(int error) {
    if (!m_failureShownAt) m_failureShownAt = m_calls;
    return error;
}

int SimulatedIeee1284::usable(parport*) {
    if (!m_claimed) return E1284_INVALIDPORT;
    if (m_openedIn != m_generation || m_vanishError) {
        errno = m_vanishError ? m_vanishError : ENODEV;
        return E1284_SYS;
    }
    return E1284_OK;
}

int SimulatedIeee1284::readData(parport* port) {
    ++m_calls;
    // The result is E1284_NOTAVAIL whatever the cause, but errno keeps what usable() set for a
    // vanished port.
    if (usable(port) != E1284_OK) return shown(E1284_NOTAVAIL);
    return m_device.in(m_base + kData);
}

void SimulatedIeee1284::writeData(parport* port, unsigned char value) {
    ++m_calls;
    if (!m_claimed) throw std::logic_error("ieee1284_write_data on a port that is not claimed");
    if (usable(port) != E1284_OK) return;  // the ioctl fails, and nobody hears of it
    m_device.out(m_base + kData, value);
}

int SimulatedIeee1284::readStatus(parport* port) {
    ++m_calls;
    if (usable(port) != E1284_OK) return shown(E1284_NOTAVAIL);
    return m_device.in(m_base + kStatus) ^ S1284_INVERTED;
}

int SimulatedIeee1284::readControl(parport* port) {
    ++m_calls;
    if (usable(port) != E1284_OK) return shown(E1284_NOTAVAIL);
    return (m_device.in(m_base + kControl) ^ C1284_INVERTED) & kControlLines;
}

void SimulatedIeee1284::writeControl(parport* port, unsigned char value) {
    ++m_calls;
    if (!m_claimed) throw std::logic_error("ieee1284_write_control on a port that is not claimed");
    if (value & ~kControlLines)
        throw std::logic_error("ieee1284_write_control with bits beyond the four control lines");
    if (usable(port) != E1284_OK) return;
    // The flip turns line values into register bits: 0x02 from the caller goes out as 0x09, and
    // bits 4 to 7 stay 0.
    m_device.out(m_base + kControl, static_cast<std::uint8_t>(value ^ C1284_INVERTED));
}

// A byte costs two port accesses, the transfer and this status read; a timed-out one costs four.
// Without the clearing, the old flag would make the next byte look refused as well.
bool SimulatedIeee1284::cycleAnswered() {
    const std::uint8_t status = m_device.in(m_base + kStatus);
    if (!(status & kTimeoutBit)) return true;
    // Chips differ in how the bit clears; the driver writes it both ways.
    m_device.out(m_base + kStatus, status | kTimeoutBit);
    m_device.out(m_base + kStatus, status & ~kTimeoutBit);
    return false;
}

ssize_t SimulatedIeee1284::eppWrite(parport* port, std::uint16_t offset, const char* buffer,
                                    size_t length) {
    if (const int error = usable(port); error != E1284_OK) return shown(error);
    ssize_t written = 0;
    for (size_t i = 0; i < length; ++i) {
        m_device.out(m_base + offset, static_cast<std::uint8_t>(buffer[i]));
        // With the third of four bytes unanswered, the result is 2 and the fourth is not sent.
        if (!cycleAnswered()) break;
        ++written;
    }
    // A write the device refuses returns what got through, 0 included; it never waits.
    return written;
}

ssize_t SimulatedIeee1284::eppWriteData(parport* port, int, const char* buffer, size_t length) {
    ++m_calls;
    return eppWrite(port, kEppData, buffer, length);
}

ssize_t SimulatedIeee1284::eppWriteAddr(parport* port, int, const char* buffer, size_t length) {
    ++m_calls;
    return eppWrite(port, kEppAddress, buffer, length);
}

ssize_t SimulatedIeee1284::eppReadData(parport* port, int flags, char* buffer, size_t length) {
    ++m_calls;
    if (const int error = usable(port); error != E1284_OK) return shown(error);
    ssize_t got = 0;
    for (size_t i = 0; i < length; ++i) {
        // The value is read before the status because the flag tells the outcome of a cycle that
        // has already run; an unanswered byte is dropped, not stored.
        const std::uint8_t value = m_device.in(m_base + kEppData);
        if (!cycleAnswered()) break;
        buffer[i] = static_cast<char>(value);
        ++got;
    }
    if (got > 0 || length == 0) return got;
    if (!(flags & F1284_NONBLOCK))
        throw Blocked(
            "ieee1284_epp_read_data without F1284_NONBLOCK and no device answering: "
            "ppdev would loop in the kernel until a signal arrives");
    if (m_unansweredRead == UnansweredRead::TimedOut) return E1284_TIMEDOUT;
    errno = EAGAIN;
    return E1284_SYS;
}

int SimulatedIeee1284::tryOpenNode(const QString& path) {
    // An entry from setNodeError() wins over both the listing and a vanished port; an entry of 0
    // makes the node open.
    if (const auto it = m_nodeErrors.constFind(path); it != m_nodeErrors.cend()) return *it;
    if (m_listing == Listing::Ppdev && path == QLatin1String("/dev/parport0"))
        return m_vanishError ? ENOENT : 0;
    return ENOENT;
}

}  // namespace talvik::link::sim
