#pragma once

#include <cstdint>

namespace talvik::link::sim {

// Virtual durations in microseconds, from the datasheets. The figures marked "unverified" have no
// primary source and live here so they can be changed in one place.
inline constexpr std::uint64_t kTickReadUs = 1;

// A port access: about a microsecond on an ISA card, up to five on a PCIe card through ppdev.
inline constexpr std::uint64_t kPortAccessUs = 1;
inline constexpr std::uint64_t kSlowestPortAccessUs = 5;

// Winbond W29C040
inline constexpr std::uint64_t kW29PageWriteUs = 5'000;
inline constexpr std::uint64_t kW29PageWriteMaxUs = 10'000;
inline constexpr std::uint64_t kW29ChipEraseUs = 50'000;
// A page load ends when no byte follows within this window.
inline constexpr std::uint64_t kByteLoadWindowUs = 200;

// Macronix MX29F1610; its "A" variant erases a sector far more slowly.
inline constexpr std::uint32_t kMxSectors = 16;
inline constexpr std::uint64_t kMxPageProgramUs = 3'000;
inline constexpr std::uint64_t kMxSectorEraseUs = 150'000;
inline constexpr std::uint64_t kMxASectorEraseUs = 1'300'000;
// No datasheet found gives a maximum: twice the "A" variant's typical (unverified).
inline constexpr std::uint64_t kMxSectorEraseMaxUs = 2 * kMxASectorEraseUs;

// Intel 28F640J5. Its block erase times are those of its CFI table: typical 2^N ms (N at query
// offset 0x21), maximum 2^M times that (M at 0x25).
inline constexpr std::uint64_t kJ5BufferProgramPerByteUs = 6;
inline constexpr std::uint8_t kJ5CfiBlockEraseLog2Ms = 0x0A;
inline constexpr std::uint8_t kJ5CfiBlockEraseMaxLog2 = 0x04;

}  // namespace talvik::link::sim
