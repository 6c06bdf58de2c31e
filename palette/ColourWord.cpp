#include "palette/ColourWord.h"

namespace talvik::palette {

namespace {

// Reads a number the way the colour texts have always been read: blanks skipped, an optional
// sign, the digits up to the first other character; no digits at all counts as 0.
int leadingNumber(const QString& piece) {
    int i = 0;
    while (i < piece.size() && piece[i] == QLatin1Char(' ')) ++i;
    bool negative = false;
    if (i < piece.size() && (piece[i] == QLatin1Char('+') || piece[i] == QLatin1Char('-'))) {
        negative = piece[i] == QLatin1Char('-');
        ++i;
    }
    int value = 0;
    for (; i < piece.size() && piece[i].isDigit() && piece[i].unicode() < 128; ++i)
        value = value * 10 + (piece[i].unicode() - '0');
    return negative ? -value : value;
}

std::uint16_t wordOfDigits(const QString& digits) {
    const int r = leadingNumber(digits.mid(0, 2)) % 256;
    const int g = leadingNumber(digits.mid(2, 2)) % 256;
    const int b = leadingNumber(digits.mid(4, 2)) % 256;
    // The cast wraps modulo 65536, negative sums included.
    return static_cast<std::uint16_t>(r + 32 * g + 1024 * b);
}

std::uint16_t colourAt(const QString& palette, int index) {
    return wordOfDigits(palette.mid(1 + 8 * index, 6));
}

}  // namespace

std::uint16_t ColourWord(const QString& colourText) {
    return wordOfDigits(colourText.mid(1, 6));
}

std::array<std::uint16_t, 12> PaletteWords(const QString& bgPalette, const QString& objPalette,
                                           const QString& winPalette) {
    std::array<std::uint16_t, 12> words{};
    for (int i = 0; i < 4; ++i) words[static_cast<std::size_t>(i)] = colourAt(bgPalette, i);
    words[4] = 0;
    for (int i = 0; i < 3; ++i) words[static_cast<std::size_t>(5 + i)] = colourAt(objPalette, i);
    for (int i = 0; i < 4; ++i) words[static_cast<std::size_t>(8 + i)] = colourAt(winPalette, i);
    return words;
}

}  // namespace talvik::palette
