#pragma once

#include <QChar>
#include <QString>
#include <cstdint>

namespace talvik::library {

// Two upper-case hexadecimal digits.
QString HexByte(std::uint8_t value);
// Four upper-case hexadecimal digits, high byte first.
QString HexWord(std::uint16_t value);

// Megabits of a byte count (bytes x 8 / 1048576), rounded to single precision on purpose: the
// grids have always shown that value, and the cache stores the text.
float sizeToMbitValue(std::int64_t bytes);
// The "MBit" cell text: shortest form with up to 15 significant digits, no exponent, with
// `decimalSeparator` (the locale's in the grids, "." on the command line).
QString SizeToMbit(std::int64_t bytes, QChar decimalSeparator = QLatin1Char('.'));

}  // namespace talvik::library
