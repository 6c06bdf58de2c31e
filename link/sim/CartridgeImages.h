#pragma once

#include <cstdint>
#include <vector>

namespace talvik::link::sim {

// Cartridge images the simulator makes and checks.

// The 1 MB ROM of the simulated Game Boy Camera: a valid header (logo, title "GAMEBOYCAMERA",
// type 0xFC, 1 MB ROM, 128 KB RAM, checksums) in an otherwise empty image.
std::vector<std::uint8_t> makeCameraRom();

// Whether the image carries the logo bitmap every cartridge header holds at 0x104.
bool headerLogoMatches(const std::vector<std::uint8_t>& rom);

}  // namespace talvik::link::sim
