#pragma once

#include "library/GbHeader.h"

#include <QString>
#include <cstdint>

namespace talvik::library {

// The analysed data of one ROM file.
struct TRowInfo {
    QString Title;
    QString File;
    QString Crc;
    QString Share;  // "No" when the ROM has SRAM, else empty
    QString Cc;
    bool Cgb = false;
    bool Sgb = false;
    bool SizeSettled = false;
    std::int32_t Size = 0;
    std::int32_t SramKbit = 0;
};

// The row the library scan builds for an accepted file.
TRowInfo makeRowInfo(const TGbHeader& header, const QString& path, std::int64_t length);

}  // namespace talvik::library
