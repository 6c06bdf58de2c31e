#pragma once

#include <QByteArray>
#include <cstdint>
#include <optional>
#include <vector>

struct GB;
struct GBMemory;

namespace talvik::test {

// The four values a menu hands the mapper for a game, in game-table order.
struct MapperHandover {
    std::uint8_t sramFlag = 0;
    std::uint8_t sizeMask = 0;
    std::uint8_t sramByte = 0;
    std::uint8_t startUnit = 0;
    bool operator==(const MapperHandover&) const = default;
};

// A model of the Doctor GB cartridge mapper, installed into an mGBA Game Boy in place of its
// own controller. At power-on it banks like MBC5 over the whole flash. Writing 0xC0 to
// 0x0000-0x1FFF opens the configuration registers (index at 0xA000, data at 0xA100). Writing
// the control register (index 0xA0) applies the ROM base and size mask to both ROM windows and
// the SRAM base to the RAM window; a control value without bit 6 also closes the
// configuration, with bit 7 telling whether the game has cartridge RAM, and locks it.
// Whether the base is added or ORed and whether the lock exists are not documented; the model
// adds the base and masks the game's bank with (mask * 2 + 1), which agrees with the hardware
// for games on their size boundary and for packed layouts alike.
class DoctorGbMapper final {
public:
    static constexpr int kSramBytes = 128 * 1024;
    static constexpr int kSramBankBytes = 8 * 1024;

    DoctorGbMapper();
    ~DoctorGbMapper();
    DoctorGbMapper(const DoctorGbMapper&) = delete;
    DoctorGbMapper& operator=(const DoctorGbMapper&) = delete;

    // Replaces the controller hooks; call after every reset of the core.
    void install(GB* gb);

    // The values of the last closing control write, or nothing while no game was started.
    std::optional<MapperHandover> handover() const { return m_handover; }
    bool gameConfigured() const { return m_gameConfigured; }
    // 16 KB bank of the flash image seen at 0x0000 and at 0x4000.
    int lowWindowBank() const;
    int highWindowBank() const;
    // 8 KB bank of the cartridge SRAM seen at 0xA000.
    int sramWindowBank() const;

    // Every write the cartridge saw, in order (0x0000-0x7FFF and 0xA000-0xBFFF), with the
    // address of the instruction that made it.
    struct Write {
        std::uint16_t address;
        std::uint8_t value;
        std::uint16_t pc;
    };
    const std::vector<Write>& writes() const { return m_writes; }

    const QByteArray& sram() const { return m_sram; }
    QByteArray& sram() { return m_sram; }

private:
    static void writeHook(GB* gb, std::uint16_t address, std::uint8_t value);
    static std::uint8_t readHook(GBMemory* memory, std::uint16_t address);

    void write(std::uint16_t address, std::uint8_t value);
    std::uint8_t readSram(std::uint16_t address) const;
    void writeConfiguration(std::uint16_t address, std::uint8_t value);
    bool sramAccessible() const;
    void applyBanks();

    GB* m_gb = nullptr;
    QByteArray m_sram;
    bool m_configOpen = false;
    bool m_locked = false;
    bool m_gameConfigured = false;
    bool m_gameHasSram = false;
    bool m_ramEnabled = false;
    std::uint8_t m_index = 0;
    std::uint8_t m_romBankLow = 1;
    std::uint8_t m_romBankHigh = 0;
    std::uint8_t m_ramBank = 0;
    MapperHandover m_pending;
    MapperHandover m_applied;
    std::optional<MapperHandover> m_handover;
    std::vector<Write> m_writes;
};

}  // namespace talvik::test
