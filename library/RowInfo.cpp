#include "library/RowInfo.h"

#include "library/Hex.h"

#include <limits>

namespace talvik::library {

TRowInfo makeRowInfo(const TGbHeader& header, const QString& path, std::int64_t length) {
    TRowInfo info;
    info.Title = header.Title;
    info.File = path;
    info.Crc = HexWord(header.GlobalChecksum);
    info.Cc = HexByte(header.HeaderChecksum);
    info.Cgb = isCgb(header);
    info.Sgb = isSgb(header);
    info.SizeSettled = false;
    // Sizes are 32-bit in the row data; anything larger is no cartridge image anyway.
    info.Size = static_cast<std::int32_t>(
        std::min<std::int64_t>(length, std::numeric_limits<std::int32_t>::max()));
    info.SramKbit = librarySramKbit(header);
    info.Share = info.SramKbit > 0 ? QStringLiteral("No") : QString();
    return info;
}

}  // namespace talvik::library
