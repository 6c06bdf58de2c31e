#pragma once

#include <QByteArray>
#include <cstdint>
#include <functional>
#include <optional>

struct GB;
struct GBMemory;

namespace talvik::play {

// The four values a menu hands the mapper for a game, in game-table order.
struct MapperHandover {
    std::uint8_t sramFlag = 0;
    std::uint8_t sizeMask = 0;
    std::uint8_t sramByte = 0;
    std::uint8_t startUnit = 0;
    bool operator==(const MapperHandover&) const = default;
};

// What the mapper applies now: the game's place in flash in 32 KB units, its ROM mask, the 8 KB
// SRAM bank seen at 0xA000, whether the game has cartridge RAM, and whether the configuration is
// closed until the next power-on.
struct MapperState {
    int bankOffset = 0;
    int romMask = 0;
    int sramBank = 0;
    bool sramFlag = false;
    bool locked = false;
};

// The 8 KB banks of a game's save area in the cartridge's SRAM.
struct SramBanks {
    int first = 0;
    int count = 0;
    bool operator==(const SramBanks&) const = default;
};

// The Doctor GB cartridge mapper, installed into an mGBA Game Boy in place of its own
// controller. At power-on it banks like MBC5 over the whole flash. Writing 0xC0 to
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
    static constexpr int kSramBanks = kSramBytes / kSramBankBytes;

    // Every write the cartridge sees (0x0000-0x7FFF and 0xA000-0xBFFF), with the address of the
    // instruction that made it.
    struct Write {
        std::uint16_t address;
        std::uint8_t value;
        std::uint16_t pc;
    };
    using WriteObserver = std::function<void(const Write&)>;

    // `sram`: the cartridge's 128 KB as kept from earlier; anything else starts it cleared.
    explicit DoctorGbMapper(QByteArray sram = {});
    ~DoctorGbMapper();
    DoctorGbMapper(const DoctorGbMapper&) = delete;
    DoctorGbMapper& operator=(const DoctorGbMapper&) = delete;

    // Replaces the controller hooks with the registers as at power-on; call after every reset
    // of the core. The SRAM keeps its contents, as the cartridge's battery does.
    void install(GB* gb);

    void setWriteObserver(WriteObserver observer) { m_observer = std::move(observer); }

    // The values of the last closing control write, or nothing while no game was started.
    std::optional<MapperHandover> handover() const { return m_handover; }
    bool gameConfigured() const { return m_gameConfigured; }
    MapperState state() const;
    // The started game's save area; nothing in the menu or for a game without cartridge RAM.
    std::optional<SramBanks> gameSaveArea() const;
    // 16 KB bank of the flash image seen at 0x0000 and at 0x4000.
    int lowWindowBank() const;
    int highWindowBank() const;
    // 8 KB bank of the cartridge SRAM seen at 0xA000.
    int sramWindowBank() const;

    const QByteArray& sram() const { return m_sram; }

private:
    static void writeHook(GB* gb, std::uint16_t address, std::uint8_t value);
    static std::uint8_t readHook(GBMemory* memory, std::uint16_t address);

    void powerOn();
    void write(std::uint16_t address, std::uint8_t value);
    std::uint8_t readSram(std::uint16_t address) const;
    void writeConfiguration(std::uint16_t address, std::uint8_t value);
    bool sramAccessible() const;
    void applyBanks();

    GB* m_gb = nullptr;
    QByteArray m_sram;
    WriteObserver m_observer;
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
};

}  // namespace talvik::play
