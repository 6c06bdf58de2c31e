// DecodeGameGenie and ApplyGameGenie on any code text. Input: one byte with the code's length,
// the code (Latin-1), three bytes of data size (little endian), the rest seeds the data.
#include "fuzz/FuzzSupport.h"

#include "patching/GameGenie.h"

using namespace talvik;
using patching::GameGenieResult;

namespace {

constexpr qsizetype kBank = 0x4000;
constexpr qsizetype kMaxData = 128 * 1024;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1) return 0;
    const std::size_t codeLength = std::min<std::size_t>(data[0] % 32, size - 1);
    const QString code = QString::fromLatin1(reinterpret_cast<const char*>(data + 1),
                                             static_cast<qsizetype>(codeLength));
    std::size_t at = 1 + codeLength;
    qsizetype dataSize = 0;
    for (int i = 0; i < 3 && at < size; ++i) dataSize |= qsizetype{data[at++]} << (8 * i);
    dataSize %= kMaxData + 1;
    const QByteArray fill = fuzz::bytesOf(data + at, size - at);

    const patching::GameGenieDecoding decoding = patching::DecodeGameGenie(code);
    fuzz::require(decoding.code.has_value() == (decoding.result == GameGenieResult::Valid),
                  "a code is decoded exactly when it is valid");
    fuzz::require(patching::ValidateGameGenie(code) == decoding.result,
                  "validating agrees with decoding");
    patching::name(decoding.result);

    // The rest of the input, repeated, so that compare bytes can match.
    QByteArray rom =
        fill.isEmpty() ? QByteArray(dataSize, '\0') : fill.repeated(dataSize / fill.size() + 1);
    rom.truncate(dataSize);
    const QByteArray before = rom;
    patching::ApplyGameGenie(rom, code, dataSize);
    fuzz::require(rom.size() == before.size(), "patching keeps the data's size");
    // The code's offset of every bank may hold the code's value now; put the old bytes back
    // there and nothing else may differ.
    QByteArray restored = rom;
    for (qsizetype i = decoding.code ? decoding.code->address : rom.size(); i < rom.size();
         i += kBank) {
        if (rom[i] == before[i]) continue;
        fuzz::require(static_cast<std::uint8_t>(rom[i]) == decoding.code->value,
                      "a changed byte holds the code's value");
        restored[i] = before[i];
    }
    fuzz::require(restored == before, "only the code's offset of each bank changes");
    return 0;
}
