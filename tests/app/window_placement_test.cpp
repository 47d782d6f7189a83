// Which stored placements the main window takes: the rule over a fixed
// desktop, case by case, and the window a start builds from a stored one.
#include "AppFixture.h"

#include "mainwin/WindowPlacement.h"
#include "state/EditorState.h"

#include <climits>
#include <string>

namespace {

// A 1024 x 768 screen with a panel 32 pixels high along its lower edge.
DesktopLimits OneScreen()
{
    DesktopLimits limits;
    limits.minWidth = 380;
    limits.minHeight = 100;
    limits.titleBarHeight = 20;
    limits.screenCount = 1;
    limits.workAreas[0] = RECTL{0, 32, 1024, 768};
    return limits;
}

// The same screen with a 1920 x 1080 one to its right, lower edges aligned.
DesktopLimits TwoScreens()
{
    DesktopLimits limits = OneScreen();
    limits.screenCount = 2;
    limits.workAreas[1] = RECTL{1024, 0, 2944, 1080};
    return limits;
}

TEST(WindowPlacementRule, TakesOnlyPlacementsThatLeaveAUsableReachableWindow)
{
    struct Case {
        const char* name;
        LONG x, y, cx, cy;
        bool oneScreen;
        bool twoScreens;
    } cases[] = {
        {"valid", 130, 70, 500, 320, true, true},
        {"negative size", 20, 10, -5, -5, false, false},
        {"zero height", 20, 10, 600, 0, false, false},
        {"narrower than the menu bar", 20, 10, 200, 400, false, false},
        {"lower than a few lines", 20, 10, 600, 60, false, false},
        {"the smallest that is taken", 20, 40, 380, 100, true, true},
        {"huge, as 16-bit values of INT_MAX, INT_MIN, 0x7FFF", -1, 0, 0x7FFF, 0x7FFF, false, false},
        {"wider than all screens", 0, 40, 3000, 500, false, false},
        {"as big as the work area, title bar off the top", 0, 32, 1024, 736, false, false},
        {"maximised: the title bar just fits", 0, 32, 1024, 716, true, true},
        {"title bar above the screen", 100, 700, 600, 300, false, false},
        {"title bar half visible at the top", 100, 458, 600, 300, true, true},
        {"left of the screen, a stretch of title bar on it", -540, 200, 600, 300, true, true},
        {"left of the screen, too little title bar on it", -580, 200, 600, 300, false, false},
        {"below the screen", 100, -900, 600, 300, false, false},
        {"title bar behind the panel", 100, -290, 600, 300, false, false},
        {"on the second screen only", 1500, 300, 800, 600, false, true},
        {"saved on a larger screen, now beyond its right edge", 1200, 500, 600, 400, false, true},
        {"spanning both screens", 600, 300, 1200, 400, false, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlacementUsable(c.x, c.y, c.cx, c.cy, OneScreen()), c.oneScreen) << c.name << ", one screen";
        EXPECT_EQ(PlacementUsable(c.x, c.y, c.cx, c.cy, TwoScreens()), c.twoScreens) << c.name << ", two screens";
    }
}

TEST(WindowPlacementRule, NoScreenTakesNoPlacement)
{
    DesktopLimits limits = OneScreen();
    limits.screenCount = 0;
    EXPECT_FALSE(PlacementUsable(130, 70, 500, 320, limits));
}

TEST(WindowPlacementRule, TheDesktopIsMeasuredFromTheMenuAndTheScreens)
{
    const DesktopLimits limits = QueryDesktopLimits(256);
    ASSERT_GE(limits.screenCount, 1u);
    const RECTL& primary = limits.workAreas[0];
    EXPECT_EQ(primary.xRight - primary.xLeft, WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN));
    EXPECT_EQ(primary.yTop - primary.yBottom, WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN));
    // Seven pull-downs side by side; the bar is wider than a few of them
    // and shorter than the window it sits in.
    EXPECT_GT(limits.minWidth, 200);
    EXPECT_LT(limits.minWidth, 600);
    EXPECT_GT(limits.minHeight, 3 * 10);
    EXPECT_LT(limits.minHeight, 400);
}

}  // namespace
