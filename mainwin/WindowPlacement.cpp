#include "mainwin/WindowPlacement.h"

#include <algorithm>
#include <cstdint>

namespace {

using Wide = std::int64_t;  // sums of stored values must not overflow

// Room for this many lines of text below the menu bar, each about as high as
// the bar itself.
constexpr LONG kTextLines = 3;

Wide Overlap(Wide low1, Wide high1, Wide low2, Wide high2)
{
    return std::max<Wide>(0, std::min(high1, high2) - std::max(low1, low2));
}

}  // namespace

DesktopLimits QueryDesktopLimits(ULONG menuId)
{
    DesktopLimits limits;
    LONG barWidth = 0;
    LONG barHeight = 0;
    if (WinQueryMenuBarSize(NULLHANDLE, menuId, &barWidth, &barHeight)) {
        limits.minWidth = barWidth;
        limits.minHeight = barHeight * (1 + kTextLines);
    }
    limits.titleBarHeight = WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
    limits.screenCount = std::min(WinQueryWorkAreas(HWND_DESKTOP, limits.workAreas, DesktopLimits::kMaxScreens),
                                  DesktopLimits::kMaxScreens);
    return limits;
}

bool PlacementUsable(LONG x, LONG y, LONG cx, LONG cy, const DesktopLimits& limits)
{
    if (limits.screenCount == 0) return false;
    if (cx < std::max<LONG>(limits.minWidth, 1) || cy < std::max<LONG>(limits.minHeight, 1)) return false;

    // No bigger than the work area of all screens together.
    RECTL desktop = limits.workAreas[0];
    for (ULONG i = 1; i < limits.screenCount; ++i) {
        const RECTL& area = limits.workAreas[i];
        desktop.xLeft = std::min(desktop.xLeft, area.xLeft);
        desktop.yBottom = std::min(desktop.yBottom, area.yBottom);
        desktop.xRight = std::max(desktop.xRight, area.xRight);
        desktop.yTop = std::max(desktop.yTop, area.yTop);
    }
    if (cx > desktop.xRight - desktop.xLeft || cy > desktop.yTop - desktop.yBottom) return false;

    // The title bar sits on the frame's upper edge. Enough of it to take hold
    // of must lie on one screen: at least half its height, and a stretch as
    // wide as a few title bars are high (or all of it, for a narrow window).
    const Wide titleBottom = Wide{y} + cy;
    const Wide titleTop = titleBottom + std::max<LONG>(limits.titleBarHeight, 2);
    const Wide gripHeight = (titleTop - titleBottom + 1) / 2;
    const Wide gripWidth = std::min<Wide>(cx, 3 * std::max<LONG>(limits.titleBarHeight, 16));
    for (ULONG i = 0; i < limits.screenCount; ++i) {
        const RECTL& area = limits.workAreas[i];
        if (Overlap(titleBottom, titleTop, area.yBottom, area.yTop) >= gripHeight &&
            Overlap(x, Wide{x} + cx, area.xLeft, area.xRight) >= gripWidth)
            return true;
    }
    return false;
}
