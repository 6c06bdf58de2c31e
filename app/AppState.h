#pragma once

#include <QString>
#include <array>
#include <cstdint>

namespace talvik {

// The shell's program-wide flags and values; one instance lives for the whole run.
struct AppState {
    bool ownsSettings = true;
    std::uint8_t osKind = 2;  // 0 Windows 95/98, 1 NT family, 2 anything else
    std::uint32_t startTick = 0;
    QString programDir;  // with a trailing separator
    std::uint8_t cartSizeMbit = 64;
    bool pollingAllowed = false;
    bool ready = false;
    bool busy = false;
    bool abortRequested = false;
    bool skipSettingsSave = false;
    // Library-grid width, SRAM-grid width and window height at the last layout.
    std::array<int, 3> layoutRefs{0, 0, 0};
};

}  // namespace talvik
