/*
 * Plays the cartridge as seen from the Game Boy bus. busWrite() keeps the bank, RAM-enable and
 * configuration registers, and romOffset() and sramOffset() combine them with a 16-bit address
 * into an offset in the contents. romRead() expects such an offset, while flashWrite() takes the
 * bus address and converts it itself. For flash kinds both pass on to a chip model that works on
 * the cells in m_rom.
 */
#include "link/sim/SimCartridge.h"

#include "link/sim/CartridgeImages.h"

namespace talvik::link::sim {

namespace {

constexpr std::uint32_t kRomBank = 0x4000;
constexpr std::uint32_t kSramBank = 0x2000;
// 16 banks, as many as the four bank bits used in sramOffset() can select.
constexpr std::uint32_t kFlashSramSize = 16 * kSramBank;

// Code 3 gives 32768 bytes; a code past the table or an image without a full header gives 0. The
// table is not in rising order: code 5 is smaller than code 4.
std::uint32_t headerSramSize(const std::vector<std::uint8_t>& rom) {
    if (rom.size() < 0x150) return 0;
    const std::uint8_t type = rom[0x147];
    if (type == 0x05 || type == 0x06) return 512;  // MBC2's built-in nibbles
    static constexpr std::uint32_t kBySizeCode[] = {0, 2048, 8192, 32768, 131072, 65536};
    const std::uint8_t code = rom[0x149];
    return code < std::size(kBySizeCode) ? kBySizeCode[code] : 0;
}

// False means there is no bank register to obey, so currentBank() stays at 1.
bool headerHasMapper(const std::vector<std::uint8_t>& rom) {
    if (rom.size() < 0x150) return false;
    const std::uint8_t type = rom[0x147];
    return type != 0x00 && type != 0x08 && type != 0x09;
}

}  // namespace

// headerHasMapper() has to see the ROM before std::move empties it. That order follows the member
// declarations in the class, not this list.
SimCartridge::SimCartridge(CartKind kind, std::vector<std::uint8_t> rom,
                           std::vector<std::uint8_t> sram)
    : m_kind(kind),
      m_banked(kind != CartKind::PlainRom || headerHasMapper(rom)),
      m_rom{std::move(rom), false, 0, 0, {}},
      m_sram(std::move(sram)) {
    if (m_kind == CartKind::Camera && m_rom.bytes.empty()) m_rom.bytes = makeCameraRom();
    if (const std::uint32_t size = fixedRomSize(m_kind); size != 0) m_rom.bytes.resize(size, 0xFF);
    // An empty plain ROM counts as an empty slot. This must come before the SRAM is sized, so that
    // it gets none.
    if (m_kind == CartKind::PlainRom && m_rom.bytes.empty()) m_kind = CartKind::None;
    m_sram.resize(sramSizeFor(m_kind, m_rom.bytes), 0xFF);
    powerUp();
}

std::uint32_t SimCartridge::sramSizeFor(CartKind kind, const std::vector<std::uint8_t>& rom) {
    switch (kind) {
        case CartKind::None:
            return 0;
        case CartKind::PlainRom:
            return headerSramSize(rom);
        default:
            return kFlashSramSize;
    }
}

void SimCartridge::powerUp() {
    m_bankLow = 1;
    m_bankHigh = 0;
    m_sramBank = 0;
    m_ramEnabled = false;
    m_configMode = false;
    m_configIndex = 0;
    // 0xC0 is the value configWrite() takes as unlocked, so it has to agree with m_gameLocked.
    m_config = {0xC0, 0, 0, 0};
    m_gameLocked = false;
    // A fresh chip state machine, as after power-on; the cells stay as they are.
    if (m_kind == CartKind::Flash4M) m_w29.emplace(m_rom, m_faults, m_profile);
    if (m_kind == CartKind::Flash16M) m_mx.emplace(m_rom, m_faults, m_profile);
    if (m_kind == CartKind::Flash64M) m_strata.emplace(m_rom, m_faults, m_profile);
}

// Flash cards turn bank 0 into 1, whereas the camera and plain ROMs with a mapper can show bank 0
// in the upper window. On the 64 MBit card, low 0x34 and high 0x01 select bank 0x134.
std::uint32_t SimCartridge::currentBank() const {
    switch (m_kind) {
        case CartKind::Flash4M:
        case CartKind::Flash16M: {
            const std::uint32_t bank = m_bankLow;
            return bank == 0 ? 1 : bank;
        }
        case CartKind::Flash64M: {
            const std::uint32_t bank = m_bankLow | (std::uint32_t{m_bankHigh} & 0x07) << 8;
            return bank == 0 ? 1 : bank;
        }
        case CartKind::Camera:
            return m_bankLow & 0x3F;
        default:
            return m_banked ? (m_bankLow | (std::uint32_t{m_bankHigh} & 0x01) << 8) : 1;
    }
}

std::uint32_t SimCartridge::romOffset(std::uint16_t address) const {
    const std::uint32_t size = static_cast<std::uint32_t>(m_rom.bytes.size());
    // Avoids a modulo by zero below.
    if (size == 0) return 0;
    std::uint32_t bank = address < 0x4000 ? 0 : currentBank();
    if (m_gameLocked) {
        // The model that adds the game's base to its bank masked by its size.
        const std::uint32_t base = std::uint32_t{m_config[3]} * 2;
        // With m_config[3] = 8 and m_config[1] = 3, base is 16 and mask is 7, so bank 10 becomes
        // 16 + 2 = 18.
        const std::uint32_t mask = std::uint32_t{m_config[1]} * 2 + 1;
        bank = address < 0x4000 ? base : base + (bank & mask);
    }
    // Bank 5 at address 0x4123 gives 0x14123. The modulo mirrors a small image over the higher
    // banks.
    return (bank * kRomBank + (address & 0x3FFF)) % size;
}

std::uint8_t SimCartridge::romRead(std::uint32_t offset, std::uint64_t nowUs) {
    switch (m_kind) {
        case CartKind::Flash4M:
            return m_w29->read(offset, nowUs);
        case CartKind::Flash16M:
            return m_mx->read(offset, nowUs);
        case CartKind::Flash64M:
            return m_strata->read(offset, nowUs);
        case CartKind::Camera:
        case CartKind::PlainRom:
            return m_rom.bytes[offset];
        case CartKind::None:
            break;
    }
    return 0xFF;
}

bool SimCartridge::sramOffset(std::uint16_t address, std::uint32_t& offset) const {
    // The empty check also protects the modulo below from a zero size.
    if (!m_ramEnabled || m_configMode || m_sram.empty()) return false;
    std::uint32_t bank = m_sramBank & 0x0F;
    if (m_gameLocked) {
        if (!(m_config[0] & 0x80)) return false;
        // A high nibble of 3 lets the game switch among four banks; any other pins it to one. With
        // 0x38, bank 6 becomes 8 + 2 = 10.
        const std::uint32_t span = (m_config[2] >> 4) == 3 ? 3 : 0;
        bank = (m_config[2] & 0x0F) + (bank & span);
    }
    // The address must be at least 0xA000, or the subtraction wraps. With 512 bytes of SRAM,
    // 0xA200 lands on offset 0 again.
    offset = (bank * kSramBank + (address - 0xA000u)) % m_sram.size();
    return true;
}

std::uint8_t SimCartridge::sramRead(std::uint16_t address) const {
    std::uint32_t offset = 0;
    return sramOffset(address, offset) ? m_sram[offset] : std::uint8_t{0xFF};
}

void SimCartridge::busWrite(std::uint16_t address, std::uint8_t value) {
    if (m_kind == CartKind::None) return;
    if (address < 0x2000) {
        // Opens the configuration registers and leaves the RAM enable as it was. Any other value
        // written below 0x2000 closes them.
        if (isFlash(m_kind) && value == 0xC0) {
            m_configMode = true;
            return;
        }
        m_configMode = false;
        m_ramEnabled = (value & 0x0F) == 0x0A;
    } else if (address < 0x3000) {
        m_bankLow = value;
    } else if (address < 0x4000) {
        // The 4 and 16 MBit cards have no bits above the low register.
        if (m_kind != CartKind::Flash4M && m_kind != CartKind::Flash16M) m_bankHigh = value;
    } else if (address < 0x6000) {
        m_sramBank = value;
    } else if (address >= 0xA000 && address < 0xC000) {
        if (m_configMode) {
            // The index goes to A0xx first, then the value to A1xx. The return keeps both out of
            // the SRAM.
            if ((address & 0xFF00) == 0xA000) m_configIndex = value;
            if ((address & 0xFF00) == 0xA100) configWrite(value);
            return;
        }
        std::uint32_t offset = 0;
        if (sramOffset(address, offset) && !m_faults.sramWritesLost) {
            m_sram[offset] = value;
            m_sramDirty = true;
        }
    }
}

void SimCartridge::configWrite(std::uint8_t value) {
    if (m_configIndex < 0xA0 || m_configIndex > 0xA3) return;
    m_config[m_configIndex - 0xA0] = value;
    // The lock takes effect at once, so the game's base and size should already be in the other
    // registers. Writing 0xC0 lifts it.
    if (m_configIndex == 0xA0) m_gameLocked = value != 0xC0;
}

// The address passes through the bank registers, so a writer picks the bank for each unlock cycle.
// For the 16 MBit chip, bank 2 at 0x6AAA gives byte offset 0xAAAA, its command address 0x5555.
void SimCartridge::flashWrite(std::uint16_t address, std::uint8_t value, std::uint64_t nowUs) {
    if (address >= 0x8000) return;
    switch (m_kind) {
        case CartKind::Flash4M:
            m_w29->write(romOffset(address), value, nowUs);
            break;
        case CartKind::Flash16M:
            m_mx->write(romOffset(address), value, nowUs);
            break;
        case CartKind::Flash64M:
            m_strata->write(romOffset(address), value, nowUs);
            break;
        default:
            break;
    }
}

}  // namespace talvik::link::sim
