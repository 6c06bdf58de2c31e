#include "link/FlashWriter.h"

#include "link/XChangerLink.h"

#include <algorithm>
#include <array>
#include <limits>

namespace talvik::link {

QString bankResultName(BankResult result) {
    switch (result) {
        case BankResult::Ok:
            return QStringLiteral("ok");
        case BankResult::StatusBit5:
            return QStringLiteral("status bit 5");
        case BankResult::StatusBit4:
            return QStringLiteral("status bit 4");
        case BankResult::PageNotWritten:
            return QStringLiteral("page not written");
        case BankResult::NoFlashChip:
            return QStringLiteral("no flash chip");
        case BankResult::ChipNotReady:
            return QStringLiteral("chip not ready");
        case BankResult::BankDiffers:
            return QStringLiteral("bank differs");
        case BankResult::BankOutOfRange:
            return QStringLiteral("bank out of range");
        case BankResult::StatusTimeout:
            return QStringLiteral("status time-out");
    }
    return QStringLiteral("unknown");
}

FlashWriter::FlashWriter(XChangerLink& link)
    : m_link(link), m_bus(link.bus()), m_io(link.io()), m_buffer(link.buffer()) {}

std::int32_t FlashWriter::elapsedSince(std::uint32_t start) {
    // A device that is gone has nothing left to wait for: every wait ends as timed out.
    if (m_io.deviceLost()) return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(m_io.nowMs() - start);
}

BankResult FlashWriter::verified(std::uint16_t bank) {
    if (m_link.verifyBank(bank) == 0) return BankResult::Ok;
    m_mismatchAddress = bankAddress(bank) + *m_link.firstMismatch();
    return BankResult::BankDiffers;
}

std::optional<BankResult> FlashWriter::refusal(std::uint16_t bank, std::uint8_t only) const {
    const FlashType type = m_link.flashType();
    if (type != 4 && type != 16 && type != 64) return BankResult::NoFlashChip;
    if (only != 0 && type != only) return BankResult::NoFlashChip;
    const int lastBank = type == 4 ? 31 : type == 16 ? 127 : 511;
    if (bank > lastBank) return BankResult::BankOutOfRange;
    return std::nullopt;
}

void FlashWriter::beginBank() {
    m_mismatchAddress.reset();
    m_io.markAnswering();
}

BankResult FlashWriter::writeFlashBank(std::uint16_t bank) {
    if (const std::optional<BankResult> refused = refusal(bank)) return *refused;
    const FlashType type = m_link.flashType();
    beginBank();

    if (bank == 0 && type == 16 && EraseBeforeWrite16M) {
        // A failed chip erase shows up in the page writes that follow; they verify themselves.
        eraseChip16M();
        m_io.waitPumping(10);
    }
    switch (type) {
        case 4:
            return write4M(bank, BankPages().set());
        case 16:
            return write16M(bank);
        default:
            return write64M(bank);
    }
}

bool FlashWriter::toggleSettles4M() {
    const std::uint32_t start = m_io.nowMs();
    std::uint8_t previous = m_bus.readAtAddress() & 0x40;
    for (std::uint32_t reads = 0; reads < m_toggleReadLimit; ++reads) {
        // A page that never settles must not freeze the window until the count runs out.
        if (reads % kTogglePumpReads == kTogglePumpReads - 1) {
            m_io.pumpEvents();
            if (elapsedSince(start) > kToggleWaitMs) return false;
        }
        const std::uint8_t current = m_bus.readAtAddress() & 0x40;
        // What a device that no longer answers reads stays the same, but it is no page written.
        if (current == previous) return !m_io.deviceLost();
        previous = current;
    }
    return false;
}

BankResult FlashWriter::writePages4M(std::uint16_t bank, const BankPages& pages) {
    if (const std::optional<BankResult> refused = refusal(bank, 4)) return *refused;
    beginBank();
    return write4M(bank, pages);
}

BankResult FlashWriter::write4M(std::uint16_t bank, const BankPages& pages) {
    m_buffer.rewind();
    bool noted = false;
    for (int p = 0; p < 64 && !noted; ++p) {
        const int pageStart = p * BankBuffer::kPageBytes;
        // A page left out keeps what the chip holds; the bank's verification covers it as well.
        for (int attempts = pages[p] ? 16 : 0; attempts > 0;) {
            m_io.pumpEvents();
            m_bus.startPageProgram4M(bank, static_cast<std::uint8_t>(p));
            m_bus.writeDataRun(m_buffer.bytes.data() + pageStart, BankBuffer::kPageBytes);
            m_bus.writeRegister(2, 0x80);
            m_bus.writeRegister(0, 0xFF);
            // A read before the page write has begun could pass for a settled toggle bit.
            m_io.waitBusy(kPageLoadEndMs);

            const bool settled = toggleSettles4M();
            if (!settled) noted = true;

            m_bus.writeRegister(0, 0);
            m_bus.writeRegister(2, 0x81);
            m_bus.selectRegister(3);
            m_io.controlRead();
            bool same = true;
            for (int i = 0; i < BankBuffer::kPageBytes && same; ++i)
                same = m_bus.readData() == m_buffer.bytes[pageStart + i];
            // A page write that outlasts its time-out is no slow chip: writing the page again
            // would only wait as long once more.
            if (same || !settled) break;
            if (--attempts == 0) noted = true;
        }
        m_buffer.offset = static_cast<std::uint16_t>(pageStart + BankBuffer::kPageBytes);
        m_buffer.page = static_cast<std::uint16_t>(p + 1);
    }
    return verified(bank);
}

void FlashWriter::reset16M() {
    m_bus.flashCommand16M(0x5555, 0xAA);
    m_bus.flashCommand16M(0x2AAA, 0x55);
    m_bus.flashCommand16M(0x5555, 0xF0);
}

BankResult FlashWriter::completionWait16M(std::int32_t limitMs, std::uint32_t pauseMs,
                                          bool untilReady) {
    std::uint8_t status = m_bus.readAtAddress();
    const std::uint32_t start = m_io.nowMs();
    BankResult result = BankResult::Ok;
    while ((status & 0xFC) != 0x80) {
        if (elapsedSince(start) >= limitMs) return BankResult::StatusTimeout;
        if (status & 0x20) result = BankResult::StatusBit5;
        if (status & 0x10) result = BankResult::StatusBit4;
        if (untilReady && (status & 0x80)) return result;
        if (pauseMs != 0) m_io.waitPumping(pauseMs);
        status = m_bus.readData();
    }
    return result;
}

BankResult FlashWriter::eraseChip16M() {
    m_bus.flashCommand16M(0x5555, 0xAA);
    m_bus.flashCommand16M(0x2AAA, 0x55);
    m_bus.flashCommand16M(0x5555, 0x80);
    m_bus.flashCommand16M(0x5555, 0xAA);
    m_bus.flashCommand16M(0x2AAA, 0x55);
    m_bus.flashCommand16M(0x5555, 0x10);
    m_io.waitPumping(100);
    // A chip that shows ready has ended its erase, whatever its error bits say, and waiting
    // changes nothing; floating lines show ready as well, so a pulled cable does not hold the
    // job for the erase's time-out.
    return completionWait16M(kChipErase16MMaxMs * kEraseTimeoutMargin, kErasePollMs, true);
}

BankResult FlashWriter::eraseSector16M(std::uint8_t sector) {
    constexpr std::uint8_t kBanksPerSector = 8;
    if (const std::optional<BankResult> refused = refusal(sector * kBanksPerSector, 16))
        return *refused;
    beginBank();
    // The sector address goes with the last cycle; the chip decodes its word address bits 16-19.
    const std::uint32_t sectorWord = static_cast<std::uint32_t>(sector) * 0x10000;
    m_bus.flashCommand16M(0x5555, 0xAA);
    m_bus.flashCommand16M(0x2AAA, 0x55);
    m_bus.flashCommand16M(0x5555, 0x80);
    m_bus.flashCommand16M(0x5555, 0xAA);
    m_bus.flashCommand16M(0x2AAA, 0x55);
    m_bus.flashCommand16M(sectorWord, 0x30);
    // Ended at the first ready status, as the chip erase is: a pulled cable does not hold the
    // job for the erase's time-out.
    const BankResult erased =
        completionWait16M(kSectorErase16MMaxMs * kEraseTimeoutMargin, kErasePollMs, true);
    // Unlike the chip erase of a whole flash, a failed sector erase is the bank's result: the
    // pages of a sector it did not clear would fail one by one, ten attempts each.
    if (erased != BankResult::Ok) reset16M();
    return erased;
}

BankResult FlashWriter::writeErased16M(std::uint16_t bank) {
    if (const std::optional<BankResult> refused = refusal(bank, 16)) return *refused;
    beginBank();
    return write16M(bank);
}

BankResult FlashWriter::writeHalf16M(std::uint16_t bank, std::uint8_t page, std::uint8_t low) {
    const int start = page * BankBuffer::kPageBytes + low;
    std::uint32_t settle = kSettle16MMs;
    for (int attempts = 10;;) {
        m_bus.flashCommand16M(0x5555, 0xAA);
        m_bus.flashCommand16M(0x2AAA, 0x55);
        m_bus.flashCommand16M(0x5555, 0xA0);
        m_bus.cartWrite(0x2000, static_cast<std::uint8_t>(bank));
        m_bus.startBurst(bank, page, low, 0x83);
        // The chip takes the half page only while its bytes follow closely: the whole run
        // goes out at once, with events served before it.
        m_io.pumpEvents();
        m_bus.writeDataRun(m_buffer.bytes.data() + start, 128);
        m_bus.writeRegister(2, 0x80);
        // Until the tick is past start + settle, that is settle + 1 ticks on.
        m_io.waitBusy(settle + 1);

        const BankResult waited = completionWait16M(kProgramWaitMs, 0, false);
        // Past its time-out the chip is not slow but gone or hung: another attempt would only
        // wait as long again.
        if (waited == BankResult::StatusTimeout) return waited;
        if (waited != BankResult::Ok) {
            settle += 2;
            m_io.waitPumping(50);
            if (--attempts == 0) return waited;
            continue;
        }

        reset16M();
        m_bus.cartWrite(0x2000, static_cast<std::uint8_t>(bank));
        m_bus.startBurst(bank, page, low, 0x81);
        m_io.controlRead();
        bool same = true;
        for (int i = 0; i < 128 && same; ++i) {
            m_io.pumpEvents();
            same = m_bus.readData() == m_buffer.bytes[start + i];
            if (!same) m_mismatchAddress = bankAddress(bank) + start + i;
        }
        if (same) return BankResult::Ok;
        settle += 2;
        if (--attempts == 0) return BankResult::PageNotWritten;
    }
}

BankResult FlashWriter::write16M(std::uint16_t bank) {
    m_buffer.rewind();
    BankResult result = BankResult::Ok;
    for (int p = 0; p < 64 && result == BankResult::Ok; ++p) {
        for (const std::uint8_t low : {std::uint8_t{0x00}, std::uint8_t{0x80}}) {
            result = writeHalf16M(bank, static_cast<std::uint8_t>(p), low);
            m_buffer.offset = static_cast<std::uint16_t>(m_buffer.offset + 128);
            if (result != BankResult::Ok) break;
        }
        m_buffer.page = static_cast<std::uint16_t>(p + 1);
    }
    reset16M();
    if (VerifyAfterWrite16M && result == BankResult::Ok) return verified(bank);
    return result;
}

std::uint8_t FlashWriter::status64M() {
    m_bus.flashCommand64M(0, 0x70);
    return m_bus.readAtAddress();
}

BlockEraseTimes FlashWriter::blockEraseTimes64M() {
    static constexpr std::uint16_t kTypicalAt = 0x21;
    static constexpr std::uint16_t kMaxFactorAt = 0x25;
    m_bus.flashCommand64M(0, 0x98);
    // Query offset k is read at byte address 2k.
    m_bus.setAddress(2 * kTypicalAt);
    std::uint8_t typicalLog2 = m_bus.readAtAddress();
    m_bus.setAddress(2 * kMaxFactorAt);
    std::uint8_t maxLog2 = m_bus.readAtAddress();
    m_bus.flashCommand64M(0, 0xFF);
    // 0 means "not given"; beyond 2^16 ms typical or a 2^8 factor the table is garbage.
    if (typicalLog2 == 0 || typicalLog2 > 16 || maxLog2 > 8) {
        typicalLog2 = kBlockEraseLog2MsFallback;
        maxLog2 = kBlockEraseMaxLog2Fallback;
    }
    return {std::int32_t{1} << typicalLog2, std::int32_t{1} << (typicalLog2 + maxLog2)};
}

std::uint8_t FlashWriter::eraseReadyWait64M(std::int32_t limitMs) {
    const std::uint32_t start = m_io.nowMs();
    std::uint8_t status = status64M();
    while (!(status & 0x80) && elapsedSince(start) < limitMs) {
        m_io.waitPumping(kErasePollMs);
        status = status64M();
    }
    return status;
}

BankResult FlashWriter::eraseBlock64M(std::uint32_t address) {
    const std::int32_t limitMs = blockEraseTimes64M().maxMs * kEraseTimeoutMargin;
    // A chip still busy from before gets its chance to finish. One busy for longer than any erase
    // takes is hung, and would only let the erase's own wait run out as well.
    if (!(eraseReadyWait64M(limitMs) & 0x80)) return BankResult::ChipNotReady;
    // The identification's 0x60 followed by 0xAA is an invalid lock-bit command: it leaves
    // status bits 4 and 5 set, and the chip starts no erase until they are cleared.
    m_bus.flashCommand64M(address, 0x50);
    m_bus.flashCommand64M(address, 0x20);
    m_bus.flashCommand64M(address, 0xD0);
    if (eraseReadyWait64M(limitMs) == 0x80) return BankResult::Ok;
    m_bus.flashCommand64M(address, 0x50);
    m_bus.flashCommand64M(0, 0xFF);
    return BankResult::StatusBit5;
}

BankResult FlashWriter::bufferWrite64M(std::uint32_t address) {
    m_bus.flashCommand64M(address, 0xE8);
    m_bus.writeRegister(2, 0x82);
    m_bus.selectRegister(3);
    m_io.controlRead();
    const std::uint32_t start = m_io.nowMs();
    for (;;) {
        // What a device that no longer answers reads is no buffer coming free.
        if ((m_bus.readData() & 0x80) && !m_io.deviceLost()) break;
        const bool timedOut = elapsedSince(start) > kProgramWaitMs;
        // The chip wants the command again for every poll of a full buffer.
        m_io.controlWrite();
        m_bus.writeData(0xE8);
        m_io.controlRead();
        if (timedOut) return BankResult::ChipNotReady;
    }
    m_bus.writeData(0x1F);
    m_bus.writeRegister(2, 0x83);
    m_bus.selectRegister(3);
    // The 32 bytes and the confirm follow each other with nothing in between: one run.
    std::array<std::uint8_t, 33> run{};
    std::copy_n(m_buffer.bytes.begin() + m_buffer.offset, 32, run.begin());
    run[32] = 0xD0;
    m_buffer.offset = static_cast<std::uint16_t>(m_buffer.offset + 32);
    m_bus.writeDataRun(run.data(), run.size());
    return BankResult::Ok;
}

BankResult FlashWriter::write64M(std::uint16_t bank) {
    const std::uint32_t address = static_cast<std::uint32_t>(bank) * 0x4000;
    if (bank % 8 == 0) {
        const BankResult erased = eraseBlock64M(address);
        if (erased != BankResult::Ok) return erased;
    } else {
        // Error bits left by the identification would refuse every write buffer.
        m_bus.flashCommand64M(address, 0x50);
    }
    m_buffer.rewind();
    BankResult result = BankResult::Ok;
    for (int c = 0; c < 512; ++c) {
        m_buffer.offset = static_cast<std::uint16_t>(32 * c);
        result = bufferWrite64M(address + 32 * static_cast<std::uint32_t>(c));
        // A buffer that did not come free within its time-out does not for the next chunk
        // either, and the chip will not become ready for the final wait.
        if (result != BankResult::Ok) return result;
    }
    const std::uint32_t start = m_io.nowMs();
    while (!(status64M() & 0x80)) {
        if (elapsedSince(start) >= kProgramWaitMs) {
            m_bus.flashCommand64M(0, 0x50);
            result = BankResult::ChipNotReady;
            break;
        }
    }
    if (status64M() != 0x80) result = BankResult::ChipNotReady;
    if (result != BankResult::Ok) return result;
    m_bus.flashCommand64M(0, 0xFF);
    m_io.controlRead();
    return verified(bank);
}

}  // namespace talvik::link
