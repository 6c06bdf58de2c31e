#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace talvik::library {

inline constexpr std::int64_t kBankSize = 32768;
// The largest cartridge holds 64 MBit; no Game Boy ROM is larger.
inline constexpr std::int64_t kLargestCartridgeBytes = 8388608;

// Banks of 32768 bytes needed to hold `bytes`, rounded up.
std::uint16_t BankCount(std::int64_t bytes);
// Banks the data needs once the fill run at its end is dropped; the fill byte is the fifth byte
// from the end. Data shorter than five bytes has no fill and keeps its own bank count.
std::uint16_t StripBanks(const char* data, std::int64_t length);
// Reads the whole file once. 0 when it does not exist; nothing when it exists but cannot be read,
// so a caller can leave the row as it was instead of recording a size of 0, and nothing without
// reading it for a file larger than any cartridge.
std::optional<std::uint16_t> StripFile(const QString& path);
// What a file has to be refused for before anything reads it whole.
bool LargerThanAnyCartridge(const QString& path);
// -1 when the file cannot be opened.
std::int64_t FileLength(const QString& path);

}  // namespace talvik::library
