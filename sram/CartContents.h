#pragma once

#include "sram/CartIdentity.h"
#include "sram/SramArea.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace talvik::sram {

// What the analysis found on the cartridge: one area per grid row (rows 1 upward). Areas are
// only ever overwritten, so a row the latest analysis did not fill keeps an older entry; the
// transfers therefore trust only rows 1 to `analysedRows`.
class CartContents final {
public:
    bool valid = false;

    // The area of grid row `row` (1 upward), zero for a row never filled.
    SramArea area(int row) const;
    void setArea(int row, SramArea area);

    // Rows 1 to this count were filled by the analysis that ran last.
    int analysedRows() const { return m_analysedRows; }
    // The RAM size code of a single game whose size no transfer handles (above 4).
    std::optional<std::uint8_t> unsupportedRamSize() const { return m_unsupportedRamSize; }

    // The cartridge the rows were read from; a transfer goes ahead only while it is inserted.
    const CartIdentity& identity() const { return m_identity; }
    void setIdentity(CartIdentity identity) { m_identity = std::move(identity); }

    // A new analysis begins: no row is trusted yet.
    void beginAnalysis();
    void setUnsupportedRamSize(std::uint8_t code) { m_unsupportedRamSize = code; }

private:
    CartIdentity m_identity;
    std::vector<SramArea> m_areas;
    int m_analysedRows = 0;
    std::optional<std::uint8_t> m_unsupportedRamSize;
};

}  // namespace talvik::sram
