/*
 * Checks the way from the settings to the dialog's form and back, the two colour presets, and what
 * choosing a port method does to the link. formFromSettings turns settings into what the dialog
 * shows, with the interval as text, and takeOverForm writes the form into an existing Settings
 * object. What the form cannot express therefore depends on what that object held before. The port
 * cases run against an unattached link that records its calls.
 */
#include "options/OptionsForm.h"
#include "options/PortAction.h"
#include "support/UnattachedLink.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace talvik::options {
namespace {

// The values go into a freshly made Settings, so a field that takeOverForm leaves out keeps its
// default there. That shows up only where the original differs from the default, so a new field
// needs a value here that is not its default.
TEST(OptionsForm, FillsFromTheSettingsAndTakesEveryValueBack) {
    Settings original;
    original.AdvancedMenu = false;
    original.ScanMethod = 4;
    original.UserPort = QStringLiteral("$2f8");
    original.ScanInterval = 2500;
    original.HighLight = false;
    original.OptionsTop = 17;
    original.OptionsLeft = -3;
    original.MenuForeColor = QStringLiteral("#010203");
    // The form carries colour texts through as they are, even one that is no colour.
    original.MenuBackColor = QStringLiteral("no colour");
    original.Autostrip = false;
    original.StripOnAdd = false;
    original.HorzBars = false;
    original.registerTMR = false;
    original.backup = false;
    original.emulator = QStringLiteral("/usr/games/mgba-qt");
    original.EmuQuotes = false;
    original.EmuDefPath = QStringLiteral("/usr/games");
    original.EmuDosName = true;
    original.TempDir = QStringLiteral("/tmp/my temp");
    original.AskBeforeFlash = false;
    original.KeepSaves = false;
    original.WriteOnlyChanged = false;

    const OptionsForm form = formFromSettings(original);
    EXPECT_EQ(form.scanMethod, 4);
    EXPECT_EQ(form.scanInterval, QStringLiteral("2500"));

    Settings back;
    takeOverForm(form, back);
    EXPECT_EQ(back.AdvancedMenu, original.AdvancedMenu);
    EXPECT_EQ(back.ScanMethod, original.ScanMethod);
    EXPECT_EQ(back.UserPort, original.UserPort);
    EXPECT_EQ(back.ScanInterval, original.ScanInterval);
    EXPECT_EQ(back.HighLight, original.HighLight);
    EXPECT_EQ(back.OptionsTop, original.OptionsTop);
    EXPECT_EQ(back.OptionsLeft, original.OptionsLeft);
    EXPECT_EQ(back.MenuForeColor, original.MenuForeColor);
    EXPECT_EQ(back.MenuBackColor, original.MenuBackColor);
    EXPECT_EQ(back.Autostrip, original.Autostrip);
    EXPECT_EQ(back.StripOnAdd, original.StripOnAdd);
    EXPECT_EQ(back.HorzBars, original.HorzBars);
    EXPECT_EQ(back.registerTMR, original.registerTMR);
    EXPECT_EQ(back.backup, original.backup);
    EXPECT_EQ(back.emulator, original.emulator);
    EXPECT_EQ(back.EmuQuotes, original.EmuQuotes);
    EXPECT_EQ(back.EmuDefPath, original.EmuDefPath);
    EXPECT_EQ(back.EmuDosName, original.EmuDosName);
    EXPECT_EQ(back.TempDir, original.TempDir);
    EXPECT_EQ(back.AskBeforeFlash, original.AskBeforeFlash);
    EXPECT_EQ(back.KeepSaves, original.KeepSaves);
    EXPECT_EQ(back.WriteOnlyChanged, original.WriteOnlyChanged);
}

// The form holds 0 when no radio button matches the stored method. Taking that 0 back leaves the
// stored 9 alone, so opening and accepting the dialog does not lose a method it cannot show.
TEST(OptionsForm, KeepsAnUnknownMethodAndFallsBackForABadInterval) {
    Settings settings;
    settings.ScanMethod = 9;
    OptionsForm form = formFromSettings(settings);
    EXPECT_EQ(form.scanMethod, 0);  // no radio button for it

    // Text that gives no number is replaced by the default interval of 1500 and does not keep the
    // earlier one.
    form.scanInterval = QStringLiteral("abc");
    takeOverForm(form, settings);
    EXPECT_EQ(settings.ScanMethod, 9);
    EXPECT_EQ(settings.ScanInterval, 1500);

    form.scanMethod = 3;
    // A leading $ marks hexadecimal: 3 * 256 + 14 * 16 + 8 = 1000.
    form.scanInterval = QStringLiteral("$3E8");
    takeOverForm(form, settings);
    EXPECT_EQ(settings.ScanMethod, 3);
    EXPECT_EQ(settings.ScanInterval, 1000);
}

// Channels are decimal up to 31, so Standard is black on white, and C64 is light blue on a blue of
// 31 with no red or green.
TEST(MenuColourPreset, GivesTheTwoPresetPairs) {
    const MenuColours standard = menuColourPreset(MenuColourPreset::Standard);
    EXPECT_EQ(standard.fore, QStringLiteral("#000000"));
    EXPECT_EQ(standard.back, QStringLiteral("#313131"));
    const MenuColours c64 = menuColourPreset(MenuColourPreset::C64);
    EXPECT_EQ(c64.fore, QStringLiteral("#222231"));
    EXPECT_EQ(c64.back, QStringLiteral("#000031"));
}

// One chosen method with the typed port text, the calls the link should record, and the base
// address it should end on.
struct PortActionCase {
    int method;
    const char* userText;
    QStringList forgets;
    std::uint16_t base;
};

// GoogleTest finds this by argument-dependent lookup to print a parameter, so it has to stay in
// the namespace of PortActionCase.
void PrintTo(const PortActionCase& c, std::ostream* os) {
    *os << "method " << c.method << " with '" << c.userText << "'";
}

class PortAction : public ::testing::TestWithParam<PortActionCase> {};

// The link starts on $3bc, so a device forgotten there was forgotten before the address moved.
TEST_P(PortAction, DisablesTheLinkBeforeTheAddressMoves) {
    test::UnattachedLink link(0x3BC);
    runPortAction(GetParam().method, QString::fromUtf8(GetParam().userText), link.link);
    // The recorded text carries the base at the time of the call. Had the address moved first,
    // method 2 would record 378 here instead of 3bc.
    EXPECT_EQ(link.forgets, GetParam().forgets) << GetParam().method;
    EXPECT_EQ(link.io.base(), GetParam().base) << GetParam().method;
}

// Methods 1 to 3 end on fixed addresses and ignore the typed text, which method 4 reads. Without
// the $ that text is decimal and stops at the f, so "2f8" gives 2. Method 5 forgets the device but
// stays on the starting address, and 0 does neither.
INSTANTIATE_TEST_SUITE_P(Methods, PortAction,
                         ::testing::Values(PortActionCase{1, "$2f8", {"forget at 3bc"}, 0x3BC},
                                           PortActionCase{2, "$2f8", {"forget at 3bc"}, 0x378},
                                           PortActionCase{3, "$2f8", {"forget at 3bc"}, 0x278},
                                           PortActionCase{4, "$2f8", {"forget at 3bc"}, 0x2F8},
                                           PortActionCase{4, "2f8", {"forget at 3bc"}, 0x2},
                                           PortActionCase{5, "$2f8", {"forget at 3bc"}, 0x3BC},
                                           PortActionCase{0, "$2f8", {}, 0x3BC}));

}  // namespace
}  // namespace talvik::options
