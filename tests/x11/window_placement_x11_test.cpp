// The main window that a stored placement gives on a real X screen
// (1024 x 768, with a window manager): a placement that would leave the
// window unmapped, oversized or out of reach gives way to the default one.
#include "AppFixture.h"
#include "XScreen.h"

#include "state/EditorState.h"

#include "pm/profile.h"
#include "pm/testhooks.h"

#include "window/wm.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <climits>
#include <vector>

namespace {

class WindowPlacementX11Test : public AppFixture {
protected:
    // Stores each value as four bytes, lowest first, whatever the host's byte order: 130 becomes
    // 82 00 00 00 in hex. The cast to unsigned keeps the bit pattern of negatives, so -5 becomes
    // FB FF FF FF.
    void StoreWindowSize(LONG x, LONG y, LONG cx, LONG cy)
    {
        unsigned char bytes[16];
        const LONG values[4] = {x, y, cx, cy};
        for (int i = 0; i < 4; ++i)
            for (int b = 0; b < 4; ++b) bytes[4 * i + b] = static_cast<unsigned char>(static_cast<ULONG>(values[i]) >> (8 * b));
        HINI ini = PrfOpenProfile(0, (folder + "/QUILLET.INI").c_str());
        ASSERT_NE(ini, 0u);
        PrfWriteProfileData(ini, "Quillet", "WindowSize", bytes, sizeof bytes);
        PrfCloseProfile(ini);
    }
};


TEST_F(WindowPlacementX11Test, AStoredPlacementIsTakenOnlyWhenItGivesAReachableWindowOfASaneSize)
{
    // y counts upwards from the bottom of the screen to the window's bottom edge. So y 760 with
    // height 300 puts the top at 1060, above a screen 768 high, while x -300 with width 600 still
    // leaves 300 columns visible.
    struct Case {
        const char* name;
        LONG x, y, cx, cy;
        bool taken;
    } cases[] = {
        {"valid", 130, 70, 500, 320, true},
        {"partly left of the screen, title bar within reach", -300, 100, 600, 400, true},
        {"negative size", 20, 10, -5, -5, false},
        {"zero height", 50, 50, 500, 0, false},
        {"huge and off the screen", INT_MAX, INT_MIN, 0x7FFF, 0x7FFF, false},
        {"off the screen to the right", 3000, 200, 600, 400, false},
        {"title bar above the screen", 100, 760, 600, 300, false},
        {"saved on a larger screen, beyond this one's edge", 1200, 500, 600, 400, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The profile has to be written and closed before the program starts, since each case
        // checks the window that start gives.
        StoreWindowSize(c.x, c.y, c.cx, c.cy);
        StartProgram();
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        // The cases are chosen for this screen size; on a wider one, x 1200 could be within reach.
        ASSERT_EQ(screen.size(), QSize(1024, 768));
        QWidget* frame = pm::WidgetOf(Frame());
        ASSERT_NE(frame, nullptr);
        ASSERT_TRUE(Framed(frame)) << "the window was never mapped";
        PmPumpMessages();

        SWP placed;
        WinQueryWindowPos(Frame(), &placed);
        // SWP lists its members as fl, cy, cx, y, x. A refused placement must give 600 x 400 at
        // 20, 10.
        const SWP expected = c.taken ? SWP{0, c.cy, c.cx, c.y, c.x, 0, 0, 0, 0} : SWP{0, 400, 600, 10, 20, 0, 0, 0, 0};
        EXPECT_EQ(placed.x, expected.x);
        EXPECT_EQ(placed.y, expected.y);
        EXPECT_EQ(placed.cx, expected.cx);
        EXPECT_EQ(placed.cy, expected.cy);
        // The title bar the window manager drew is on the screen.
        const QRect decorated = frame->frameGeometry();
        EXPECT_GE(decorated.top(), screen.top());
        EXPECT_LT(decorated.top() + frame->windowHandle()->frameMargins().top(), screen.bottom());
        // Width of the overlap between frame and screen; it is negative when the window lies
        // wholly to one side.
        EXPECT_GT(std::min(decorated.right(), screen.right()) - std::max(decorated.left(), screen.left()), 50);
        StopProgram();
    }
}

}  // namespace
