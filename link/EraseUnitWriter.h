#pragma once

#include "link/BankBuffer.h"
#include "link/FlashWriter.h"
#include "link/UnitCounts.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

namespace talvik::link {

class XChangerLink;

// Writes a job's banks in the chips' erase units: the W29C040's 256-byte page, the MX29F1610's
// 128 KB sector, the 28F640J5's 128 KB block. When it writes only what changed, it reads each
// unit from the cartridge just before the unit is due and writes it only if it differs from the
// image, so a job that was cut short and is run again picks up where the cartridge is. The
// MX29F1610 then erases the sectors that changed, and the whole chip only when every one did.
class EraseUnitWriter final {
public:
    EraseUnitWriter(XChangerLink& link, FlashWriter& writer);

    // A job of the first `banks` banks of `image`; what lies past its end counts as erased flash.
    void start(const QByteArray& image, int banks, bool onlyChanged);
    // Bank `bank` of the image into the chip, through the link's BankBuffer, unless its unit
    // already holds the image. Banks come in order from 0, as the chips' erases require.
    BankResult writeBank(std::uint16_t bank);

    bool onlyChanged() const { return m_onlyChanged; }
    const UnitCounts& counts() const { return m_counts; }
    // "pages of 256 bytes", "sectors of 128 KB", "blocks of 128 KB": the units of the chip.
    QString unitName() const;

    static constexpr int kBanksPerUnit = 8;  // of the 16 and 64 MBit chips
    static constexpr int kSectorsOf16M = 16;
    static constexpr int kPagesPerBank = BankBuffer::kBankBytes / BankBuffer::kPageBytes;

private:
    enum class Unit : std::uint8_t { Unknown, Same, Changed };

    void loadImageBank(int bank, std::uint8_t* into) const;
    // Reads the bank from the cartridge: true when it equals the image.
    bool bankMatches(int bank);
    // Reads the unit's banks (those of the job) up to the first that differs.
    Unit compareUnit(int unit);
    BankResult writeBank4M(std::uint16_t bank);
    BankResult writeBank16M(std::uint16_t bank);
    BankResult writeBank64M(std::uint16_t bank);
    // Before bank 0 of a 16 MBit job: the chip erase is kept when every sector differs.
    void chooseChipErase16M();

    XChangerLink& m_link;
    FlashWriter& m_writer;
    BankBuffer& m_buffer;
    QByteArray m_image;
    int m_banks = 0;
    bool m_onlyChanged = false;
    bool m_chipErase16M = false;
    UnitCounts m_counts;
    std::array<Unit, 64> m_units{};
    std::array<std::uint8_t, BankBuffer::kBankBytes> m_expected{};
};

}  // namespace talvik::link
