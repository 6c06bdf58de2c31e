#pragma once

#include "app/DefaultFolders.h"

#include <QString>
#include <cstdint>

namespace talvik {

// The option values several subsystems consult, each named after its stored value. Read once at
// start, written once at close.
struct Settings {
    bool AdvancedMenu = true;
    std::uint8_t ScanMethod = 1;  // 1 Auto, 2 port 0x378, 3 port 0x278, 4 user port, 5 none
    QString UserPort = QStringLiteral("$3bc");
    std::uint16_t ScanInterval = 1500;
    bool HighLight = true;
    std::int32_t OptionsTop = 0;
    std::int32_t OptionsLeft = 0;
    QString MenuForeColor = QStringLiteral("#000000");
    QString MenuBackColor = QStringLiteral("#313131");
    bool Autostrip = true;
    bool StripOnAdd = true;
    bool ShareWarning = true;
    bool HorzBars = true;
    bool registerTMR = true;
    bool backup = true;
    QString emulator;
    bool EmuQuotes = true;
    QString EmuDefPath = defaultDialogFolder();
    bool EmuDosName = false;
    QString TempDir = defaultTempFolder();
    bool NT_support = true;
    // Before a flash writes over a cartridge that holds anything, the window asks.
    bool AskBeforeFlash = true;
    // A flash writes every game's save into the area the new layout gives the same game.
    bool KeepSaves = true;
    // A flash reads each erase unit from the cartridge first and writes only those that differ.
    bool WriteOnlyChanged = true;
};

// The record's defaults that depend on the machine: the scan method on the NT family and the
// options dialog's centred position.
Settings defaultSettings(std::uint8_t osKind, int screenWidth, int screenHeight);

}  // namespace talvik
