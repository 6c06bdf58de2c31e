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

// The W29C040 loads the program command's bytes like page data: each must follow the one before
// within 200 us, and the page's first byte the command's last. So the command takes the fewest
// register cycles: with bank 1 selected, 0x5555 lies in the banked window and 0x2AAA in the fixed
// one, and each byte needs only its address and one write in flash mode; the page's bank, its
// address and the burst mode follow straight after.
void XChangerBus::startPageProgram4M(std::uint16_t bank, std::uint8_t page) {
    struct CommandByte {
        std::uint16_t address;
        std::uint8_t value;
    };
    static constexpr CommandByte kProgram[] = {{0x5555, 0xAA}, {0x2AAA, 0x55}, {0x5555, 0xA0}};
    cartWrite(0x2000, 1);
    writeRegister(2, 0x82);
    for (const CommandByte& command : kProgram) {
        writeRegister(1, command.address >> 8);
        writeRegister(0, command.address & 0xFF);
        writeRegister(3, command.value);
    }
    writeRegister(2, 0x80);
    // Register 0 still holds 0x55: 0x2055 is the bank register.
    writeRegister(1, 0x20);
    writeRegister(3, bank & 0xFF);
    startBurst(bank, page, 0, 0x83);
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
