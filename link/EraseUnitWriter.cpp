/*
 * Writes an image to the cartridge bank by bank and, when only changes are wanted, leaves out the
 * erase units that already hold the right bytes. writeBank() picks the way by flash type: type 4
 * decides page by page within the bank, types 16 and 64 decide at a unit's first bank and keep the
 * answer in m_units for its other banks. Banks therefore have to come in ascending order after
 * start(). The link's buffer serves both for reading the cartridge and for handing data to the
 * writer, so the image bank is loaded into it again before each write.
 */
#include "link/EraseUnitWriter.h"

#include "link/XChangerLink.h"

#include <algorithm>
#include <cstring>

namespace talvik::link {

EraseUnitWriter::EraseUnitWriter(XChangerLink& link, FlashWriter& writer)
    : m_link(link), m_writer(writer), m_buffer(link.buffer()) {}

void EraseUnitWriter::start(const QByteArray& image, int banks, bool onlyChanged) {
    m_image = image;
    m_banks = banks;
    m_onlyChanged = onlyChanged;
    // A whole flash takes the chip erase path from the start; otherwise chooseChipErase16M()
    // decides at bank 0.
    m_chipErase16M = !onlyChanged;
    m_counts = UnitCounts{};
    m_units.fill(Unit::Unknown);
}

QString EraseUnitWriter::unitName() const {
    switch (m_link.flashType()) {
        case 4:
            return QStringLiteral("pages of 256 bytes");
        case 16:
            return QStringLiteral("sectors of 128 KB");
        default:
            return QStringLiteral("blocks of 128 KB");
    }
}

void EraseUnitWriter::loadImageBank(int bank, std::uint8_t* into) const {
    const qsizetype from = qsizetype{bank} * BankBuffer::kBankBytes;
    // What the image does not fill is padded with 0xFF: of 20000 bytes, bank 1 gets 20000 - 16384
    // = 3616 and then 12768 bytes of padding.
    const qsizetype got = std::clamp<qsizetype>(m_image.size() - from, 0, BankBuffer::kBankBytes);
    std::memcpy(into, m_image.constData() + from, static_cast<std::size_t>(got));
    std::fill(into + got, into + BankBuffer::kBankBytes, std::uint8_t{0xFF});
}

// Leaves the image's bank in m_expected and the cartridge's in m_buffer; writeBank4M() goes on to
// compare the two page by page.
bool EraseUnitWriter::bankMatches(int bank) {
    // A unit takes up to 128 KB of reads: the window stays alive between its banks.
    m_link.io().pumpEvents();
    loadImageBank(bank, m_expected.data());
    m_link.readBank(static_cast<std::uint16_t>(bank));
    return std::equal(m_expected.begin(), m_expected.end(), m_buffer.bytes.begin());
}

EraseUnitWriter::Unit EraseUnitWriter::compareUnit(int unit) {
    ++m_counts.compared;
    const int first = unit * kBanksPerUnit;
    // The last unit may be only partly covered by the image; just the image's banks are compared.
    const int end = std::min(first + kBanksPerUnit, m_banks);
    for (int bank = first; bank < end; ++bank)
        if (!bankMatches(bank)) return Unit::Changed;
    return Unit::Same;
}

BankResult EraseUnitWriter::writeBank(std::uint16_t bank) {
    // A bank beyond the chip is the writer's to refuse, without a port access.
    if (bank >= m_link.bankCount()) return m_writer.writeFlashBank(bank);
    switch (m_link.flashType()) {
        case 4:
            return writeBank4M(bank);
        case 16:
            return writeBank16M(bank);
        case 64:
            return writeBank64M(bank);
        default:
            loadImageBank(bank, m_buffer.bytes.data());
            return m_writer.writeFlashBank(bank);
    }
}

BankResult EraseUnitWriter::writeBank4M(std::uint16_t bank) {
    BankPages pages;
    if (m_onlyChanged) {
        // Called for the two buffers it fills; the pages are compared below, so its answer is not
        // needed.
        bankMatches(bank);
        for (int p = 0; p < kPagesPerBank; ++p) {
            const auto page = m_expected.begin() + p * BankBuffer::kPageBytes;
            pages[p] = !std::equal(page, page + BankBuffer::kPageBytes,
                                   m_buffer.bytes.begin() + p * BankBuffer::kPageBytes);
        }
        m_counts.compared += kPagesPerBank;
    } else {
        pages.set();
    }
    const int written = static_cast<int>(pages.count());
    m_counts.written += written;
    m_counts.skipped += kPagesPerBank - written;
    if (written == 0) return BankResult::Ok;
    // After a comparison the buffer holds the cartridge's bytes, which must not be written back in
    // place of the image.
    loadImageBank(bank, m_buffer.bytes.data());
    return m_onlyChanged ? m_writer.writePages4M(bank, pages) : m_writer.writeFlashBank(bank);
}

void EraseUnitWriter::chooseChipErase16M() {
    const int sectors = (m_banks + kBanksPerUnit - 1) / kBanksPerUnit;
    // An image that does not reach into every sector keeps to single sector erases, so the sectors
    // beyond it are left alone.
    if (sectors < kSectorsOf16M) return;
    // Up to the first sector that is the same; the sectors read keep their answer for the job.
    for (int s = 0; s < kSectorsOf16M; ++s) {
        m_units[s] = compareUnit(s);
        // One sector worth keeping rules the chip erase out. Those after it stay Unknown and are
        // compared when writeBank16M() reaches them.
        if (m_units[s] == Unit::Same) return;
    }
    m_chipErase16M = true;
}

BankResult EraseUnitWriter::writeBank16M(std::uint16_t bank) {
    const int sector = bank / kBanksPerUnit;
    const bool firstOfUnit = bank % kBanksPerUnit == 0;
    if (bank == 0 && m_onlyChanged) chooseChipErase16M();
    if (m_chipErase16M) {
        if (firstOfUnit) ++m_counts.written;
        loadImageBank(bank, m_buffer.bytes.data());
        return m_writer.writeFlashBank(bank);
    }
    // Only the first bank of a sector compares and erases. An erase at a later bank would wipe the
    // banks just written.
    if (firstOfUnit) {
        // Sectors that chooseChipErase16M() has read are not read or counted a second time.
        if (m_units[sector] == Unit::Unknown) m_units[sector] = compareUnit(sector);
        if (m_units[sector] == Unit::Same) {
            ++m_counts.skipped;
        } else {
            ++m_counts.written;
            const BankResult erased = m_writer.eraseSector16M(static_cast<std::uint8_t>(sector));
            if (erased != BankResult::Ok) return erased;
        }
    }
    // The other banks of an unchanged sector end here too, without a port access.
    if (m_units[sector] == Unit::Same) return BankResult::Ok;
    loadImageBank(bank, m_buffer.bytes.data());
    return m_writer.writeErased16M(bank);
}

BankResult EraseUnitWriter::writeBank64M(std::uint16_t bank) {
    const int block = bank / kBanksPerUnit;
    if (bank % kBanksPerUnit == 0) {
        // A whole flash skips the reading and marks each block as changed, so all its banks get
        // written.
        m_units[block] = m_onlyChanged ? compareUnit(block) : Unit::Changed;
        if (m_units[block] == Unit::Same)
            ++m_counts.skipped;
        else
            ++m_counts.written;
    }
    if (m_units[block] == Unit::Same) return BankResult::Ok;
    // A block that differs is written as by a whole flash: erased at its first bank.
    loadImageBank(bank, m_buffer.bytes.data());
    return m_writer.writeFlashBank(bank);
}

}  // namespace talvik::link
