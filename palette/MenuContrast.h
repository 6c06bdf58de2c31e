#pragma once

#include <QString>
#include <cstdint>

namespace talvik::palette {

// How far apart two 15-bit colours look: the contrast ratio of their relative luminances, each
// colour's channels taken as sRGB levels 0..31 (the lighter plus 0.05 over the darker plus 0.05;
// 1 for equal colours, 21 for black and white). Bit 15 of a word is not shown and not counted.
double ContrastRatio(std::uint16_t colourA, std::uint16_t colourB);

// The least contrast at which the menu's 8 x 8 text still reads on the small screen: the floor
// the usual accessibility rules set for large text.
inline constexpr double kMinMenuContrast = 3.0;

// Empty when the menu's text colour reads on its background colour, both as colour texts the
// settings hold; otherwise the message that says why the pair is refused.
QString MenuColoursProblem(const QString& foreColour, const QString& backColour);

}  // namespace talvik::palette
