#pragma once

#include "app/Settings.h"

#include <QString>
#include <cstdint>

namespace talvik::options {

// The options dialog's contents as plain data: what the opening puts into the controls and what
// hiding the dialog takes back into the settings.
struct OptionsForm {
    bool advancedMenu = true;
    bool highLight = true;
    bool autostrip = true;
    bool stripOnAdd = true;
    bool horzBars = true;
    bool registerTMR = true;
    bool backup = true;
    bool emuQuotes = true;
    bool emuDosName = false;
    bool askBeforeFlash = true;
    bool keepSaves = true;
    bool writeOnlyChanged = true;
    int scanMethod = 0;  // the checked radio button, 1 "Auto" .. 5 "No X-Changer"; 0 for none
    QString userPort;
    QString scanInterval;
    QString menuForeColor;
    QString menuBackColor;
    QString emulator;
    QString tempDir;
    QString emuDefPath;  // start folder of the emulator browse dialog
    int top = 0;
    int left = 0;
};

inline constexpr int kFirstScanMethod = 1;
inline constexpr int kLastScanMethod = 5;

OptionsForm formFromSettings(const Settings& settings);
// A method outside 1..5 leaves ScanMethod as it was; an interval that fails the check becomes
// 1500. Colours, paths and the user-port text are taken as typed.
void takeOverForm(const OptionsForm& form, Settings& settings);

// The menu colours the two preset buttons put into the colour fields.
struct MenuColours {
    QString fore;
    QString back;
};
enum class MenuColourPreset { Standard, C64 };
MenuColours menuColourPreset(MenuColourPreset preset);

}  // namespace talvik::options
