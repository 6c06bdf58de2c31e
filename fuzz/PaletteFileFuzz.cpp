// LoadPaletteFile on any palette database, then the lookups and the menu's colour words of
// every record it took.
#include "fuzz/FuzzSupport.h"

#include "multirom/palette/ColourWord.h"
#include "multirom/palette/PaletteDatabase.h"

using namespace talvik;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QString path = fuzz::scratchFile(QStringLiteral("USER.INI"), fuzz::bytesOf(data, size));
    palette::PaletteDatabase database;
    fuzz::require(database.loadFile(path, size % 2 == 0), "a readable database loads");
    for (const palette::PaletteRecord& record : database.records()) {
        database.find(record.crc, record.cc);
        database.find(record.crc.toLower(), QString());
        palette::PaletteWords(record.bgPalette, record.objPalette, record.winPalette);
    }
    database.find(QStringLiteral("0000"), QString());
    return 0;
}
