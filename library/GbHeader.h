#pragma once

#include <QByteArray>
#include <QString>
#include <array>
#include <cstdint>

namespace talvik::library {

// The analysis reads this many bytes from the start of a file (0x000..0x14F).
inline constexpr int kHeaderWindowSize = 336;
// Files shorter than one bank are never taken by the library.
inline constexpr std::int64_t kMinRomFileSize = 32768;

// The decoded cartridge header of a ROM file or of a cartridge.
struct TGbHeader {
    QString Title;  // 0x134..0x141, zero bytes as blanks, always 14 characters
    std::uint8_t CgbFlag = 0;
    QString Licensee;  // 0x144..0x145
    std::uint8_t SgbFlag = 0;
    std::array<std::uint8_t, 48> Logo{};
    std::uint8_t CartType = 0;
    std::uint8_t RomSize = 0;
    std::uint8_t RamSize = 0;
    std::uint8_t Destination = 0;
    std::uint8_t HeaderChecksum = 0;
    std::uint16_t GlobalChecksum = 0;  // 0x14E high byte, 0x14F low byte
    QString Signature;                 // 0x030..0x035, as they are
};

// The logo bitmap every Game Boy cartridge carries at 0x104..0x133.
const std::array<std::uint8_t, 48>& prescribedLogo();

// Decodes the 336-byte window; a shorter `window` reads as zero-filled.
TGbHeader DecodeHeader(const QByteArray& window);
bool LogoMatches(const TGbHeader& header);

// What the library path learns from a file.
struct RomFileCheck {
    bool isRom = false;
    TGbHeader header;
    std::int64_t length = 0;  // -1 when the file could not be opened
};
// The library's test: a name not starting with ".", at least 32768 bytes, the logo.
RomFileCheck CheckRomFile(const QString& path);

// SRAM size in kbit by the library rule (RAM size code, cartridge type 6 has 512x4 bit built in).
std::int32_t librarySramKbit(const TGbHeader& header);
// SRAM text by the direct-add rule: "0", "64" or "256".
QString directAddSramText(const TGbHeader& header);

bool isCgb(const TGbHeader& header);
bool isSgb(const TGbHeader& header);

}  // namespace talvik::library
