#pragma once

#include "link/sim/ChipFaults.h"
#include "link/sim/FlashCells.h"
#include "link/sim/PageLoad.h"
#include "link/sim/SimProfile.h"

#include <cstdint>

namespace talvik::link::sim {

// Winbond W29C040, 512 K x 8 with software data protection: every page write is preceded by
// the three-cycle program command; a page write erases its 256-byte page first, so bytes not
// loaded read 0xFF afterwards. DQ6 toggles on successive reads while a write runs.
class W29C040 final {
public:
    static constexpr std::uint32_t kSize = 512 * 1024;
    static constexpr std::uint32_t kPageSize = 256;
    static constexpr std::uint8_t kMakerId = 0xDA;
    static constexpr std::uint8_t kDeviceId = 0x46;

    W29C040(FlashCells& cells, ChipFaults& faults, const SimProfile& profile)
        : m_cells(cells), m_faults(faults), m_profile(profile) {}

    std::uint8_t read(std::uint32_t offset, std::uint64_t nowUs);
    void write(std::uint32_t offset, std::uint8_t value, std::uint64_t nowUs);

private:
    void settle(std::uint64_t nowUs);
    void startPageWrite(std::uint64_t startUs);
    void noteCommandByte(std::uint64_t nowUs);
    void command(std::uint8_t value, std::uint64_t nowUs);
    bool stuck() const { return m_faults.toggleNeverSettles || m_faults.neverReady; }

    FlashCells& m_cells;
    ChipFaults& m_faults;
    const SimProfile& m_profile;
    JedecUnlock m_unlock;
    PageLoad<kPageSize> m_load;
    bool m_extendedArmed = false;  // 0x80 seen: the next command is a six-cycle one
    bool m_idMode = false;
    bool m_busy = false;
    std::uint64_t m_busyUntilUs = 0;
    std::uint8_t m_toggle = 0;
    std::uint8_t m_lastWritten = 0xFF;
    // The command bytes so far came each within the byte-load window of the one before.
    bool m_commandInWindow = true;
    std::uint64_t m_lastCommandByteUs = 0;
};

}  // namespace talvik::link::sim
