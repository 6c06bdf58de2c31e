#pragma once

#include <cstdint>

namespace talvik::sim {

// Virtual durations in microseconds. The chip figures are the typical values of the datasheets;
// the two marked "chosen" have no primary source and live here so they can be changed in one place.
inline constexpr std::uint64_t kPortAccessUs = 1;
inline constexpr std::uint64_t kTickReadUs = 1;

// Winbond W29C040
inline constexpr std::uint64_t kW29PageWriteUs = 5'000;
inline constexpr std::uint64_t kW29ChipEraseUs = 50'000;
// A page load ends when no byte follows within this window (or when the chip is read).
inline constexpr std::uint64_t kByteLoadWindowUs = 200;

// Macronix MX29F1610
inline constexpr std::uint64_t kMxPageProgramUs = 3'000;
inline constexpr std::uint64_t kMxSectorEraseUs = 150'000;
inline constexpr std::uint64_t kMxChipEraseUs = 1'000'000;  // chosen

// Intel 28F640J5
inline constexpr std::uint64_t kJ5BufferProgramPerByteUs = 6;
inline constexpr std::uint64_t kJ5BlockEraseUs = 1'000'000;  // chosen

}  // namespace talvik::sim
