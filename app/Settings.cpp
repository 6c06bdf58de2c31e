/*
 * Starts from the record's own defaults and replaces the three that depend on the machine.
 */
#include "app/Settings.h"

namespace talvik {

Settings defaultSettings(std::uint8_t osKind, int screenWidth, int screenHeight) {
    Settings s;
    s.ScanMethod = osKind == 1 ? 5 : 1;
    // A screen of 1024 by 768 gives top 246 and left 336.
    s.OptionsTop = screenHeight / 2 - 138;
    s.OptionsLeft = screenWidth / 2 - 176;
    return s;
}

}  // namespace talvik
