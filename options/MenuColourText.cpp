/*
 * Judges menu colour texts, also half-typed ones, and converts them to and from components of
 * 0..255. menuColourToRgb() slices the text at fixed positions and so depends on
 * menuColourTextState() having accepted it first.
 */
#include "options/MenuColourText.h"

#include <algorithm>

namespace talvik::options {

namespace {

constexpr int kComponentMax = 31;
constexpr int kTextLength = 7;

bool isAsciiDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

}  // namespace

ColourTextState menuColourTextState(const QString& text) {
    if (text.size() > kTextLength) return ColourTextState::NoColour;
    if (text.isEmpty()) return ColourTextState::Unfinished;
    if (text[0] != QLatin1Char('#')) return ColourTextState::NoColour;
    // Odd positions hold a component's first digit, even ones its second: "#31" passes, while
    // "#32" fails at i = 2 because 3 * 10 + 2 exceeds 31.
    for (qsizetype i = 1; i < text.size(); ++i) {
        if (!isAsciiDigit(text[i])) return ColourTextState::NoColour;
        // The first digit of a component alone: 0 to 3 may still lead to 00..31.
        const bool firstDigit = i % 2 == 1;
        if (firstDigit && text[i] > QLatin1Char('3')) return ColourTextState::NoColour;
        if (!firstDigit &&
            (text[i - 1].unicode() - '0') * 10 + (text[i].unicode() - '0') > kComponentMax)
            return ColourTextState::NoColour;
    }
    return text.size() == kTextLength ? ColourTextState::Colour : ColourTextState::Unfinished;
}

std::optional<std::array<int, 3>> menuColourToRgb(const QString& text) {
    if (menuColourTextState(text) != ColourTextState::Colour) return std::nullopt;
    std::array<int, 3> rgb{};
    for (int c = 0; c < 3; ++c) {
        const int value = text.mid(1 + 2 * c, 2).toInt();
        // Adding half the divisor rounds to the nearest value: 16 gives (4080 + 15) / 31 = 132.
        rgb[static_cast<std::size_t>(c)] = (value * 255 + kComponentMax / 2) / kComponentMax;
    }
    return rgb;
}

QString menuColourFromRgb(int red, int green, int blue) {
    QString text = QStringLiteral("#");
    for (const int value : {red, green, blue}) {
        // The reverse scaling, also rounded: 132 gives (4092 + 127) / 255 = 16 again. The clamp
        // keeps the result within 00..31 and thus at two digits.
        const int scaled = (std::clamp(value, 0, 255) * kComponentMax + 127) / 255;
        text += QStringLiteral("%1").arg(scaled, 2, 10, QLatin1Char('0'));
    }
    return text;
}

}  // namespace talvik::options
