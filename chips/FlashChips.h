#pragma once

#include <array>
#include <cstdint>

namespace talvik::chips {

// The flash chip of the cartridge in the X-Changer. The values are its size in MBit, the numbers
// the settings ("LastEEPROM_type"), the command line and its JSON have always carried.
enum class FlashType : std::uint8_t { None = 0, Mbit4 = 4, Mbit16 = 16, Mbit64 = 64 };

struct FlashChip {
    FlashType type;
    const char* part;  // the chip's maker name
    std::int64_t bytes;
    std::uint16_t banks;      // of 16 KB
    std::uint16_t sramBanks;  // of 8 KB that the card serves
    std::int32_t eraseUnitBytes;
    const char* eraseUnitName;  // as the log counts them, plural
};

// The row of None is all zeros; a user that needs another answer for no chip (or for a size no
// chip has) says so where it asks.
inline constexpr std::array<FlashChip, 4> kFlashChips = {{
    {FlashType::None, "", 0, 0, 0, 0, "erase units"},
    {FlashType::Mbit4, "W29C040", 512 * 1024, 32, 4, 256, "pages of 256 bytes"},
    {FlashType::Mbit16, "MX29F1610", 2 * 1024 * 1024, 128, 16, 128 * 1024, "sectors of 128 KB"},
    {FlashType::Mbit64, "28F640J5", 8 * 1024 * 1024, 512, 16, 128 * 1024, "blocks of 128 KB"},
}};

constexpr const FlashChip& flashChip(FlashType type) {
    for (const FlashChip& chip : kFlashChips)
        if (chip.type == type) return chip;
    return kFlashChips.front();
}

constexpr int mbitOf(FlashType type) {
    return static_cast<int>(type);
}

// 4, 16 and 64 name a chip; any other number is None.
FlashType flashTypeFromMbit(int mbit);

}  // namespace talvik::chips
