#pragma once

#include <cstdint>

namespace talvik {

// Colours written as 0xBBGGRR, the way the program has always noted them.
struct DisplayColours {
    std::uint32_t ledOffSegment = 0;
    std::uint32_t listedRow = 0;          // library rows of games in the MultiROM list
    std::uint32_t listedRowSelected = 0;  // the same rows while selected
};

// Palette displays (8 bits per pixel or less) get greys that survive the palette.
DisplayColours coloursForDepth(int bitsPerPixel);

inline constexpr int redOf(std::uint32_t bgr) {
    return int(bgr & 0xFF);
}
inline constexpr int greenOf(std::uint32_t bgr) {
    return int((bgr >> 8) & 0xFF);
}
inline constexpr int blueOf(std::uint32_t bgr) {
    return int((bgr >> 16) & 0xFF);
}

}  // namespace talvik
