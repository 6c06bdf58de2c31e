#include "library/Hex.h"

#include <array>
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
    // A library holds few distinct sizes, and a scan asks for each thousands of times; the
    // exact 15-digit formatting is slow enough to be worth remembering.
    struct Remembered {
        std::int64_t bytes = -1;
        QChar separator;
        QString text;
    };
    thread_local std::array<Remembered, 64> remembered;
    Remembered& slot = remembered[static_cast<std::uint64_t>((bytes >> 15) ^ bytes) % 64];
    if (slot.bytes == bytes && slot.separator == decimalSeparator) return slot.text;

    QString text = QString::number(static_cast<double>(sizeToMbitValue(bytes)), 'g', 15);
    if (decimalSeparator != QLatin1Char('.')) text.replace(QLatin1Char('.'), decimalSeparator);
    slot = Remembered{bytes, decimalSeparator, text};
    return text;
}

}  // namespace talvik::library
