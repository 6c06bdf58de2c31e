/*
 * Builds cartridge and flash accesses out of register writes, and those out of single port cycles
 * on the simulated device. Address, write and read cycles each have an EPP form and an SPP form;
 * the layers above them work the same in both. The object keeps only the device reference and the
 * transfer kind, while the selected register, address and mode live in the device. Order therefore
 * matters: address and mode are set first, then register 3 is selected, then data moves.
 */
#pragma once

#include "link/sim/SimulatedXChanger.h"

#include <cstdint>
#include <ostream>
#include <vector>

namespace talvik::link::sim::test {

enum class Transfer { Epp, Spp };

// Drives the simulated device with the raw register sequences of the X-Changer protocol, the way
// the PC side does, so the tests see the device exactly as the link will.
class RawPort {
public:
    // The device is held by reference and must outlive this object.
    RawPort(SimulatedXChanger& device, Transfer transfer) : m_dev(device), m_transfer(transfer) {}

    static constexpr std::uint16_t kData = 0x378;
    static constexpr std::uint16_t kStatus = 0x379;
    static constexpr std::uint16_t kControl = 0x37A;
    static constexpr std::uint16_t kEppAddress = 0x37B;
    static constexpr std::uint16_t kEppData = 0x37C;

    void control(std::uint8_t v) { m_dev.out(kControl, v); }

    void addressCycle(std::uint8_t reg) {
        control(0x01);
        if (m_transfer == Transfer::Epp) {
            m_dev.out(kEppAddress, reg);
        } else {
            // The byte has to be on the data port before the strobe. Raising control bit 3 (0x09)
            // marks it as a register number, while `writeData` raises bit 1 (0x03) to mark it as
            // data.
            m_dev.out(kData, reg);
            control(0x09);
            control(0x01);
        }
    }
    void writeData(std::uint8_t v) {
        if (m_transfer == Transfer::Epp) {
            m_dev.out(kEppData, v);
        } else {
            m_dev.out(kData, v);
            control(0x03);
            control(0x01);
        }
    }
    std::uint8_t readData() {
        if (m_transfer == Transfer::Epp) return m_dev.in(kEppData);
        // SPP reads arrive as two halves through the status port: low half with control 0x02, high
        // half with 0x06.
        control(0x00);
        control(0x02);
        const std::uint8_t s1 = m_dev.in(kStatus);
        control(0x06);
        const std::uint8_t s2 = m_dev.in(kStatus);
        control(0x00);
        // Each half sits in status bits 3 to 6. For 0xA5, s1 carries 0x28 and s2 carries 0x50,
        // giving 0x05 and 0xA0.
        return static_cast<std::uint8_t>(((s2 << 1) & 0xF0) | ((s1 >> 3) & 0x0F));
    }
    void selectRegister(std::uint8_t reg) {
        control(0x01);
        addressCycle(reg);
    }
    void writeRegister(std::uint8_t reg, std::uint8_t v) {
        addressCycle(reg);
        if (m_transfer == Transfer::Epp) {
            control(0x01);
            m_dev.out(kEppData, v);
        } else {
            writeData(v);
        }
    }
    std::uint8_t readRegister(std::uint8_t reg) {
        selectRegister(reg);
        control(0x00);
        return readData();
    }

