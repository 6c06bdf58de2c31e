#pragma once

#include <QString>

namespace talvik::library {

// The identity of a ROM: the four digits of the global checksum followed by the two of the header
// checksum. Both are needed: different games do share a header checksum.
inline QString RomKey(const QString& crcCell, const QString& ccCell) {
    return crcCell + ccCell;
}

}  // namespace talvik::library
