#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace talvik::patching {

// Outcome of decoding a Game Genie code; the numbers are the program's documented result codes.
enum class GameGenieResult : std::uint8_t {
    Valid = 0,
    AddressOutOfRange = 1,  // below 0x0002 or above 0x7FFF
    CheckFailed = 2,        // 11 characters: digit 9 xor digit 10 is below 8
    NotHexDigit = 4,        // a character outside the separator positions
    WrongLength = 5,        // neither 7 nor 11 characters
};

QString name(GameGenieResult result);

struct GameGenieCode {
    std::uint8_t value = 0;
    std::uint16_t address = 0;
    bool hasCompare = false;
    std::uint8_t compare = 0;  // 0 for 7-character codes

    friend bool operator==(const GameGenieCode&, const GameGenieCode&) = default;
};

struct GameGenieDecoding {
    GameGenieResult result = GameGenieResult::WrongLength;
    std::optional<GameGenieCode> code;  // set exactly when result is Valid
};

// Codes are ABC-DEF or ABC-DEF-GHI; the characters at positions 4 and 8 are not examined.
GameGenieDecoding DecodeGameGenie(const QString& code);
GameGenieResult ValidateGameGenie(const QString& code);

// Writes the decoded value at the code's address and at the same offset of every later 16 KB bank
// of the first `length` bytes (only where the old byte equals the compare byte, if the code has
// one). An invalid code leaves the data unchanged. `length` is clamped to the data's size.
void ApplyGameGenie(QByteArray& data, const QString& code, qsizetype length);

}  // namespace talvik::patching
