#pragma once

#include <QString>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace talvik::link {

// The raw operations the cartridge link needs from a parallel port: byte writes and reads on
// I/O addresses, the BIOS table of port bases and a millisecond tick. Real ports, the X-Changer
// simulator and the tracing wrapper implement it; nothing above can tell them apart.
class PortBackend {
public:
    virtual ~PortBackend() = default;

    virtual void out(std::uint16_t address, std::uint8_t value) = 0;
    virtual std::uint8_t in(std::uint16_t address) = 0;

    // A run of transfers on one register with nothing in between. The lines see one access per
    // byte either way; a backend that can hand the run to its driver in one call does so.
    virtual void outBlock(std::uint16_t address, const std::uint8_t* bytes, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) out(address, bytes[i]);
    }
    virtual void inBlock(std::uint16_t address, std::uint8_t* bytes, std::size_t count) {
        for (std::size_t i = 0; i < count; ++i) bytes[i] = in(address);
    }

    // Base address of LPT1 (n = 1) or LPT2 (n = 2); 0 when there is no such port.
    virtual std::uint16_t biosPortBase(int n) = 0;

    // Millisecond tick, wrapping at 32 bits. The simulator's clock is virtual and moves on with
    // every access and every read of the tick, so a polling loop always ends.
    virtual std::uint32_t tickMs() = 0;
    // The simulator's clock is its hardware's own time, not the time the program takes.
    virtual bool clockIsVirtual() const { return false; }

    // EPP transfers the device left unanswered since the backend was made. Only a real port
    // notices: on the simulator's own registers an absent device just reads as floating lines.
    virtual std::uint64_t unansweredTransfers() const { return 0; }
    // Why the port itself stopped working (gone, I/O errors), until that is acknowledged; the
    // port then reads as one with nothing attached.
    virtual std::optional<QString> portFailure() const { return std::nullopt; }
    // The failure has been dealt with; the next access may try to open the port afresh.
    virtual void acknowledgePortFailure() {}
};

}  // namespace talvik::link
