#pragma once

#include <QString>
#include <array>
#include <cstdint>

namespace talvik::palette {

// The 15-bit Game Boy Color word of a colour text "#RRGGBB" (decimal 00..31 per channel, red in
// bits 0-4). Nothing is clamped: a channel above 31 spills into the next one's bits.
std::uint16_t ColourWord(const QString& colourText);

// The twelve words the menu takes for a game: four background colours, then 0 (sprite colour 0
// is transparent) and three sprite colours, then four window colours. Colours are taken from
// fixed positions of each text; a colour beyond the end of a text is 0.
std::array<std::uint16_t, 12> PaletteWords(const QString& bgPalette, const QString& objPalette,
                                           const QString& winPalette);

}  // namespace talvik::palette
