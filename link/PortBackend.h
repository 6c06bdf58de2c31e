#pragma once

#include <cstdint>

namespace talvik::link {

// The raw operations the cartridge link needs from a parallel port: byte writes and reads on
// I/O addresses, the BIOS table of port bases and a millisecond tick. Real ports, the X-Changer
// simulator and the tracing wrapper implement it; nothing above can tell them apart.
class PortBackend {
public:
    virtual ~PortBackend() = default;

    virtual void out(std::uint16_t address, std::uint8_t value) = 0;
    virtual std::uint8_t in(std::uint16_t address) = 0;

    // Base address of LPT1 (n = 1) or LPT2 (n = 2); 0 when there is no such port.
    virtual std::uint16_t biosPortBase(int n) = 0;

    // Millisecond tick, wrapping at 32 bits. The simulator's clock is virtual and moves on with
    // every access and every read of the tick, so a polling loop always ends.
    virtual std::uint32_t tickMs() = 0;
};

}  // namespace talvik::link
