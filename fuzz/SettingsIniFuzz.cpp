// The settings store reading a damaged INI file and the start-up reading every setting from it.
// Whatever it kept must write back and read again to the same text.
#include "fuzz/FuzzSupport.h"

#include "app/IniSettingsStore.h"
#include "app/SettingsFile.h"

using namespace talvik;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString path = fuzz::scratchFile(QStringLiteral("talvik.ini"), fuzz::bytesOf(data, size));
    IniSettingsStore store(path);
    const QByteArray asRead = store.toText();
    fuzz::require(IniSettingsStore::fromText(asRead).toText() == asRead,
                  "the store reads back as it was written");

    const IniSettingsStore other = IniSettingsStore::fromText(fuzz::bytesOf(data, size));
    loadSettings(store, &other, static_cast<std::uint8_t>(size % 3), ScreenGeometry{});
    const QByteArray completed = store.toText();
    fuzz::require(IniSettingsStore::fromText(completed).toText() == completed,
                  "the completed settings read back as written");
    return 0;
}
