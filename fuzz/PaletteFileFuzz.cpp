// LoadPaletteFile on any palette database (from memory), then the lookups and the menu's colour
// words of every record it took.
#include "fuzz/FuzzSupport.h"

#include "palette/ColourWord.h"
#include "palette/PaletteDatabase.h"

using namespace talvik;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    palette::PaletteDatabase database;
    database.loadData(fuzz::bytesOf(data, size), size % 2 == 0);
    for (const palette::PaletteRecord& record : database.records()) {
        fuzz::require(database.find(record.crc, record.cc) != nullptr,
                      "every record taken is found by its own CRC and CC");
        database.find(record.crc.toLower(), QString());
        palette::PaletteWords(record.bgPalette, record.objPalette, record.winPalette);
    }
    database.find(QStringLiteral("0000"), QString());
    return 0;
}
