/*
 * Decides whether the menu's text colour can be read on its background, and words the refusal.
 * Colour texts become 15-bit words, these become luminances, and their ratio is held against
 * kMinMenuContrast.
 */
#include "palette/MenuContrast.h"

#include "palette/ColourWord.h"

#include <algorithm>
#include <cmath>

namespace talvik::palette {

namespace {

// Undoes the sRGB curve, which is a straight line near black: level 1 (0.032) takes the linear
// branch, level 2 (0.065) the power.
double linearLevel(int level) {
    const double v = level / 31.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double relativeLuminance(std::uint16_t word) {
    return 0.2126 * linearLevel(word & 0x1F) + 0.7152 * linearLevel((word >> 5) & 0x1F) +
           0.0722 * linearLevel((word >> 10) & 0x1F);
}

}  // namespace

double ContrastRatio(std::uint16_t colourA, std::uint16_t colourB) {
    const double a = relativeLuminance(colourA);
    const double b = relativeLuminance(colourB);
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QString MenuColoursProblem(const QString& foreColour, const QString& backColour) {
    // A channel above 31 can spill into bit 15, which is not shown. Without the mask, two colours
    // that look the same could pass the equality test as different.
    const std::uint16_t fore = ColourWord(foreColour) & 0x7FFF;
    const std::uint16_t back = ColourWord(backColour) & 0x7FFF;
    const QString pair = QStringLiteral("The menu's text colour ") + foreColour;
    if (fore == back)
        return pair + QStringLiteral(" is the same as its background colour ") + backColour +
               QStringLiteral(": the text would be invisible on the Game Boy.");
    const double ratio = ContrastRatio(fore, back);
    if (ratio >= kMinMenuContrast) return QString();
    // Cut, not rounded, so that a refused pair never shows the floor itself.
    const double shown = std::floor(ratio * 100) / 100;
    // arg() applies to the last literal only, so a "%1" inside a colour text is not taken for a
    // placeholder.
    return pair + QStringLiteral(" is too close to its background colour ") + backColour +
           QStringLiteral(
               " (contrast %1:1, at least %2:1): the text would be hard to read on the "
               "Game Boy.")
               .arg(shown, 0, 'f', 2)
               .arg(kMinMenuContrast, 0, 'f', 0);
}

}  // namespace talvik::palette
