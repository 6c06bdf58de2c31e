/*
 * Builds a camera ROM image with a complete header and checks images for the 48 logo bytes at
 * 0x104. Both functions use the same logo table, so a built image passes the check.
 */
#include "link/sim/CartridgeImages.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace talvik::link::sim {

namespace {

constexpr std::array<std::uint8_t, 48> kLogo = {
    0xCE, 0xED, 0x66, 0x66, 0xCC, 0x0D, 0x00, 0x0B, 0x03, 0x73, 0x00, 0x83, 0x00, 0x0C, 0x00, 0x0D,
    0x00, 0x08, 0x11, 0x1F, 0x88, 0x89, 0x00, 0x0E, 0xDC, 0xCC, 0x6E, 0xE6, 0xDD, 0xDD, 0xD9, 0x99,
    0xBB, 0xBB, 0x67, 0x63, 0x6E, 0x0E, 0xEC, 0xCC, 0xDD, 0xDC, 0x99, 0x9F, 0xBB, 0xB9, 0x33, 0x3E};

constexpr std::size_t kLogoAt = 0x104;

}  // namespace

std::vector<std::uint8_t> makeCameraRom() {
    std::vector<std::uint8_t> rom(1024 * 1024, 0xFF);
    std::fill(rom.begin(), rom.begin() + 0x150, std::uint8_t{0x00});
    const std::uint8_t entry[] = {0x00, 0xC3, 0x50, 0x01};  // nop; jp 0x150
    std::copy(std::begin(entry), std::end(entry), rom.begin() + 0x100);
    std::copy(kLogo.begin(), kLogo.end(), rom.begin() + kLogoAt);
    const char title[] = "GAMEBOYCAMERA";
    // Leaves out the terminating zero: 13 characters fill 0x134 to 0x140.
    std::memcpy(rom.data() + 0x134, title, sizeof(title) - 1);
    rom[0x147] = 0xFC;
    rom[0x148] = 0x05;
    rom[0x149] = 0x04;
    rom[0x14A] = 0x01;
    // Each step subtracts the byte and one more, modulo 256. If all 25 bytes were zero, the sum
    // would be -25, stored as 0xE7.
    std::uint8_t headerSum = 0;
    for (std::size_t a = 0x134; a <= 0x14C; ++a) headerSum = headerSum - rom[a] - 1;
    rom[0x14D] = headerSum;
    std::uint16_t globalSum = 0;
    // Runs after the header checksum is stored, because that byte counts here. The sum skips its
    // own two bytes and is stored high byte first.
    for (std::size_t a = 0; a < rom.size(); ++a)
        if (a != 0x14E && a != 0x14F) globalSum = static_cast<std::uint16_t>(globalSum + rom[a]);
    rom[0x14E] = static_cast<std::uint8_t>(globalSum >> 8);
    rom[0x14F] = static_cast<std::uint8_t>(globalSum);
    return rom;
}

bool headerLogoMatches(const std::vector<std::uint8_t>& rom) {
    // The size test comes first so that the comparison stays inside the image, which needs at
    // least 0x134 bytes.
    return rom.size() >= kLogoAt + kLogo.size() &&
           std::equal(kLogo.begin(), kLogo.end(), rom.begin() + kLogoAt);
}

}  // namespace talvik::link::sim
