/*
 * Reads and writes one 8 KB bank of cartridge SRAM through the X-Changer's registers. Both
 * directions run the same way: prepare() checks the bank against the limit for the flash type,
 * enables the RAM, rewinds the link's buffer and selects the bank. Then openPage() and a data run
 * move one page at a time through that shared buffer, and disableSram() ends the job. A refused
 * bank returns before the first bus access.
 */
#include "sram/SramAccess.h"

#include "sram/SramArea.h"

namespace talvik::sram {

namespace {

constexpr int kPages = kSramBankBytes / link::BankBuffer::kPageBytes;
constexpr std::uint8_t kControlRead = 0x00;
constexpr std::uint8_t kControlWrite = 0x01;

}  // namespace

std::uint16_t sramBankLimit(link::FlashType flashType) {
    switch (flashType) {
        case 4:
            return 4;
        case 16:
        case 64:
            return 16;
        default:
            return 0;
    }
}

// Only a limit of 4 narrows the range: bank 3 passes and bank 4 is refused. Limits 16 and 0 both
// let banks 0 to 15 through.
bool sramBankServed(std::uint16_t limit, int bank) {
    if (bank < 0 || bank >= kSramBanks) return false;
    return !(limit == 4 && bank > 3);
}

void SramAccess::enableSram() {
    link::XChangerBus& bus = m_link.bus();
    bus.resetDevice();
    bus.setAddress(0x0000);
    bus.writeAtAddress(0x0A);
    // The Doctor GB mapper's configuration: full access, so no game's SRAM window applies.
    bus.writeAtAddress(0xC0);
    bus.setAddress(0xA000);
    bus.writeAtAddress(0xA0);
    bus.setAddress(0xA100);
    bus.writeAtAddress(0xC0);
    bus.setAddress(0x0000);
    bus.writeAtAddress(0x0A);
}

void SramAccess::disableSram() {
    m_link.bus().setAddress(0x0000);
    m_link.bus().writeAtAddress(0x00);
}

void SramAccess::selectSramBank(std::uint8_t bank) {
    m_link.bus().setAddress(0x4000);
    m_link.bus().writeAtAddress(bank);
}

bool SramAccess::prepare(int bank) {
    if (!sramBankServed(sramBankLimit(m_link.flashType()), bank)) return false;
    enableSram();
    // The page loops add to the buffer's offset, so it is rewound for every bank.
    m_link.buffer().rewind();
    selectSramBank(static_cast<std::uint8_t>(bank));
    return true;
}

// The page number goes into the high address byte, so page 5 starts at 0xA500. Register 3 is
// selected last because the caller's data run follows at once.
void SramAccess::openPage(int page, std::uint8_t control) {
    link::XChangerBus& bus = m_link.bus();
    bus.writeRegister(1, static_cast<std::uint8_t>(0xA0 + page));
    bus.writeRegister(0, 0);
    bus.writeRegister(2, 0x81);
    bus.selectRegister(3);
    bus.io().setControl(control);
}

SramResult SramAccess::readSramBank(int bank) {
    if (!prepare(bank)) return SramResult::Refused;
    link::XChangerBus& bus = m_link.bus();
    link::BankBuffer& buffer = m_link.buffer();
    for (int p = 0; p < kPages; ++p) {
        openPage(p, kControlRead);
        bus.readDataRun(buffer.bytes.data() + buffer.offset, link::BankBuffer::kPageBytes);
        buffer.offset += link::BankBuffer::kPageBytes;
        bus.writeRegister(2, 0x80);
        ++buffer.page;
    }
    disableSram();
    return SramResult::Ok;
}

SramResult SramAccess::writeSramBank(int bank) {
    if (!prepare(bank)) return SramResult::Refused;
    link::XChangerBus& bus = m_link.bus();
    link::BankBuffer& buffer = m_link.buffer();
    for (int p = 0; p < kPages; ++p) {
        openPage(p, kControlWrite);
        bus.writeDataRun(buffer.bytes.data() + buffer.offset, link::BankBuffer::kPageBytes);
        buffer.offset += link::BankBuffer::kPageBytes;
        bus.writeRegister(2, 0x80);
        ++buffer.page;
    }
    disableSram();
    return SramResult::Ok;
}

}  // namespace talvik::sram
