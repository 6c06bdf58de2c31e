// The settings store reading a damaged INI file (from memory, as its constructor reads the file)
// and the start-up reading every setting from it. Whatever it kept must write back and read again
// to the same text.
#include "fuzz/FuzzSupport.h"

#include "app/IniSettingsStore.h"
#include "app/SettingsFile.h"

using namespace talvik;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray text = fuzz::bytesOf(data, size);
    IniSettingsStore store = IniSettingsStore::fromText(text);
    const QByteArray asRead = store.toText();
    fuzz::require(IniSettingsStore::fromText(asRead).toText() == asRead,
                  "the store reads back as it was written");

    // The same file again as the store an older version left; a copy, as reading it twice
    // would only cost time.
    const IniSettingsStore other = store;
    loadSettings(store, &other, static_cast<std::uint8_t>(size % 3), ScreenGeometry{});
    const QByteArray completed = store.toText();
    fuzz::require(IniSettingsStore::fromText(completed).toText() == completed,
                  "the completed settings read back as written");
    return 0;
}
