#include "app/WindowLayout.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace talvik {

WindowRect fitOnScreen(const WindowRect& stored, const WindowRect& screen, int minimumWidth,
                       int minimumHeight) {
    auto fit = [](int start, int length, int areaStart, int areaLength, int minimum) {
        const int size = std::max(minimum, std::min(length, areaLength));
        // Too large even at its minimum: the start of the area, where the title bar is.
        const int last = std::max(areaStart, areaStart + areaLength - size);
        return std::pair{std::clamp(start, areaStart, last), size};
    };
    const auto [left, width] =
        fit(stored.left, stored.width, screen.left, screen.width, minimumWidth);
    const auto [top, height] =
        fit(stored.top, stored.height, screen.top, screen.height, minimumHeight);
    return {left, top, width, height};
}

int roundHalfEven(float value) {
    const float below = std::floor(value);
    const float fraction = value - below;
    auto result = static_cast<long>(below);
    if (fraction > 0.5f || (fraction == 0.5f && (result % 2 != 0))) ++result;
    return static_cast<int>(result);
}

bool lowerTabsFit(int clientHeight, int upperTabsHeight) {
    return clientHeight - upperTabsHeight >= kLowerTabsMinHeight;
}

ResizePlan planResize(const ResizeInput& in) {
    ResizePlan plan;
    plan.scaledUpperHeight = in.upperTabsHeight;
    plan.finalUpperHeight = in.upperTabsHeight;
    plan.refs = in.refs;
    const bool known = in.refs[0] != 0 && in.refs[1] != 0 && in.refs[2] != 0;
    if (!known) return plan;

    // h() measures heights as client area plus 9, with the present frame taken off.
    const float frame = static_cast<float>(in.windowHeight - in.clientHeight - 9);
    auto h = [frame](int height) { return static_cast<float>(height) - frame; };
    const float now = h(in.windowHeight);
    const float before = h(in.refs[2]);

    plan.scaled = true;
    plan.scaledUpperHeight =
        before != 0.0f ? roundHalfEven(static_cast<float>(in.upperTabsHeight) * now / before)
                       : in.upperTabsHeight;
    // A grid that has not been laid out (width 0) would scale every column to nothing; it keeps
    // its widths and its reference until it has a real size.
    auto factor = [](int current, int reference) {
        return current > 0 ? static_cast<float>(current) / static_cast<float>(reference) : 1.0f;
    };
    plan.libraryFactor = factor(in.libraryGridWidth, in.refs[0]);
    plan.sramFactor = factor(in.sramGridWidth, in.refs[1]);
    plan.refs = {in.libraryGridWidth > 0 ? in.libraryGridWidth : in.refs[0],
                 in.sramGridWidth > 0 ? in.sramGridWidth : in.refs[1], in.windowHeight};
    plan.finalUpperHeight = now - static_cast<float>(plan.scaledUpperHeight) < kUpperTabsReserve
                                ? roundHalfEven(now - kUpperTabsReserve)
                                : plan.scaledUpperHeight;
    return plan;
}

int scaleColumnWidth(int width, float factor) {
    return roundHalfEven(static_cast<float>(width) * factor);
}

}  // namespace talvik
