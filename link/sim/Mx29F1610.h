#pragma once

#include "link/sim/ChipFaults.h"
#include "link/sim/FlashCells.h"
#include "link/sim/PageLoad.h"
#include "link/sim/SimProfile.h"

#include <cstdint>

namespace talvik::link::sim {

// Macronix MX29F1610 in byte mode, 2 M x 8: command addresses are word addresses, so the chip
// decodes byte address bits 1-15. Pages of 128 bytes are programmed without an erase (bits are
// only cleared); after a program or erase command reads return the status register (bit 7 ready,
// bits 5 and 4 errors) until the reset command.
class Mx29F1610 final {
public:
    static constexpr std::uint32_t kSize = 2 * 1024 * 1024;
    static constexpr std::uint32_t kPageSize = 128;
    static constexpr std::uint32_t kSectorSize = 128 * 1024;
    static constexpr std::uint8_t kMakerId = 0xC2;
    static constexpr std::uint8_t kDeviceId = 0xF1;

    Mx29F1610(FlashCells& cells, ChipFaults& faults, const SimProfile& profile)
        : m_cells(cells), m_faults(faults), m_profile(profile) {}

    std::uint8_t read(std::uint32_t offset, std::uint64_t nowUs);
    void write(std::uint32_t offset, std::uint8_t value, std::uint64_t nowUs);

private:
    enum class ReadMode { Array, Identifier, Status };

    void settle(std::uint64_t nowUs);
    void startOperation(std::uint64_t startUs, std::uint64_t durationUs);
    void startPageProgram(std::uint64_t startUs);
    void erase(std::uint32_t begin, std::uint32_t size, std::uint64_t nowUs, std::uint64_t us);
    void command(std::uint32_t offset, std::uint32_t commandAddress, std::uint8_t value,
                 std::uint64_t nowUs);
    std::uint8_t status() const;

    FlashCells& m_cells;
    ChipFaults& m_faults;
    const SimProfile& m_profile;
    JedecUnlock m_unlock;
    PageLoad<kPageSize> m_load;
    ReadMode m_mode = ReadMode::Array;
    bool m_extendedArmed = false;
    bool m_busy = false;
    std::uint64_t m_busyUntilUs = 0;
    std::uint8_t m_busyErrors = 0;
    std::uint8_t m_errors = 0;
};

}  // namespace talvik::link::sim
