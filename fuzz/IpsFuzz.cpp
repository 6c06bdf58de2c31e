// ApplyIps on random data with a random patch file. Input: three bytes of data size, three of
// the length to patch (both little endian), then the IPS file.
#include "fuzz/FuzzSupport.h"

#include "app/EventPump.h"
#include "app/Log.h"
#include "app/TickSource.h"
#include "patching/Ips.h"

using namespace talvik;

namespace {

constexpr std::size_t kPrefix = 6;
constexpr qsizetype kMaxData = 256 * 1024;

qsizetype threeBytes(const std::uint8_t* data) {
    return data[0] | data[1] << 8 | data[2] << 16;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < kPrefix) return 0;
    const qsizetype dataSize = threeBytes(data) % (kMaxData + 1);
    const qsizetype length = threeBytes(data + 3);
    QByteArray rom(dataSize, '\x5A');
    const QByteArray before = rom;
    const QString ipsPath = fuzz::scratchFile(QStringLiteral("patch.ips"),
                                              fuzz::bytesOf(data + kPrefix, size - kPrefix));

    ManualTickSource ticks;
    NullEventPump pump;
    Log log(ticks, pump);
    const qsizetype newLength = patching::ApplyIps(rom, ipsPath, length, log);

    const qsizetype clamped = std::min(length, dataSize);
    fuzz::require(rom.size() == dataSize, "the data keep their size");
    fuzz::require(newLength >= 0 && newLength <= clamped, "the new length is within the old");
    fuzz::require(rom.sliced(clamped) == before.sliced(clamped), "nothing past the length changes");
    return 0;
}
