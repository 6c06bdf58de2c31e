#pragma once

#include <QString>
#include <cstdint>
#include <optional>

namespace talvik::library {

inline constexpr std::int64_t kBankSize = 32768;
// The largest ROM any cartridge takes (64 MBit): a larger file is refused, never read whole.
inline constexpr std::int64_t kMaxRomFileBytes = std::int64_t{8} << 20;

// Banks of 32768 bytes needed to hold `bytes`, rounded up.
std::uint16_t BankCount(std::int64_t bytes);
// Banks the data needs once the fill run at its end is dropped; the fill byte is the fifth byte
// from the end. Data shorter than five bytes has no fill and keeps its own bank count.
std::uint16_t StripBanks(const char* data, std::int64_t length);
// Reads the whole file once. 0 when it does not exist; nothing when it exists but cannot be read,
// is no plain file or is larger than kMaxRomFileBytes, so a caller can leave the row as it was
// instead of recording a size of 0. `why`, when given, gets the reason.
std::optional<std::uint16_t> StripFile(const QString& path, QString* why = nullptr);
// What a file has to be refused for before anything reads it: larger than kMaxRomFileBytes.
bool LargerThanAnyCartridge(const QString& path);
// -1 when it is no plain file; nothing is opened.
std::int64_t FileLength(const QString& path);

}  // namespace talvik::library
