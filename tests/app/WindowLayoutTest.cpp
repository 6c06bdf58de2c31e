/*
 * Checks the arithmetic behind the window: rounding, the room below the splitter, the scaling of
 * tabs and columns on a resize, colours by display depth, and the placing of a stored window on a
 * screen. The functions are called with plain numbers, without a window. For a resize, planResize
 * takes the present sizes with the reference sizes and returns new ones along with the references
 * for the next resize.
 */
#include "app/DisplayColours.h"
#include "app/WindowLayout.h"

#include <gtest/gtest.h>

namespace talvik {
namespace {

// An exact half goes to the even side, so 1.5 and 2.5 both give 2, with negative values mirrored.
// The pair 2.49 and 2.51 shows that anything off the half rounds as usual.
TEST(RoundHalfEven, HalvesGoToTheEvenNeighbour) {
    const struct {
        float value;
        int expected;
    } cases[] = {{0.5f, 0},  {1.5f, 2},   {2.5f, 2},   {3.5f, 4}, {2.49f, 2},   {2.51f, 3},
                 {-0.5f, 0}, {-1.5f, -2}, {-2.5f, -2}, {7.0f, 7}, {122.2f, 122}};
    for (const auto& c : cases) EXPECT_EQ(roundHalfEven(c.value), c.expected) << c.value;
}

// 400 - 353 leaves 47 and fits; one pixel more above leaves 46 and does not.
TEST(SplitterRule, LowerTabsNeedFortySevenPixels) {
    EXPECT_TRUE(lowerTabsFit(400, 353));
    EXPECT_FALSE(lowerTabsFit(400, 354));
    EXPECT_TRUE(lowerTabsFit(597, 320));
}

// Equal window and client heights mean a frame of zero; a test that wants a frame lowers
// clientHeight afterwards. The references are the library grid's width, the SRAM grid's width and
// the window height, in that order.
ResizeInput windowWithoutFrame(int height, int upper, int libraryWidth, int sramWidth,
                               LayoutRefs refs) {
    ResizeInput in;
    in.windowHeight = height;
    in.clientHeight = height;
    in.upperTabsHeight = upper;
    in.libraryGridWidth = libraryWidth;
    in.sramGridWidth = sramWidth;
    in.refs = refs;
    return in;
}

// A zero in any one place counts as unknown. The references then come back untouched, although the
// widths passed in differ from them.
TEST(ResizePlan, DoesNothingUntilAllReferencesAreKnown) {
    for (const LayoutRefs refs :
         {LayoutRefs{0, 600, 550}, LayoutRefs{611, 0, 550}, LayoutRefs{611, 600, 0}}) {
        const ResizePlan plan = planResize(windowWithoutFrame(700, 320, 700, 690, refs));
        EXPECT_FALSE(plan.scaled);
        EXPECT_EQ(plan.finalUpperHeight, 320);
        EXPECT_EQ(plan.refs, refs);
    }
}

TEST(ResizePlan, ScalesTheUpperTabsByTheHeightsMeasuredWithH) {
    // No frame: h(x) = x + 9, so 320 * (609 / 559) = 348.62 -> 349.
    const ResizePlan plan = planResize(windowWithoutFrame(600, 320, 611, 600, {611, 600, 550}));
    ASSERT_TRUE(plan.scaled);
    EXPECT_EQ(plan.scaledUpperHeight, 349);
    EXPECT_EQ(plan.finalUpperHeight, 349);
    // The present sizes become the new references, so the next resize is measured from here: the
    // height moves from 550 to 600, while both widths were already equal.
    EXPECT_EQ(plan.refs, (LayoutRefs{611, 600, 600}));
}

TEST(ResizePlan, TheFrameIsTakenOffBothHeights) {
    // Frame 30: h(x) = x - 21. The earlier height 571 counts as 550, the present 621 as 600.
    ResizeInput in = windowWithoutFrame(621, 300, 611, 600, {611, 600, 571});
    // 621 - 591 makes the frame of 30. The upper tabs then become 300 * 600 / 550 = 327.27,
    // rounded to 327.
    in.clientHeight = 591;
    const ResizePlan plan = planResize(in);
    EXPECT_EQ(plan.scaledUpperHeight, roundHalfEven(300.0f * 600.0f / 550.0f));
    // The reference keeps the full window height, frame included; the frame comes off when the
    // factor is worked out.
    EXPECT_EQ(plan.refs[2], 621);
}

// The height equals its reference, so just the widths are at work. 916 / 611 is about 1.499 and
// takes 122 to 182.9, so 183; the SRAM grid is halved. A column of width zero stays at zero.
TEST(ResizePlan, ColumnFactorsFollowTheirOwnGrids) {
    const ResizePlan plan = planResize(windowWithoutFrame(550, 320, 916, 300, {611, 600, 550}));
    EXPECT_FLOAT_EQ(plan.libraryFactor, 916.0f / 611.0f);
    EXPECT_FLOAT_EQ(plan.sramFactor, 0.5f);
    EXPECT_EQ(scaleColumnWidth(122, plan.libraryFactor), 183);
    EXPECT_EQ(scaleColumnWidth(55, plan.sramFactor), 28);  // 27.5 -> 28
    EXPECT_EQ(scaleColumnWidth(45, plan.sramFactor), 22);  // 22.5 -> 22
    EXPECT_EQ(scaleColumnWidth(0, plan.libraryFactor), 0);
}

// A width of zero must not become the reference, since a zero there counts as unknown and would
// stop later scaling. The library grid has a size, so its reference moves on to 700.
TEST(ResizePlan, AGridWithoutSizeKeepsItsColumnsAndReference) {
    const ResizePlan plan = planResize(windowWithoutFrame(550, 320, 700, 0, {611, 600, 550}));
    EXPECT_FLOAT_EQ(plan.sramFactor, 1.0f);
    EXPECT_EQ(plan.refs[1], 600);
    EXPECT_EQ(plan.refs[0], 700);
}

TEST(ResizePlan, KeepsFortyFivePixelsBelowTheUpperTabs) {
    // Shrinking from 550 to 430 scales 520 to 408; h(430) = 439 leaves 31 < 54 below it,
    // so the upper tab set becomes 439 - 54 = 385 and 45 pixels of client height remain.
    const ResizePlan plan = planResize(windowWithoutFrame(430, 520, 611, 600, {611, 600, 550}));
    EXPECT_EQ(plan.scaledUpperHeight, roundHalfEven(520.0f * 439.0f / 559.0f));
    EXPECT_EQ(plan.finalUpperHeight, 385);
    EXPECT_EQ(430 - plan.finalUpperHeight, 45);
    // The floor kept by the plan is 45 pixels and the splitter rule asks for 47, so a plan at its
    // floor does not satisfy lowerTabsFit.
    EXPECT_FALSE(lowerTabsFit(430, plan.finalUpperHeight));
}

// A depth of 8 gets greys and black; 15 and above share one set of full colours.
TEST(DisplayColours, PaletteDisplaysGetGreys) {
    const DisplayColours palette = coloursForDepth(8);
    EXPECT_EQ(palette.ledOffSegment, 0x808080u);
    EXPECT_EQ(palette.listedRow, 0x808080u);
    EXPECT_EQ(palette.listedRowSelected, 0x000000u);
    for (int depth : {15, 16, 24, 32}) {
        const DisplayColours full = coloursForDepth(depth);
        EXPECT_EQ(full.ledOffSegment, 0xA0A0A0u) << depth;
        EXPECT_EQ(full.listedRow, 0xBFFFBFu) << depth;
        EXPECT_EQ(full.listedRowSelected, 0x008000u) << depth;
    }
    // 0xBBGGRR: the selected highlight is pure green.
    EXPECT_EQ(redOf(0x008000), 0);
    EXPECT_EQ(greenOf(0x008000), 0x80);
    EXPECT_EQ(blueOf(0x008000), 0);
}

// The size is settled first, raised to the minimum and cut to the screen, and then the place is
// moved until the window fits: 1280 - 800 = 480 and 720 - 550 = 170 for the one off the right and
// the bottom. On the second screen the right edge is at 1280 + 1920 = 3200, so the left becomes
// 2400, and the top drops to 32.
TEST(FitOnScreen, AStoredPlaceIsClampedToTheScreen) {
    const WindowRect screen{0, 0, 1280, 720};
    const struct {
        const char* what;
        WindowRect stored;
        WindowRect placed;
    } cases[] = {
        {"fits", {100, 50, 800, 550}, {100, 50, 800, 550}},
        {"stored on a larger screen", {1500, 900, 2000, 1400}, {0, 0, 1280, 720}},
        {"off the right and the bottom", {1000, 600, 800, 550}, {480, 170, 800, 550}},
        {"off the left and the top", {-500, -80, 800, 550}, {0, 0, 800, 550}},
        {"smaller than the minimum", {10, 10, 100, 100}, {10, 10, 640, 430}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(fitOnScreen(c.stored, screen, 640, 430), c.placed) << c.what;

    // A second screen to the right, with a panel at its top.
    EXPECT_EQ(fitOnScreen({3000, 0, 800, 550}, {1280, 32, 1920, 1048}, 640, 430),
              (WindowRect{2400, 32, 800, 550}));
    // A screen too small for the minimum (a high scale): the minimum at its top left corner.
    EXPECT_EQ(fitOnScreen({200, 200, 800, 550}, {0, 0, 600, 400}, 640, 430),
              (WindowRect{0, 0, 640, 430}));
}

}  // namespace
}  // namespace talvik
