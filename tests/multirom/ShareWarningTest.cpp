/*
 * Checks the rules behind the warning about the Share option: when it is due, where it goes, what
 * it says, and how its controller behaves while the window is shown and hidden. The due rule and
 * the placement are tested as plain functions. The controller tests call shown() before hidden()
 * and watch two counting callbacks and the Settings object that receives the check box state.
 */
#include "multirom/ShareWarning.h"

#include <gtest/gtest.h>

namespace talvik::multirom {
namespace {

TEST(ShareWarning, DueOnlyWhenSwitchedToYesWithTheSettingOn) {
    EXPECT_TRUE(ShareWarningDue(QStringLiteral("Yes"), true));
    EXPECT_FALSE(ShareWarningDue(QStringLiteral("Yes"), false));
    EXPECT_FALSE(ShareWarningDue(QStringLiteral("No"), true));
    EXPECT_FALSE(ShareWarningDue(QString(), true));
}

TEST(ShareWarning, CentredOnTheMainWindowWithTruncatedHalves) {
    // Odd sizes make the integer halves drop a remainder: 801 gives 400 and 301 gives 150, so left
    // is 350; 601 and 151 give 300 and 75, so top is 275.
    const QRect placed = ShareWarningPlacement(QRect(100, 50, 801, 601), QSize(301, 151));
    EXPECT_EQ(placed.top(), 50 + 300 - 75);
    EXPECT_EQ(placed.left(), 100 + 400 - 150);
    EXPECT_EQ(placed.size(), QSize(301, 151));
}

TEST(ShareWarning, TextsTheWindowShows) {
    EXPECT_EQ(ShareWarningTexts::title(), QStringLiteral("TALVIK - Warning"));
    EXPECT_EQ(ShareWarningTexts::okButton(), QStringLiteral("   OK"));
    EXPECT_TRUE(ShareWarningTexts::body().startsWith(
        QStringLiteral("You have enabled the option 'Share' for a Game.")));
    EXPECT_TRUE(ShareWarningTexts::body().endsWith(
        QStringLiteral("you risk loosing your savegames if you do so !")));
}

class ShareWarningWindow : public testing::Test {
protected:
    Settings settings;
    int locks = 0;
    int unlocks = 0;
    // Must stay below the settings and both counters: members are initialised in declaration
    // order, and the controller is built from them.
    ShareWarningController controller{settings, [this] { ++locks; }, [this] { ++unlocks; }};
};

TEST_F(ShareWarningWindow, LocksWhileShownAndHandsTheCheckBoxBack) {
    EXPECT_TRUE(controller.shown());
    EXPECT_TRUE(controller.visible());
    EXPECT_TRUE(controller.returnsToTop());
    EXPECT_EQ(locks, 1);
    controller.hidden(false);
    EXPECT_EQ(unlocks, 1);
    EXPECT_FALSE(settings.ShareWarning);
    EXPECT_FALSE(controller.returnsToTop());
    EXPECT_FALSE(controller.shown());  // the check box starts from the new setting
}

TEST_F(ShareWarningWindow, ShowingTwiceLocksOnceAndHidingTwiceUnlocksOnce) {
    controller.shown();
    controller.shown();
    controller.hidden(true);
    // Ignored, since the window is already hidden: false must not replace the true stored just
    // before.
    controller.hidden(false);
    EXPECT_EQ(locks, 1);
    EXPECT_EQ(unlocks, 1);
    EXPECT_TRUE(settings.ShareWarning);
}

}  // namespace
}  // namespace talvik::multirom
