// The header decode of a ROM file's first bytes and the library's file test, on any bytes: as
// they are (mostly too short to be taken) and padded to a whole bank (so the test goes all the
// way to the logo and the row data).
#include "fuzz/FuzzSupport.h"

#include "library/GbHeader.h"
#include "library/RowInfo.h"

using namespace talvik;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray bytes = fuzz::bytesOf(data, size);
    const library::TGbHeader header = library::DecodeHeader(bytes);
    fuzz::require(header.Title.size() == 14, "a decoded title is 14 characters");
    library::LogoMatches(header);
    library::librarySramKbit(header);
    library::directAddSramText(header);

    QByteArray padded = bytes;
    if (padded.size() < library::kMinRomFileSize)
        padded.resize(static_cast<qsizetype>(library::kMinRomFileSize), '\0');
    for (const QByteArray& contents : {bytes, padded}) {
        const QString path = fuzz::scratchFile(QStringLiteral("rom.gb"), contents);
        const library::RomFileCheck check = library::CheckRomFile(path);
        fuzz::require(check.length == contents.size(), "the file test sees the whole length");
        if (check.isRom) {
            fuzz::require(library::LogoMatches(check.header), "an accepted file has the logo");
            library::makeRowInfo(check.header, path, check.length);
        }
    }
    return 0;
}
