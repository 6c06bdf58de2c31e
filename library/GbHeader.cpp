/*
 * Turns the first bytes of a file into header fields and decides from them whether the file counts
 * as a ROM. CheckRomFile filters by name, reads the head, lets DecodeHeader cut it into fields and
 * then tests length and logo. The functions after it interpret single codes of a decoded header.
 */
#include "library/GbHeader.h"

#include "library/FileHead.h"

#include <algorithm>

namespace talvik::library {

namespace {

constexpr std::array<std::uint8_t, 48> kLogo{
    0xCE, 0xED, 0x66, 0x66, 0xCC, 0x0D, 0x00, 0x0B, 0x03, 0x73, 0x00, 0x83, 0x00, 0x0C, 0x00, 0x0D,
    0x00, 0x08, 0x11, 0x1F, 0x88, 0x89, 0x00, 0x0E, 0xDC, 0xCC, 0x6E, 0xE6, 0xDD, 0xDD, 0xD9, 0x99,
    0xBB, 0xBB, 0x67, 0x63, 0x6E, 0x0E, 0xEC, 0xCC, 0xDD, 0xDC, 0x99, 0x9F, 0xBB, 0xB9, 0x33, 0x3E};

// Past the end of the window this gives 0, so DecodeHeader can take a short window without checks
// of its own. `offset` must not be negative.
std::uint8_t byteAt(const QByteArray& window, int offset) {
    return offset < window.size() ? static_cast<std::uint8_t>(window[offset]) : 0;
}

// Each byte becomes the character with the same code. Without `zeroAsBlank`, zero bytes stay in
// the text as null characters, so its size is `length` either way.
QString latin1Run(const QByteArray& window, int offset, int length, bool zeroAsBlank) {
    QString text(length, Qt::Uninitialized);
    for (int i = 0; i < length; ++i) {
        const std::uint8_t b = byteAt(window, offset + i);
        text[i] = (zeroAsBlank && b == 0) ? QLatin1Char(' ') : QChar(b);
    }
    return text;
}

// What follows the last separator of a path.
QStringView fileNamePart(const QString& path) {
    qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
#ifdef Q_OS_WIN
    slash = std::max(slash, path.lastIndexOf(QLatin1Char('\\')));
#endif
    // With no separator `slash` is -1 and the whole path is the name. The view points into `path`
    // and must not outlive it.
    return QStringView(path).mid(slash + 1);
}

}  // namespace

const std::array<std::uint8_t, 48>& prescribedLogo() {
    return kLogo;
}

TGbHeader DecodeHeader(const QByteArray& window) {
    TGbHeader h;
    h.Title = latin1Run(window, 0x134, 14, true);
    h.CgbFlag = byteAt(window, 0x143);
    h.Licensee = latin1Run(window, 0x144, 2, false);
    h.SgbFlag = byteAt(window, 0x146);
    for (int i = 0; i < 48; ++i) h.Logo[static_cast<std::size_t>(i)] = byteAt(window, 0x104 + i);
    h.CartType = byteAt(window, 0x147);
    h.RomSize = byteAt(window, 0x148);
    h.RamSize = byteAt(window, 0x149);
    h.Destination = byteAt(window, 0x14A);
    h.HeaderChecksum = byteAt(window, 0x14D);
    // High byte first: 0x12 followed by 0x34 gives 0x1234.
    h.GlobalChecksum =
        static_cast<std::uint16_t>((byteAt(window, 0x14E) << 8) | byteAt(window, 0x14F));
    h.Signature = latin1Run(window, 0x030, 6, false);
    return h;
}

bool LogoMatches(const TGbHeader& header) {
    return header.Logo == kLogo;
}

RomFileCheck CheckRomFile(const QString& path) {
    RomFileCheck result;
    // "." and ".." start with a dot as well.
    const QStringView name = fileNamePart(path);
    // The file is not touched here, and `length` stays 0 rather than the -1 of a failed open.
    if (name.isEmpty() || name.startsWith(QLatin1Char('.'))) return result;
    const FileHead head = readFileHead(path, kHeaderWindowSize, kMinRomFileSize);
    if (!head.opened) {
        result.length = -1;
        return result;
    }
    result.length = head.length;
    result.header = DecodeHeader(head.bytes);
    result.isRom = result.length >= kMinRomFileSize && LogoMatches(result.header);
    return result;
}

std::int32_t librarySramKbit(const TGbHeader& header) {
    switch (header.RamSize) {
        case 1:
        case 2:
            return 64;
        case 3:
            return 256;
        case 4:
            return 1024;
        default:
            // The cartridge type counts only when the size code is none of 1 to 4: type 6 with
            // code 0 gives 64, with code 3 it gives 256.
            return header.CartType == 6 ? 64 : 0;
    }
}

QString directAddSramText(const TGbHeader& header) {
    switch (header.RamSize) {
        case 1:
        case 2:
            return QStringLiteral("64");
        case 3:
            return QStringLiteral("256");
        // Code 4 ends here too, and the cartridge type is not consulted, unlike in
        // librarySramKbit.
        default:
            return QStringLiteral("0");
    }
}

bool isCgb(const TGbHeader& header) {
    return header.CgbFlag == 0x80 || header.CgbFlag == 0xC0;
}
bool isSgb(const TGbHeader& header) {
    return header.SgbFlag == 0x03;
}

}  // namespace talvik::library
