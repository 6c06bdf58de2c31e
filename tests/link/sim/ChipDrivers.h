#pragma once

#include "RawPort.h"

#include <cstdint>
#include <vector>

namespace talvik::link::sim::test {

// The chip-level sequences of the flash writers, built on RawPort, for tests that need whole
// program units through the device. Each returns once the chip reports the unit done, or after
// `giveUpMs` of virtual time.

inline std::uint64_t waitMs(RawPort& port, std::uint64_t startUs) {
    return (port.device().nowUs() - startUs) / 1000;
}

// Toggle-bit wait: reads until two consecutive reads agree in bit 6. Returns whether they did.
inline bool w29ToggleWait(RawPort& port, std::uint64_t giveUpMs = 1000) {
    const std::uint64_t start = port.device().nowUs();
    std::uint8_t last = port.readAtAddress() & 0x40;
    while (waitMs(port, start) < giveUpMs) {
        const std::uint8_t now = port.readAtAddress() & 0x40;
        if (now == last) return true;
        last = now;
    }
    return false;
}

// Writes one 256-byte page of a W29C040 (flash byte address `a`, page aligned).
inline bool w29WritePage(RawPort& port, std::uint32_t a, const std::uint8_t* data) {
    port.flashCommand(0x5555, 0xAA);
    port.flashCommand(0x2AAA, 0x55);
    port.flashCommand(0x5555, 0xA0);
    port.selectBank(static_cast<std::uint16_t>(a >> 14));
    port.burstWrite(RawPort::windowAddress(a), data, 256, 0x83);
    port.writeRegister(0, 0xFF);
    return w29ToggleWait(port);
}

// MX29F1610 status wait: reads the status until it shows ready without error bits.
inline std::uint8_t mxStatusWait(RawPort& port, std::uint64_t giveUpMs = 2000) {
    const std::uint64_t start = port.device().nowUs();
    std::uint8_t status = port.readAtAddress();
    while ((status & 0xFC) != 0x80 && waitMs(port, start) < giveUpMs) status = port.readData();
    return status;
}

inline void mxCommand(RawPort& port, std::uint8_t command) {
    port.flashCommand(0xAAAA, 0xAA);
    port.flashCommand(0x5554, 0x55);
    port.flashCommand(0xAAAA, command);
}

// Programs 128 bytes of an MX29F1610 at `a` and returns the final status (reset afterwards).
inline std::uint8_t mxWriteHalfPage(RawPort& port, std::uint32_t a, const std::uint8_t* data) {
    mxCommand(port, 0xA0);
    port.selectBank(static_cast<std::uint16_t>(a >> 14));
    port.burstWrite(RawPort::windowAddress(a), data, 128, 0x83);
    const std::uint8_t status = mxStatusWait(port);
    mxCommand(port, 0xF0);
    return status;
}

inline std::uint8_t j5Status(RawPort& port) {
    port.flashCommand(0, 0x70);
    return port.readAtAddress();
}

inline std::uint8_t j5ReadyWait(RawPort& port, std::uint64_t giveUpMs = 3000) {
    const std::uint64_t start = port.device().nowUs();
    std::uint8_t status = j5Status(port);
    while (!(status & 0x80) && waitMs(port, start) < giveUpMs) status = j5Status(port);
    return status;
}

// Requests the write buffer at `a`; returns whether it became available within `giveUpMs`.
inline bool j5RequestBuffer(RawPort& port, std::uint32_t a, std::uint64_t giveUpMs = 2000) {
    port.flashCommand(a, 0xE8);
    port.writeRegister(2, 0x82);
    port.selectRegister(3);
    port.control(0x00);
    const std::uint64_t start = port.device().nowUs();
    while (!(port.readData() & 0x80)) {
        if (waitMs(port, start) >= giveUpMs) return false;
        port.control(0x01);
        port.writeData(0xE8);
        port.control(0x00);
    }
    return true;
}

// Programs up to 32 bytes through the write buffer, without waiting for the chip.
inline bool j5WriteBuffer(RawPort& port, std::uint32_t a, const std::uint8_t* data, std::size_t n) {
    if (!j5RequestBuffer(port, a)) return false;
    port.control(0x01);
    port.writeData(static_cast<std::uint8_t>(n - 1));
    port.writeRegister(2, 0x83);
    port.selectRegister(3);
    for (std::size_t i = 0; i < n; ++i) port.writeData(data[i]);
    port.writeData(0xD0);
    port.writeRegister(2, 0x80);
    return true;
}

inline std::uint8_t j5EraseBlock(RawPort& port, std::uint32_t a) {
    port.flashCommand(a, 0x20);
    port.flashCommand(a, 0xD0);
    return j5ReadyWait(port);
}

inline void j5ReadArray(RawPort& port) {
    port.flashCommand(0, 0xFF);
}

}  // namespace talvik::link::sim::test
