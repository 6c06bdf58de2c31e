#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace talvik::link::sim {

// What sits in the simulated X-Changer's slot.
enum class CartKind : std::uint8_t {
    None,      // empty slot
    Flash4M,   // Doctor GB card with a W29C040
    Flash16M,  // Doctor GB card with an MX29F1610
    Flash64M,  // Doctor GB card with a 28F640J5
    Camera,    // Game Boy Camera: 1 MB ROM, 128 KB SRAM
    PlainRom,  // an ordinary cartridge holding any ROM file, read-only
};

bool isFlash(CartKind kind);
// Size of the flash chip, or of the camera's ROM; 0 for the others.
std::uint32_t fixedRomSize(CartKind kind);

// The names used in the cartridge folder and on the command line: "none", "4", "16", "64",
// "camera", "rom".
QString kindName(CartKind kind);
std::optional<CartKind> kindFromName(const QString& name);

}  // namespace talvik::link::sim
