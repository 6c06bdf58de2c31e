#include "link/XChangerBus.h"

namespace talvik::link {

void XChangerBus::addressCycle(std::uint8_t reg) {
    m_io.controlWrite();
    if (m_mode == TransferMode::Epp) {
        m_io.writePort(m_io.eppAddressPort(), reg);
        return;
    }
    m_io.writePort(m_io.dataPort(), reg);
    m_io.setControl(0x09);
    m_io.controlWrite();
}

void XChangerBus::writeData(std::uint8_t value) {
    if (m_mode == TransferMode::Epp) {
        m_io.writePort(m_io.eppDataPort(), value);
        return;
    }
    m_io.writePort(m_io.dataPort(), value);
    m_io.setControl(0x03);
    m_io.controlWrite();
}

std::uint8_t XChangerBus::readData() {
    if (m_mode == TransferMode::Epp) return m_io.readPort(m_io.eppDataPort());
    // Low nibble on status bits 3-6 while init is low, high nibble while it is high.
    m_io.controlRead();
    m_io.setControl(0x02);
    const std::uint8_t low = m_io.readPort(m_io.statusPort());
    m_io.setControl(0x06);
    const std::uint8_t high = m_io.readPort(m_io.statusPort());
    m_io.controlRead();
    return static_cast<std::uint8_t>(((high << 1) & 0xF0) | ((low >> 3) & 0x0F));
}

void XChangerBus::writeDataRun(const std::uint8_t* bytes, std::size_t count) {
    if (m_mode == TransferMode::Epp) {
        m_io.writeBlock(m_io.eppDataPort(), bytes, count);
        return;
    }
    for (std::size_t i = 0; i < count; ++i) writeData(bytes[i]);
}

void XChangerBus::readDataRun(std::uint8_t* bytes, std::size_t count) {
    if (m_mode == TransferMode::Epp) {
        m_io.readBlock(m_io.eppDataPort(), bytes, count);
        return;
    }
    for (std::size_t i = 0; i < count; ++i) bytes[i] = readData();
}

void XChangerBus::selectRegister(std::uint8_t reg) {
    m_io.controlWrite();
    addressCycle(reg);
}

void XChangerBus::writeRegister(std::uint8_t reg, std::uint8_t value) {
    addressCycle(reg);
    if (m_mode == TransferMode::Epp) {
        m_io.controlWrite();
        m_io.writePort(m_io.eppDataPort(), value);
        return;
    }
    writeData(value);
}

void XChangerBus::setAddress(std::uint16_t address) {
    writeRegister(0, address & 0xFF);
    writeRegister(1, (address >> 8) & 0xFF);
    selectRegister(3);
    m_io.controlRead();
}

void XChangerBus::cartWrite(std::uint16_t address, std::uint8_t value) {
    writeRegister(2, 0x80);
    writeRegister(0, address & 0xFF);
    writeRegister(1, (address >> 8) & 0x7F);
    writeRegister(3, value);
    m_io.controlRead();
}

void XChangerBus::flashStrobe(std::uint8_t value) {
    writeRegister(2, 0x82);
    selectRegister(3);
    m_io.controlWrite();
    writeData(value);
    writeRegister(2, 0x80);
    selectRegister(3);
}

void XChangerBus::writeAtAddress(std::uint8_t value) {
    selectRegister(3);
    m_io.controlWrite();
    writeData(value);
}

std::uint8_t XChangerBus::readAtAddress() {
    selectRegister(3);
    m_io.controlRead();
    return readData();
}

void XChangerBus::resetDevice() {
    m_io.writePort(m_io.statusPort(), 0x01);
    writeRegister(2, 0x00);
    writeRegister(2, 0x80);
}

void XChangerBus::releaseDevice() {
    writeRegister(2, 0x00);
    m_io.controlRelease();
}

void XChangerBus::selectBank(std::uint16_t bank) {
    cartWrite(0x2000, bank & 0xFF);
    cartWrite(0x3000, static_cast<std::uint8_t>(bank >> 8));
}

void XChangerBus::flashCommandPlain(std::uint16_t address, std::uint8_t value) {
    setAddress(address);
    flashStrobe(value);
}

// The 4 MBit command goes out in whatever access mode the previous step left (0x80 or 0x81);
// the bank-register write is an ordinary cartridge write in both.
void XChangerBus::flashCommand4M(std::uint32_t address, std::uint8_t value) {
    const std::uint8_t bank = (address >> 14) & 0x1F;
    strobeInBank(address, bank, bank != 0, value);
}

// The 16 MBit chip runs in byte mode, where its command addresses are word addresses doubled.
void XChangerBus::flashCommand16M(std::uint32_t wordAddress, std::uint8_t value) {
    const std::uint32_t address = wordAddress * 2;
    writeRegister(2, 0x80);
    const std::uint8_t bank = (address >> 14) & 0xFF;
    strobeInBank(address, bank, bank != 0, value);
}

void XChangerBus::flashCommand64M(std::uint32_t address, std::uint8_t value) {
    writeRegister(2, 0x80);
    const std::uint8_t high = (address >> 22) & 0x07;
    const std::uint8_t bank = (address >> 14) & 0xFF;
    setAddress(0x3000);
    m_io.controlWrite();
    writeData(high);
    strobeInBank(address, bank, bank != 0 || high != 0, value);
}

void XChangerBus::strobeInBank(std::uint32_t address, std::uint8_t bank, bool banked,
                               std::uint8_t value) {
    setAddress(0x2000);
    m_io.controlWrite();
    writeData(bank);
    writeRegister(1, windowHigh(address >> 8, banked));
    writeRegister(0, address & 0xFF);
    flashStrobe(value);
}

void XChangerBus::startBurst(std::uint16_t bank, std::uint8_t page, std::uint8_t low,
                             std::uint8_t accessMode) {
    writeRegister(1, windowHigh(page, bank != 0));
    writeRegister(0, low);
    writeRegister(2, accessMode);
    selectRegister(3);
}

}  // namespace talvik::link
