// The IPS patcher on random data with a random patch file, read from memory as ApplyIps reads it
// from disk. Input: three bytes of data size, three of the length to patch (both little endian),
// then the IPS file.
#include "fuzz/FuzzSupport.h"

#include "patching/Ips.h"

using namespace talvik;

namespace {

constexpr std::size_t kPrefix = 6;
constexpr qsizetype kMaxData = 256 * 1024;

constexpr char kFill = '\x5A';

qsizetype threeBytes(const std::uint8_t* data) {
    return data[0] | data[1] << 8 | data[2] << 16;
}

bool untouchedFrom(const QByteArray& data, qsizetype from) {
    static const QByteArray filled(kMaxData, kFill);
    return QByteArrayView(data).sliced(from) == QByteArrayView(filled).first(data.size() - from);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < kPrefix) return 0;
    const qsizetype dataSize = threeBytes(data) % (kMaxData + 1);
    const qsizetype length = threeBytes(data + 3);
    // One buffer for every input: a fresh quarter megabyte each time costs more than the patch.
    static QByteArray rom;
    rom.fill(kFill, dataSize);
    const patching::IpsOutcome outcome = patching::patchWithIpsBytes(
        rom, fuzz::bytesOf(data + kPrefix, size - kPrefix), QStringLiteral("patch.ips"), length);
    const qsizetype newLength = outcome.newLength;

    const qsizetype clamped = std::min(length, dataSize);
    fuzz::require(rom.size() == dataSize, "the data keep their size");
    fuzz::require(newLength >= 0 && newLength <= clamped, "the new length is within the old");
    fuzz::require(untouchedFrom(rom, clamped), "nothing past the length changes");
    fuzz::require(outcome.applied || untouchedFrom(rom, 0), "a refused file leaves the data alone");
    return 0;
}
