#pragma once

#include "app/Settings.h"

#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace talvik {

class SettingsStore;

inline constexpr int kLibraryColumns = 9;
inline constexpr int kSramColumns = 2;

// The main window's placement as stored.
struct WindowPlacement {
    int height = 0;
    int width = 0;
    int top = 0;
    int left = 0;
    bool maximized = false;
};

// Everything the settings store holds, in memory. loadSettings fills it in the stored order and
// writes missing values with their defaults; saveSettings writes it back.
struct StoredState {
    WindowPlacement window;
    std::uint8_t cartSizeMbit = 64;
    Settings settings;
    std::int32_t patchId = static_cast<std::int32_t>(0x80000001u);
    int splitHeight = 320;
    // The nine column indexes of "Title" .. "Share"; only taken when all nine are stored.
    std::optional<std::array<std::uint8_t, kLibraryColumns>> rowOrder;
    QString defaultSearchDir;
    std::uint16_t portAddr = 0;
    QString sramDir, romListDir, logDir, multiRomDir, ipsDir;
    QStringList searchDirs;
    // Stored widths by column index; a missing value leaves the grid's default.
    std::array<std::optional<int>, kLibraryColumns> libraryWidths{};
    std::array<std::optional<int>, kLibraryColumns> multiRomWidths{};
    std::array<std::optional<int>, kSramColumns> sramWidths{};
};

// What saveSettings takes from the running program.
struct StateToSave {
    int splitHeight = 320;
    QString defaultSearchDir;
    WindowPlacement window;  // position and size are only written when not maximized
    std::uint8_t cartSizeMbit = 64;
    Settings settings;
    std::int32_t patchId = 0;
    std::array<std::uint8_t, kLibraryColumns> rowOrder{0, 1, 2, 3, 4, 5, 6, 7, 8};
    QString sramDir, romListDir, logDir, multiRomDir, ipsDir;
    std::uint16_t portAddr = 0;
    QStringList searchDirs;
    std::array<int, kLibraryColumns> libraryWidths{};
    std::array<int, kLibraryColumns> multiRomWidths{};
    std::array<int, kSramColumns> sramWidths{};
};

struct ScreenGeometry {
    int width = 1024;
    int height = 768;
};

QString mainKey();          // "TALVIK"
QString searchDirsKey();    // "TALVIK\SearchDirs"
QString columnWidthsKey();  // "TALVIK\ColumnWidths"
QString gbxToolKey();       // "Eurasia\GBX-Tool"

// The search directories as stored, without writing anything: the start reads them before the
// rest of the settings, to begin scanning them while the window is built.
QStringList storedSearchDirs(const SettingsStore& store);
// `gbxTool` may be null when the other tool's settings are not to be had.
StoredState loadSettings(SettingsStore& store, const SettingsStore* gbxTool, std::uint8_t osKind,
                         ScreenGeometry screen);
void saveSettings(SettingsStore& store, const StateToSave& state);

}  // namespace talvik
