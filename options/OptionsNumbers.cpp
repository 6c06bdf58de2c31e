/*
 * Turns the texts of number fields into numbers, in a lenient and a strict way. readUserPortText()
 * keeps whatever leading part fits, while parseWholeNumber() wants the whole text to be a number.
 * Both use readDigits(), which moves the caller's position so that the caller can see where the
 * digits ended. The interval functions build on the strict way.
 */
#include "options/OptionsNumbers.h"

namespace talvik::options {

namespace {

int hexDigit(QChar c) {
    if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) return c.unicode() - '0';
    if (c >= QLatin1Char('a') && c <= QLatin1Char('f')) return c.unicode() - 'a' + 10;
    if (c >= QLatin1Char('A') && c <= QLatin1Char('F')) return c.unicode() - 'A' + 10;
    return -1;
}

int decimalDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9') ? c.unicode() - '0' : -1;
}

// The digits from `pos` in the given base; `pos` ends on the first character that does not fit.
// Past 32 bits the value is no longer grown, so a long run of digits cannot overflow.
std::int64_t readDigits(const QString& text, int& pos, int base, bool& overflow) {
    std::int64_t value = 0;
    overflow = false;
    while (pos < text.size()) {
        const int d = base == 16 ? hexDigit(text[pos]) : decimalDigit(text[pos]);
        if (d < 0) break;
        if (!overflow) value = value * base + d;
        // Before each step the value is at most 0xFFFFFFFF, so one more digit stays far within 64
        // bits. The position still moves over the remaining digits after an overflow.
        if (value > 0xFFFFFFFFLL) overflow = true;
        ++pos;
    }
    return value;
}

int skipBlanks(const QString& text) {
    int pos = 0;
    while (pos < text.size() && text[pos] == QLatin1Char(' ')) ++pos;
    return pos;
}

}  // namespace

std::uint16_t readUserPortText(const QString& text) {
    int pos = skipBlanks(text);
    bool overflow = false;
    // The "$" is looked for before a sign, so "-$378" is read as decimal, stops at the "$" and
    // gives 0. parseWholeNumber() does accept a sign in front of "$".
    if (pos < text.size() && text[pos] == QLatin1Char('$')) {
        ++pos;
        return static_cast<std::uint16_t>(readDigits(text, pos, 16, overflow));
    }
    bool negative = false;
    if (pos < text.size() && (text[pos] == QLatin1Char('-') || text[pos] == QLatin1Char('+'))) {
        negative = text[pos] == QLatin1Char('-');
        ++pos;
    }
    const std::int64_t value = readDigits(text, pos, 10, overflow);
    // The cast wraps modulo 65536: "-1" gives 65535 and "65537" gives 1.
    return static_cast<std::uint16_t>(negative ? -value : value);
}

std::optional<std::int32_t> parseWholeNumber(const QString& text) {
    int pos = skipBlanks(text);
    bool negative = false;
    if (pos < text.size() && (text[pos] == QLatin1Char('-') || text[pos] == QLatin1Char('+'))) {
        negative = text[pos] == QLatin1Char('-');
        ++pos;
    }
    int base = 10;
    if (pos < text.size() && text[pos] == QLatin1Char('$')) {
        base = 16;
        ++pos;
    }
    const int first = pos;
    bool overflow = false;
    std::int64_t value = readDigits(text, pos, base, overflow);
    // Refuses a text without digits such as "" or "$", one with something left over such as "12 ",
    // and a number past 32 bits.
    if (pos == first || pos != text.size() || overflow) return std::nullopt;
    // The sign comes before the hexadecimal wrap below: "$80000000" wraps to -2147483648, but
    // "-$FFFFFFFF" is already -4294967295 and fails the range check.
    if (negative) value = -value;
    // Hexadecimal covers the full 32 bits, as "$FFFFFFFF" for -1.
    if (base == 16 && value > 0x7FFFFFFFLL) value -= 0x100000000LL;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

IntervalCheck checkScanInterval(const QString& text) {
    const std::optional<std::int32_t> number = parseWholeNumber(text);
    if (!number) return IntervalCheck::NotANumber;
    // Both limits are themselves valid: 100 and 60000 pass, 99 and 60001 do not.
    if (*number > kMaxScanInterval) return IntervalCheck::TooLarge;
    if (*number < kMinScanInterval) return IntervalCheck::TooSmall;
    return IntervalCheck::Valid;
}

QString intervalCheckMessage(IntervalCheck result) {
    switch (result) {
        case IntervalCheck::Valid:
            return {};
        case IntervalCheck::NotANumber:
            return QStringLiteral("This is not a valid number");
        case IntervalCheck::TooLarge:
            return QStringLiteral("Please enter a value under 60000");
        case IntervalCheck::TooSmall:
            return QStringLiteral("Please enter a value above 100");
    }
    return {};
}

std::uint16_t scanIntervalFromText(const QString& text) {
    if (checkScanInterval(text) != IntervalCheck::Valid) return kFallbackScanInterval;
    // Valid implies that the text parses, so the optional holds a value here. The upper limit of
    // 60000 keeps it within 16 bits.
    return static_cast<std::uint16_t>(*parseWholeNumber(text));
}

}  // namespace talvik::options
