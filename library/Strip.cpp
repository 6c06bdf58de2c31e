/*
 * Measures ROM files in 32 KB banks, with or without the fill at their end, and checks file sizes
 * without opening the files.
 */
#include "library/Strip.h"

#include "app/PlainFileRead.h"

#include <QFileInfo>
#include <algorithm>

namespace talvik::library {

std::uint16_t BankCount(std::int64_t bytes) {
    if (bytes <= 0) return 0;
    // The remainder is tested apart, so nothing is added to `bytes` that could overflow: 32769
    // gives 1 + 1 = 2.
    const std::int64_t banks = bytes / kBankSize + (bytes % kBankSize != 0 ? 1 : 0);
    return static_cast<std::uint16_t>(std::min<std::int64_t>(banks, 0xFFFF));
}

std::uint16_t StripBanks(const char* data, std::int64_t length) {
    if (length < 5) return BankCount(length);
    const char fill = data[length - 5];
    // Holds when no two neighbouring bytes both differ from the fill; data of nothing but fill
    // thus still needs one bank. Otherwise the last such pair ends the used part: a pair at 32767
    // and 32768 gives 32769 bytes, 2 banks.
    std::int64_t used = 2;
    for (std::int64_t p = length - 1; p >= 1; --p) {
        if (data[p] != fill && data[p - 1] != fill) {
            used = p + 1;
            break;
        }
    }
    return std::min(BankCount(used), BankCount(length));
}

std::optional<std::uint16_t> StripFile(const QString& path, QString* why) {
    const PlainFileRead read = readPlainFile(path, kMaxRomFileBytes);
    if (read.status == PlainFileStatus::Missing) return 0;
    if (!read.ok()) {
        if (why) *why = read.reason;
        return std::nullopt;
    }
    return StripBanks(read.bytes.constData(), read.bytes.size());
}

bool LargerThanAnyCartridge(const QString& path) {
    return QFileInfo(path).size() > kMaxRomFileBytes;
}

std::int64_t FileLength(const QString& path) {
    const QFileInfo info(path);
    return info.isFile() ? info.size() : -1;
}

}  // namespace talvik::library
