#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace talvik::link {

class XChangerLink;
class XChangerBus;
class PortIo;
struct BankBuffer;

// The outcome of writing one 16 KB bank; the numbers are the ones the program has always used.
enum class BankResult : std::uint8_t {
    Ok = 0,
    StatusBit5 = 1,      // 16 MBit: bit 5 during a completion wait; 64 MBit: erase status bad
    StatusBit4 = 2,      // 16 MBit: bit 4 during a completion wait
    PageNotWritten = 3,  // 16 MBit: a half page still differed after 10 attempts
    NoFlashChip = 5,
    ChipNotReady = 7,  // 64 MBit: buffer or ready wait ran out, or final status not 0x80
    BankDiffers = 8,   // the whole-bank verification found a difference
    BankOutOfRange = 9,
    StatusTimeout = 13,  // 16 MBit: not ready without error within 2000 ms
};

QString bankResultName(BankResult result);

// Fixed switches of the 16 MBit writer.
inline constexpr bool EraseBeforeWrite16M = true;
inline constexpr bool VerifyAfterWrite16M = false;

// Reads of the 4 MBit toggle bit before a page write counts as hung.
inline constexpr std::uint32_t kToggleReadLimit = (1u << 27) - 1;
// The same limit in time: on a real port the count alone takes minutes, while the chip's page
// write lasts 10 ms at worst. The wait lets events run every kTogglePumpReads reads.
inline constexpr std::int32_t kToggleWaitMs = 2000;
inline constexpr std::uint32_t kTogglePumpReads = 256;

// Writes the bank held in the link's BankBuffer into the recognised flash chip.
class FlashWriter final {
public:
    explicit FlashWriter(XChangerLink& link);

    BankResult writeFlashBank(std::uint16_t bank);
    BankResult eraseChip16M();
    BankResult eraseBlock64M(std::uint32_t address);

    // Only a test that makes the toggle bit hang wants to wait less than the full count.
    void setToggleReadLimit(std::uint32_t reads) { m_toggleReadLimit = reads; }

    // The flash address of the first byte found different, after a bank that failed by
    // verification (BankDiffers, or PageNotWritten on the 16 MBit chip).
    std::optional<std::uint32_t> mismatchAddress() const { return m_mismatchAddress; }
    static std::uint32_t bankAddress(std::uint16_t bank) {
        return static_cast<std::uint32_t>(bank) * 0x4000;
    }

private:
    BankResult write4M(std::uint16_t bank);
    bool toggleSettles4M();
    BankResult write16M(std::uint16_t bank);
    BankResult writeHalf16M(std::uint16_t bank, std::uint8_t page, std::uint8_t low);
    BankResult completionWait16M();
    void reset16M();
    BankResult write64M(std::uint16_t bank);
    BankResult bufferWrite64M(std::uint32_t address);
    std::uint8_t status64M();
    std::int32_t elapsedSince(std::uint32_t start);
    // verifyBank, with the first difference kept.
    BankResult verified(std::uint16_t bank);

    XChangerLink& m_link;
    XChangerBus& m_bus;
    PortIo& m_io;
    BankBuffer& m_buffer;
    std::uint32_t m_toggleReadLimit = kToggleReadLimit;
    std::optional<std::uint32_t> m_mismatchAddress;
};

}  // namespace talvik::link
