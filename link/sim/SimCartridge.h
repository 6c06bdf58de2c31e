#pragma once

#include "link/sim/CartKind.h"
#include "link/sim/ChipFaults.h"
#include "link/sim/FlashCells.h"
#include "link/sim/Mx29F1610.h"
#include "link/sim/SimProfile.h"
#include "link/sim/StrataFlash.h"
#include "link/sim/W29C040.h"

#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace talvik::link::sim {

// A cartridge as the X-Changer's bus sees it. Flash cards carry the Doctor GB mapper: at power-up
// an MBC5-like bank register (0x2000 low bits, 0x3000 the bits above on the 64 MBit card only;
// bank 0 selects bank 1 in the 0x4000 window), RAM enable at 0x0000 (0x0A), the SRAM bank at
// 0x4000 (16 banks of 8 KB), and after 0xC0 to 0x0000-0x1FFF the index (0xA000) and data (0xA100)
// configuration registers 0xA0-0xA3 a menu uses to start a game. Bus writes reach the mapper and
// the SRAM; flash writes reach the chip. The camera and plain cartridges are read-only ROMs with
// an MBC5-like mapper (none for ROM-only types).
class SimCartridge final {
public:
    // `rom` is padded with 0xFF to the chip's size on flash cards; `sram` to the cartridge's SRAM
    // size. An empty camera ROM is replaced by a generated image.
    SimCartridge(CartKind kind, std::vector<std::uint8_t> rom, std::vector<std::uint8_t> sram);
    SimCartridge(const SimCartridge&) = delete;
    SimCartridge& operator=(const SimCartridge&) = delete;

    static std::uint32_t sramSizeFor(CartKind kind, const std::vector<std::uint8_t>& rom);

    CartKind kind() const { return m_kind; }

    std::uint8_t busRead(std::uint16_t address, std::uint64_t nowUs) {
        if (address < 0x8000) return romRead(romOffset(address), nowUs);
        if (address >= 0xA000 && address < 0xC000) return sramRead(address);
        return 0xFF;
    }
    void busWrite(std::uint16_t address, std::uint8_t value);
    void flashWrite(std::uint16_t address, std::uint8_t value, std::uint64_t nowUs);

    // Mapper and chip back to their power-on state, as on insertion.
    void powerUp();

    const std::vector<std::uint8_t>& rom() const { return m_rom.bytes; }
    const std::vector<std::uint8_t>& sram() const { return m_sram; }
    // Direct access for tests that prepare contents.
    std::vector<std::uint8_t>& romBytes() { return m_rom.bytes; }
    std::vector<std::uint8_t>& sramBytes() { return m_sram; }
    // The cells with their changed span, for callers that keep a cartridge between runs.
    FlashCells& romCells() { return m_rom; }

    // Whether the RAM enable register (0x0000-0x1FFF) last took 0x0A.
    bool ramEnabled() const { return m_ramEnabled; }
    bool romDirty() const { return m_rom.dirty; }
    bool sramDirty() const { return m_sramDirty; }
    void markSaved() {
        m_rom.dirty = false;
        m_sramDirty = false;
    }

    ChipFaults& faults() { return m_faults; }
    // The chips' timing and strictness; the X-Changer hands its own to the cartridge it takes.
    const SimProfile& profile() const { return m_profile; }
    void setProfile(const SimProfile& profile) { m_profile = profile; }

private:
    std::uint32_t romOffset(std::uint16_t address) const;
    std::uint32_t currentBank() const;
    std::uint8_t romRead(std::uint32_t offset, std::uint64_t nowUs);
    std::uint8_t sramRead(std::uint16_t address) const;
    bool sramOffset(std::uint16_t address, std::uint32_t& offset) const;
    void configWrite(std::uint8_t value);

    CartKind m_kind;
    bool m_banked;
    FlashCells m_rom;
    std::vector<std::uint8_t> m_sram;
    bool m_sramDirty = false;
    ChipFaults m_faults;
    SimProfile m_profile;
    // Only the chip of the card's kind exists.
    std::optional<W29C040> m_w29;
    std::optional<Mx29F1610> m_mx;
    std::optional<StrataFlash> m_strata;

    std::uint8_t m_bankLow = 1;
    std::uint8_t m_bankHigh = 0;
    std::uint8_t m_sramBank = 0;
    bool m_ramEnabled = false;
    bool m_configMode = false;
    std::uint8_t m_configIndex = 0;
    // Registers 0xA0 (mode: 0xC0 full access, else the game's SRAM flag), 0xA1 (ROM size mask in
    // 32 KB units), 0xA2 (SRAM byte), 0xA3 (start of the game in 32 KB units).
    std::array<std::uint8_t, 4> m_config{0xC0, 0, 0, 0};
    bool m_gameLocked = false;
};

}  // namespace talvik::link::sim
