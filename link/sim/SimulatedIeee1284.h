#pragma once

#include "link/Ieee1284System.h"
#include "link/PortBackend.h"

#include <QHash>
#include <QString>
#include <cstdint>
#include <optional>
#include <stdexcept>

namespace talvik::link::sim {

// libieee1284 as a program meets it on Linux through ppdev, on one PC-style port whose registers
// are those of `device` (the simulated X-Changer at its base), written from the library's manual
// pages and header and from what ppdev does underneath:
// - data, status and control go by line values: the library inverts status bit 7 and control
//   bits 0, 1 and 3 of the PC registers (S1284_INVERTED, C1284_INVERTED);
// - EPP transfers run byte by byte as the kernel driver runs them, each followed by a look at the
//   port's time-out bit (status bit 0); at a byte the device leaves unanswered the driver clears
//   the bit and stops, and the call returns the bytes transferred;
// - a read that gets no byte at all loops in the kernel until data or a signal arrives unless it
//   is non-blocking: here it throws Blocked instead of hanging. Non-blocking it fails with
//   E1284_SYS and errno EAGAIN, as ppdev passes read()'s error up, or with E1284_TIMEDOUT, as the
//   manual says, when told so;
// - every call but finding, opening and claiming wants a claimed port;
// - a port can vanish under the program (its adapter unplugged, a driver gone): every call that
//   can fail then does, with the errno given, and so does everything on handles opened before;
//   its device node is gone with it until the port reappears.
class SimulatedIeee1284 final : public link::Ieee1284System {
public:
    struct Blocked : std::runtime_error {
        using std::runtime_error::runtime_error;
    };
    // How the library lists the port: as /dev/parport0 through ppdev, only as a guessed address
    // behind /dev/port (no usable ppdev node: the library cannot open it without root), or not.
    enum class Listing { Ppdev, RawAccessOnly, None };
    enum class UnansweredRead { Again, TimedOut };

    explicit SimulatedIeee1284(link::PortBackend& device, std::uint16_t base = 0x378);
    ~SimulatedIeee1284() override;
    SimulatedIeee1284(const SimulatedIeee1284&) = delete;
    SimulatedIeee1284& operator=(const SimulatedIeee1284&) = delete;

    void setListing(Listing listing) { m_listing = listing; }
    void setUnansweredRead(UnansweredRead how) { m_unansweredRead = how; }
    // ieee1284_open fails with `code`, errno `error`; or the claim fails with E1284_SYS, errno
    // `error` (ppdev refuses a port another driver holds with ENXIO).
    void failOpen(int code, int error) {
        m_openCode = code;
        m_openError = error;
    }
    void failClaim(int error) { m_claimError = error; }
    // What opening a device node for the diagnosis gives; by default the listed node opens and
    // no other exists.
    void setNodeError(const QString& node, int error) { m_nodeErrors[node] = error; }
    void vanish(int error);
    // The port is back (the adapter plugged in again); handles from before stay dead.
    void reappear() { m_vanishError = 0; }

    // libieee1284 calls made so far; through ppdev each is at least one system call.
    std::uint64_t calls() const { return m_calls; }
    // The call that first told the program of a vanished port by its result (writes cannot).
    std::optional<std::uint64_t> failureShownAt() const { return m_failureShownAt; }
    bool claimed() const { return m_claimed; }

    int findPorts(parport_list* list, int flags) override;
    void freePorts(parport_list* list) override;
    int open(parport* port, int flags, int* capabilities) override;
    int close(parport* port) override;
    int claim(parport* port) override;
    void release(parport* port) override;
    int readData(parport* port) override;
    void writeData(parport* port, unsigned char value) override;
    int readStatus(parport* port) override;
    int readControl(parport* port) override;
    void writeControl(parport* port, unsigned char value) override;
    ssize_t eppReadData(parport* port, int flags, char* buffer, size_t length) override;
    ssize_t eppWriteData(parport* port, int flags, const char* buffer, size_t length) override;
    ssize_t eppWriteAddr(parport* port, int flags, const char* buffer, size_t length) override;
    int tryOpenNode(const QString& path) override;
    std::uint32_t tickMs() override { return m_device.tickMs(); }

private:
    // Whether a call on `port` may reach the lines; otherwise the library's error for it.
    int usable(parport* port);
    // An error handed back to the program.
    int shown(int error);
    // The driver's check after one EPP byte: false, with the bit cleared, when it timed out.
    bool cycleAnswered();
    ssize_t eppWrite(parport* port, std::uint16_t offset, const char* buffer, size_t length);

    link::PortBackend& m_device;
    std::uint16_t m_base;
    Listing m_listing = Listing::Ppdev;
    UnansweredRead m_unansweredRead = UnansweredRead::Again;
    int m_openCode = E1284_OK;
    int m_openError = 0;
    int m_claimError = 0;
    QHash<QString, int> m_nodeErrors;
    int m_vanishError = 0;
    int m_generation = 0;  // moves on when the port vanishes
    int m_openedIn = -1;   // the generation the open handle belongs to; -1 when closed
    bool m_claimed = false;
    std::uint64_t m_calls = 0;
    std::optional<std::uint64_t> m_failureShownAt;
};

}  // namespace talvik::link::sim
