#pragma once

#include <QString>
#include <bitset>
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
    ChipNotReady = 7,  // 64 MBit: a buffer, ready or pre-erase wait ran out, or final status bad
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
// The W29C040 starts a page write only when no byte has come for 200 us; a busy wait of two
// ticks lasts at least one whole millisecond before the chip is read again.
inline constexpr std::uint32_t kPageLoadEndMs = 2;
// The first settling wait of a 16 MBit half page before its status is read, past the chip's
// byte-load window; the page program itself is awaited on the status. It grows by 2 ms with
// every failed attempt.
inline constexpr std::uint32_t kSettle16MMs = VerifyAfterWrite16M ? 6 : 1;
// Completion of a 16 MBit half page, and of a 64 MBit write buffer: far above any page program.
inline constexpr std::int32_t kProgramWaitMs = 2000;

// Erase time-outs are the chips' maximum erase times times this margin.
inline constexpr std::int32_t kEraseTimeoutMargin = 2;
// The MX29F1610's sector erase: 1.3 s typical on the "A" datasheet. No maximum was found; the
// writer takes twice the typical as one. Its chip erase erases the 16 sectors.
inline constexpr std::int32_t kSectorErase16MMaxMs = 1300 * 2;
inline constexpr std::int32_t kChipErase16MMaxMs = 16 * kSectorErase16MMaxMs;
// The 28F640J5's block erase as a table without usable CFI erase times is taken to say:
// typical 2^10 ms, maximum 2^4 times that.
inline constexpr std::uint8_t kBlockEraseLog2MsFallback = 10;
inline constexpr std::uint8_t kBlockEraseMaxLog2Fallback = 4;
// Erases take seconds: their status is read every few milliseconds, with events let through.
inline constexpr std::uint32_t kErasePollMs = 5;

// Which of the 64 pages of 256 bytes of a bank a 4 MBit write programs.
using BankPages = std::bitset<64>;

// Block erase times of a 28F640J5 as its CFI table gives them.
struct BlockEraseTimes {
    std::int32_t typicalMs = 0;
    std::int32_t maxMs = 0;
};

// Writes the bank held in the link's BankBuffer into the recognised flash chip.
class FlashWriter final {
public:
    explicit FlashWriter(XChangerLink& link);

    BankResult writeFlashBank(std::uint16_t bank);
    BankResult eraseChip16M();
    BankResult eraseBlock64M(std::uint32_t address);

    // What a job that writes only what changed asks of the chips, erase unit by erase unit:
    // only the given pages of a 4 MBit bank (the whole bank verified after), one 16 MBit sector
    // of 8 banks erased, and a 16 MBit bank written into its sector already erased.
    BankResult writePages4M(std::uint16_t bank, const BankPages& pages);
    BankResult eraseSector16M(std::uint8_t sector);
    BankResult writeErased16M(std::uint16_t bank);
    // Reads the erase times from the chip's CFI table and returns it to reading the array.
    BlockEraseTimes blockEraseTimes64M();

    // Only a test that makes the toggle bit hang wants to wait less than the full count.
    void setToggleReadLimit(std::uint32_t reads) { m_toggleReadLimit = reads; }

    // The flash address of the first byte found different, after a bank that failed by
    // verification (BankDiffers, or PageNotWritten on the 16 MBit chip).
    std::optional<std::uint32_t> mismatchAddress() const { return m_mismatchAddress; }
    static std::uint32_t bankAddress(std::uint16_t bank) {
        return static_cast<std::uint32_t>(bank) * 0x4000;
    }

private:
    // NoFlashChip without a recognised chip (or another than `only`, when not 0),
    // BankOutOfRange for a bank beyond it; nothing when the bank may be written.
    std::optional<BankResult> refusal(std::uint16_t bank, std::uint8_t only = 0) const;
    // Before a bank's port traffic: no mismatch yet, and the device counted as answering.
    void beginBank();
    BankResult write4M(std::uint16_t bank, const BankPages& pages);
    bool toggleSettles4M();
    BankResult write16M(std::uint16_t bank);
    BankResult writeHalf16M(std::uint16_t bank, std::uint8_t page, std::uint8_t low);
    // Polls the status until ready without error, for at most `limitMs`, letting events run for
    // `pauseMs` between polls when that is not 0. `untilReady` ends it as soon as the chip shows
    // ready, with the error bits seen (Ok when none).
    BankResult completionWait16M(std::int32_t limitMs, std::uint32_t pauseMs, bool untilReady);
    void reset16M();
    BankResult write64M(std::uint16_t bank);
    BankResult bufferWrite64M(std::uint32_t address);
    std::uint8_t status64M();
    std::uint8_t eraseReadyWait64M(std::int32_t limitMs);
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
