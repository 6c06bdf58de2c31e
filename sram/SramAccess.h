#pragma once

#include "link/XChangerLink.h"

#include <cstdint>

namespace talvik::sram {

// Result byte of the SRAM bank operations.
enum class SramResult : std::uint8_t { Ok = 0, Refused = 10 };

// The highest bank count the cartridge's SRAM is served for: 4 on a 4 MBit card, 16 on the 16
// and 64 MBit cards, 0 (nothing below the sixteen banks) when no flash chip was recognised.
std::uint16_t sramBankLimit(link::FlashType flashType);
bool sramBankServed(std::uint16_t limit, int bank);

// The cartridge's SRAM through the X-Changer: enabling it, choosing a bank, and moving one
// 8 KB bank between the cartridge and the first 8 KB of the link's BankBuffer.
class SramAccess final {
public:
    explicit SramAccess(link::XChangerLink& link) : m_link(link) {}

    void enableSram();
    // RAM enable off again, so no stray write during a swap or power loss reaches a save.
    void disableSram();
    void selectSramBank(std::uint8_t bank);
    // Fills the buffer with the bank; Refused, with nothing sent, for a bank above the limit.
    // Both leave the cartridge's RAM disabled.
    SramResult readSramBank(int bank);
    // Writes the buffer into the bank; Refused, with nothing sent, for a bank above the limit.
    SramResult writeSramBank(int bank);

private:
    bool prepare(int bank);
    // Points the data register at 256-byte page `page` of the SRAM window, read or write way.
    void openPage(int page, std::uint8_t control);

    link::XChangerLink& m_link;
};

}  // namespace talvik::sram
