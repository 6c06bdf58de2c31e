/*
 * Finds a chip type by its MBit size in kFlashChips; 8 gives None.
 */
#include "chips/FlashChips.h"

namespace talvik::chips {

FlashType flashTypeFromMbit(int mbit) {
    for (const FlashChip& chip : kFlashChips)
        if (mbitOf(chip.type) == mbit) return chip.type;
    return FlashType::None;
}

}  // namespace talvik::chips
