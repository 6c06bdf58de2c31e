/*
 * Decodes Game Genie codes and writes the byte they describe into ROM data. DecodeGameGenie does
 * all the parsing; ValidateGameGenie keeps just its result, and ApplyGameGenie patches only when
 * it delivers a code. The checks run in a fixed order, length, digits, check digit, address, so a
 * code with several faults reports the first of them.
 */
#include "patching/GameGenie.h"

#include <algorithm>
#include <array>

namespace talvik::patching {
namespace {

constexpr qsizetype kShortLength = 7;
constexpr qsizetype kLongLength = 11;
constexpr qsizetype kBankSize = 16384;
constexpr std::uint16_t kLowestAddress = 0x0002;
constexpr std::uint16_t kHighestAddress = 0x7FFF;

int hexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9') return u - '0';
    if (u >= 'A' && u <= 'F') return u - 'A' + 10;
    if (u >= 'a' && u <= 'f') return u - 'a' + 10;
    return -1;
}

bool isSeparatorPosition(qsizetype index) {
    return index == 3 || index == 7;
}

}  // namespace

QString name(GameGenieResult result) {
    switch (result) {
        case GameGenieResult::Valid:
            return QStringLiteral("valid");
        case GameGenieResult::AddressOutOfRange:
            return QStringLiteral("address out of range");
        case GameGenieResult::CheckFailed:
            return QStringLiteral("check failed");
        case GameGenieResult::NotHexDigit:
            return QStringLiteral("not a hexadecimal digit");
        case GameGenieResult::WrongLength:
            return QStringLiteral("wrong length");
    }
    return QStringLiteral("unknown");
}

GameGenieDecoding DecodeGameGenie(const QString& code) {
    const qsizetype length = code.size();
    if (length != kShortLength && length != kLongLength) return {GameGenieResult::WrongLength, {}};

    // digits[i] is the digit at position i + 1; separators stay 0 and are never read.
    std::array<int, kLongLength> digits{};
    for (qsizetype i = 0; i < length; ++i) {
        if (isSeparatorPosition(i)) continue;
        const int digit = hexDigit(code[i]);
        if (digit < 0) return {GameGenieResult::NotHexDigit, {}};
        digits[i] = digit;
    }

    const bool hasCompare = length == kLongLength;
    // The top bits of digits 9 and 10 must differ: C and 4 give 8 and pass, C and 9 give 5 and
    // fail. Digit 10 goes into nothing else.
    if (hasCompare && (digits[8] ^ digits[9]) < 8) return {GameGenieResult::CheckFailed, {}};

    GameGenieCode decoded;
    decoded.value = static_cast<std::uint8_t>(digits[0] << 4 | digits[1]);
    // The address's top digit stands last and inverted: 00A-17B gives value 0x00 and, with 15 -
    // 0xB = 4, address 0x4A17.
    decoded.address = static_cast<std::uint16_t>((15 - digits[6]) << 12 | digits[2] << 8 |
                                                 digits[4] << 4 | digits[5]);
    decoded.hasCompare = hasCompare;
    if (hasCompare) {
        const auto inverted = static_cast<std::uint8_t>(~(digits[8] << 4 | digits[10]));
        // Rotates right by two; the cast drops the bits that the left shift pushes above the byte.
        // For 00A-17B-C49, 0xC9 inverts to 0x36, rotates to 0x8D and yields compare 0xC8.
        const auto rotated = static_cast<std::uint8_t>(inverted >> 2 | inverted << 6);
        decoded.compare = rotated ^ 0x45;
    }

    // A seventh character below 8 puts the address at 0x8000 or above and is refused here.
    if (decoded.address < kLowestAddress || decoded.address > kHighestAddress)
        return {GameGenieResult::AddressOutOfRange, {}};
    return {GameGenieResult::Valid, decoded};
}

GameGenieResult ValidateGameGenie(const QString& code) {
    return DecodeGameGenie(code).result;
}

void ApplyGameGenie(QByteArray& data, const QString& code, qsizetype length) {
    const GameGenieDecoding decoding = DecodeGameGenie(code);
    if (!decoding.code) return;
    const GameGenieCode& gg = *decoding.code;
    length = std::clamp<qsizetype>(length, 0, data.size());

    auto patchAt = [&](qsizetype position) {
        char& byte = data[position];
        // char may be signed, so the byte is made unsigned first; otherwise a compare value of
        // 0x80 or more would not match.
        if (!gg.hasCompare || static_cast<std::uint8_t>(byte) == gg.compare)
            byte = static_cast<char>(gg.value);
    };

    if (gg.address < length) patchAt(gg.address);
    // The same offset in every later bank; the last byte of the data is left alone here.
    for (qsizetype position = gg.address + kBankSize; position + 1 < length; position += kBankSize)
        patchAt(position);
}

}  // namespace talvik::patching
