#pragma once

#include "link/PortIo.h"

#include <cstddef>
#include <cstdint>

namespace talvik::link {

enum class TransferMode { Epp, Spp };

// The X-Changer's four registers and the cartridge bus behind them, in EPP (the port does the
// handshake) or SPP (we strobe by hand and read back nibbles on the status lines).
class XChangerBus final {
public:
    explicit XChangerBus(PortIo& io) : m_io(io) {}

    PortIo& io() { return m_io; }
    TransferMode mode() const { return m_mode; }
    void setMode(TransferMode mode) { m_mode = mode; }

    // Register cycles.
    void addressCycle(std::uint8_t reg);
    void writeData(std::uint8_t value);
    std::uint8_t readData();
    void selectRegister(std::uint8_t reg);
    void writeRegister(std::uint8_t reg, std::uint8_t value);
    // A run of data transfers with nothing between them, each moving the device's address on in
    // the modes with automatic advance. The lines see the same cycles as byte by byte; in EPP
    // mode the port gets the run in one call.
    void writeDataRun(const std::uint8_t* bytes, std::size_t count);
    void readDataRun(std::uint8_t* bytes, std::size_t count);

    // Cartridge-bus operations.
    void setAddress(std::uint16_t address);
    void cartWrite(std::uint16_t address, std::uint8_t value);
    void flashStrobe(std::uint8_t value);
    void writeAtAddress(std::uint8_t value);
    std::uint8_t readAtAddress();
    void resetDevice();
    void releaseDevice();
    void selectBank(std::uint16_t bank);

    // Flash-chip command writers; see each chip's addressing in the .cpp.
    void flashCommandPlain(std::uint16_t address, std::uint8_t value);
    // The 4 MBit program command, then the device pointed at page `page` of `bank` for the
    // page's bytes in burst mode 0x83.
    void startPageProgram4M(std::uint16_t bank, std::uint8_t page);
    void flashCommand16M(std::uint32_t wordAddress, std::uint8_t value);
    void flashCommand64M(std::uint32_t address, std::uint8_t value);

    // Points the device at byte `low` of page `page` in the window of `bank`, in access mode
    // `accessMode` (0x81 burst reads, 0x83 burst flash writes), ready for data transfers.
    void startBurst(std::uint16_t bank, std::uint8_t page, std::uint8_t low,
                    std::uint8_t accessMode);

    static std::uint8_t windowHigh(std::uint32_t highBits, bool banked) {
        return static_cast<std::uint8_t>((highBits & 0x3F) | (banked ? 0x40 : 0x00));
    }

private:
    // The chip commands' common end: `bank` into the bank register, then `value` strobed at the
    // low bits of `address`, with the banked-window bit set when `banked`.
    void strobeInBank(std::uint32_t address, std::uint8_t bank, bool banked, std::uint8_t value);

    PortIo& m_io;
    TransferMode m_mode = TransferMode::Epp;
};

}  // namespace talvik::link
