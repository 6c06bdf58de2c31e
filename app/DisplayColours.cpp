/*
 * Picks one of two fixed colour sets by depth: 16 bits gets green rows, 8 bits greys.
 */
#include "app/DisplayColours.h"

namespace talvik {

DisplayColours coloursForDepth(int bitsPerPixel) {
    if (bitsPerPixel > 8) return {0xA0A0A0, 0xBFFFBF, 0x008000};
    return {0x808080, 0x808080, 0x000000};
}

}  // namespace talvik
