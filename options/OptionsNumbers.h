#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace talvik::options {

// The user-port field as the port actions read it: leading blanks skipped, hexadecimal after a
// "$", else decimal with an optional sign; reading stops at the first character that does not
// fit and keeps what was read (0 when nothing fits). Only the low 16 bits make a port address.
std::uint16_t readUserPortText(const QString& text);

// A whole number typed as decimal (optionally signed) or as hexadecimal after "$"; leading blanks
// are allowed, anything else around the digits is not. Nothing when it is no 32-bit number.
std::optional<std::int32_t> parseWholeNumber(const QString& text);

inline constexpr std::int32_t kMinScanInterval = 100;
inline constexpr std::int32_t kMaxScanInterval = 60000;
inline constexpr std::uint16_t kFallbackScanInterval = 1500;

enum class IntervalCheck { Valid = 0, NotANumber = 1, TooLarge = 2, TooSmall = 3 };

IntervalCheck checkScanInterval(const QString& text);
// The error box's text for a failed check; empty for Valid.
QString intervalCheckMessage(IntervalCheck result);
// What the scan timer takes from the field: its number when it passes the check, else 1500.
std::uint16_t scanIntervalFromText(const QString& text);

}  // namespace talvik::options
