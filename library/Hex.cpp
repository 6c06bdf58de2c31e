#include "library/Hex.h"

#include <cmath>

namespace talvik::library {

namespace {
constexpr char kDigits[] = "0123456789ABCDEF";
}

QString HexByte(std::uint8_t value) {
    const QChar digits[2] = {QLatin1Char(kDigits[value >> 4]), QLatin1Char(kDigits[value & 0xF])};
    return QString(digits, 2);
}

QString HexWord(std::uint16_t value) {
    // HexByte of the high byte followed by HexByte of the low byte.
    const QChar digits[4] = {
        QLatin1Char(kDigits[value >> 12]), QLatin1Char(kDigits[(value >> 8) & 0xF]),
        QLatin1Char(kDigits[(value >> 4) & 0xF]), QLatin1Char(kDigits[value & 0xF])};
    return QString(digits, 4);
}

float sizeToMbitValue(std::int64_t bytes) {
    return static_cast<float>(std::ldexp(static_cast<double>(bytes * 8), -20));
}

QString SizeToMbit(std::int64_t bytes, QChar decimalSeparator) {
    QString text = QString::number(static_cast<double>(sizeToMbitValue(bytes)), 'g', 15);
    if (decimalSeparator != QLatin1Char('.')) text.replace(QLatin1Char('.'), decimalSeparator);
    return text;
}

}  // namespace talvik::library