    void setAddress(std::uint16_t a) {
        writeRegister(0, a & 0xFF);
        writeRegister(1, (a >> 8) & 0xFF);
        // Leaves register 3 selected and control at 0x00, ready for a read; a write has to set
        // control back to 0x01 first, as `busWrite` does.
        selectRegister(3);
        control(0x00);
    }
    void cartWrite(std::uint16_t a, std::uint8_t v) {
        writeRegister(2, 0x80);
        writeRegister(0, a & 0xFF);
        writeRegister(1, (a >> 8) & 0x7F);
        writeRegister(3, v);
        control(0x00);
    }
    // A cartridge-bus write anywhere (cartWrite masks the address to 0x0000-0x7FFF).
    void busWrite(std::uint16_t a, std::uint8_t v) {
        writeRegister(2, 0x80);
        setAddress(a);
        control(0x01);
        writeData(v);
    }
    std::uint8_t readAt(std::uint16_t a) {
        setAddress(a);
        return readAtAddress();
    }
    std::uint8_t readAtAddress() {
        // Uses the address and mode already in the device, so a test can read again without
        // sending the address.
        selectRegister(3);
        control(0x00);
        return readData();
    }
    void flashStrobe(std::uint8_t v) {
        // Mode 0x82 is set for this one write only. The caller must have loaded the address
        // registers.
        writeRegister(2, 0x82);
        selectRegister(3);
        control(0x01);
        writeData(v);
        writeRegister(2, 0x80);
        selectRegister(3);
    }
    void resetDevice() {
        m_dev.out(kStatus, 0x01);
        writeRegister(2, 0x00);
        writeRegister(2, 0x80);
    }
    void selectBank(std::uint16_t bank) {
        // Bank 0x1FF is sent as 0xFF and then 0x01.
        cartWrite(0x2000, bank & 0xFF);
        cartWrite(0x3000, bank >> 8);
    }
    // A flash-chip command at flash byte address `a`, through the bank register (both registers,
    // so it serves every card).
    void flashCommand(std::uint32_t a, std::uint8_t v) {
        const std::uint32_t bank = a >> 14;
        // Must come before the address registers are loaded, because `cartWrite` overwrites both
        // of them.
        selectBank(static_cast<std::uint16_t>(bank));
        // Flash address 0x15555 is bank 5, and its high byte becomes 0x15 | 0x40 = 0x55, so the
        // chip is addressed at 0x5555. Bank 0 stays in the window below 0x4000.
        writeRegister(1, static_cast<std::uint8_t>(((a >> 8) & 0x3F) | (bank ? 0x40 : 0)));
        writeRegister(0, a & 0xFF);
        flashStrobe(v);
    }
    // The cartridge address of flash byte `a` once its bank is selected.
    static std::uint16_t windowAddress(std::uint32_t a) {
        return static_cast<std::uint16_t>((a >> 14) ? 0x4000 | (a & 0x3FFF) : a);
    }
    // A burst of writes with auto-advance in `mode` (0x81 bus, 0x83 flash) from `cartAddress`.
    void burstWrite(std::uint16_t cartAddress, const std::uint8_t* data, std::size_t n,
                    std::uint8_t mode) {
        writeRegister(1, cartAddress >> 8);
        writeRegister(0, cartAddress & 0xFF);
        writeRegister(2, mode);
        selectRegister(3);
        for (std::size_t i = 0; i < n; ++i) writeData(data[i]);
        // Ends auto-advance; `readAt` does not set the mode itself and relies on this.
        writeRegister(2, 0x80);
    }
    std::vector<std::uint8_t> burstRead(std::uint16_t cartAddress, std::size_t n) {
        writeRegister(1, cartAddress >> 8);
        writeRegister(0, cartAddress & 0xFF);
        writeRegister(2, 0x81);
        selectRegister(3);
        // Needed before the loop, since an EPP `readData` does not touch control.
        control(0x00);
        std::vector<std::uint8_t> bytes(n);
        for (auto& b : bytes) b = readData();
        writeRegister(2, 0x80);
        return bytes;
    }
    // Reads `n` bytes of flash from byte address `a` (within one bank).
    std::vector<std::uint8_t> readFlash(std::uint32_t a, std::size_t n) {
        // The bank is set once, so the read must not cross a 0x4000 boundary.
        selectBank(static_cast<std::uint16_t>(a >> 14));
        return burstRead(windowAddress(a), n);
    }

    SimulatedXChanger& device() { return m_dev; }

private:
    SimulatedXChanger& m_dev;
    Transfer m_transfer;
};

inline const char* transferName(Transfer t) {
    return t == Transfer::Epp ? "Epp" : "Spp";
}

inline void PrintTo(Transfer t, std::ostream* os) {
    *os << transferName(t);
}

}  // namespace talvik::link::sim::test
