#pragma once

#include <QString>
#include <array>
#include <optional>

namespace talvik::options {

// The menu colours as the options dialog takes them: "#" and three two-digit decimal numbers
// from 00 to 31, for red, green and blue.
enum class ColourTextState {
    Colour,      // a whole colour
    Unfinished,  // the start of one, as while typing
    NoColour,    // cannot become one
};
ColourTextState menuColourTextState(const QString& text);

// The colour's three components scaled to 0..255, for a colour chooser; nothing when the text
// is no whole colour.
std::optional<std::array<int, 3>> menuColourToRgb(const QString& text);
// The menu colour nearest to a colour of 0..255 components.
QString menuColourFromRgb(int red, int green, int blue);

}  // namespace talvik::options
