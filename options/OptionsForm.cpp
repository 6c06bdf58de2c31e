/*
 * Copies the options between the program's settings and the plain struct behind the dialog, and
 * supplies the colour presets. Most values pass unchanged, but the scan method and the interval
 * are checked on the way. A new option needs a line in both copying functions, or it is lost in
 * one direction.
 */
#include "options/OptionsForm.h"

#include "options/OptionsNumbers.h"

namespace talvik::options {

OptionsForm formFromSettings(const Settings& s) {
    OptionsForm f;
    f.advancedMenu = s.AdvancedMenu;
    f.highLight = s.HighLight;
    f.autostrip = s.Autostrip;
    f.stripOnAdd = s.StripOnAdd;
    f.horzBars = s.HorzBars;
    f.registerTMR = s.registerTMR;
    f.backup = s.backup;
    f.emuQuotes = s.EmuQuotes;
    f.emuDosName = s.EmuDosName;
    f.askBeforeFlash = s.AskBeforeFlash;
    f.keepSaves = s.KeepSaves;
    f.writeOnlyChanged = s.WriteOnlyChanged;
    // A stored method outside the range becomes 0, for no button. takeOverForm() ignores 0, so a
    // stored 7 stays 7 until a method is chosen.
    f.scanMethod =
        s.ScanMethod >= kFirstScanMethod && s.ScanMethod <= kLastScanMethod ? s.ScanMethod : 0;
    f.userPort = s.UserPort;
    f.scanInterval = QString::number(s.ScanInterval);
    f.menuForeColor = s.MenuForeColor;
    f.menuBackColor = s.MenuBackColor;
    f.emulator = s.emulator;
    f.tempDir = s.TempDir;
    f.emuDefPath = s.EmuDefPath;
    f.top = s.OptionsTop;
    f.left = s.OptionsLeft;
    return f;
}

void takeOverForm(const OptionsForm& f, Settings& s) {
    s.AdvancedMenu = f.advancedMenu;
    s.HighLight = f.highLight;
    s.Autostrip = f.autostrip;
    s.StripOnAdd = f.stripOnAdd;
    s.HorzBars = f.horzBars;
    s.registerTMR = f.registerTMR;
    s.backup = f.backup;
    s.EmuQuotes = f.emuQuotes;
    s.EmuDosName = f.emuDosName;
    s.AskBeforeFlash = f.askBeforeFlash;
    s.KeepSaves = f.keepSaves;
    s.WriteOnlyChanged = f.writeOnlyChanged;
    // The range is tested before the cast, since narrowing to 8 bits would turn 257 into a
    // valid-looking 1.
    if (f.scanMethod >= kFirstScanMethod && f.scanMethod <= kLastScanMethod)
        s.ScanMethod = static_cast<std::uint8_t>(f.scanMethod);
    s.UserPort = f.userPort;
    s.ScanInterval = scanIntervalFromText(f.scanInterval);
    s.MenuForeColor = f.menuForeColor;
    s.MenuBackColor = f.menuBackColor;
    s.emulator = f.emulator;
    s.TempDir = f.tempDir;
    s.EmuDefPath = f.emuDefPath;
    s.OptionsTop = f.top;
    s.OptionsLeft = f.left;
}

// Components run from 00 to 31, so "#313131" is full white, not a dark grey.
MenuColours menuColourPreset(MenuColourPreset preset) {
    switch (preset) {
        case MenuColourPreset::Standard:
            return {QStringLiteral("#000000"), QStringLiteral("#313131")};
        case MenuColourPreset::C64:
            return {QStringLiteral("#222231"), QStringLiteral("#000031")};
    }
    return {};
}

}  // namespace talvik::options
