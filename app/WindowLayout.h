#pragma once

#include <array>

namespace talvik {

// The main window's layout rules as plain arithmetic, so they can be checked without a window.

// Below this many pixels under the upper tab set the lower tab set gives way to the compact strip.
inline constexpr int kLowerTabsMinHeight = 47;
// A resize never leaves less than this (minus the 9 pixels of h()) below the upper tab set.
inline constexpr float kUpperTabsReserve = 54.0f;

// Nearest integer, halves to the even neighbour.
int roundHalfEven(float value);

// True when the lower tab set is shown, false when the compact summary strip takes its place.
bool lowerTabsFit(int clientHeight, int upperTabsHeight);

// Library-grid width, SRAM-grid width and window height at the last layout.
using LayoutRefs = std::array<int, 3>;

struct ResizeInput {
    int windowHeight = 0;  // outer height, frame included
    int clientHeight = 0;
    int upperTabsHeight = 0;
    int libraryGridWidth = 0;
    int sramGridWidth = 0;
    LayoutRefs refs{0, 0, 0};
};

struct ResizePlan {
    bool scaled = false;         // false: the references were not all known yet
    int scaledUpperHeight = 0;   // applied before the splitter rule
    int finalUpperHeight = 0;    // after the reserve below it has been enforced
    float libraryFactor = 1.0f;  // for the library and the MultiROM grid's columns
    float sramFactor = 1.0f;     // for the SRAM grid's columns
    LayoutRefs refs{0, 0, 0};
};

ResizePlan planResize(const ResizeInput& input);
int scaleColumnWidth(int width, float factor);

// A window's or a screen's place on the desktop.
struct WindowRect {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    bool operator==(const WindowRect&) const = default;
};

// A stored place that may come from a larger screen, another screen layout or a different scale:
// no larger than the screen's free area (but never below the window's minimum size), and moved
// into it, so that the title bar and the window stay within reach.
WindowRect fitOnScreen(const WindowRect& stored, const WindowRect& screen, int minimumWidth,
                       int minimumHeight);

}  // namespace talvik
