// Windows: creation and destruction, window words, the tree, text, PM's
// coordinates and sizing, visibility, enabling and focus.
#include "WmFixture.h"

#include "pm/gpi.h"
#include "pm/testhooks.h"

#include <QApplication>
#include <QWidget>

#include "window/wm.h"

namespace {

class WindowTest : public WmFixture {};

TEST_F(WindowTest, CreateSendsCreateWithTheCreationRecordAndDestroySendsDestroy)
{
    // This is the first window of the test, so the log holds exactly one WM_CREATE, its own.
    HWND parent = CreateLoggingWindow(HWND_DESKTOP, 0, 0, 0, 200, 100, 5);
    ASSERT_NE(parent, 0u);
    std::vector<LoggedMessage> created = Received(WM_CREATE);
    ASSERT_EQ(created.size(), 1u);
    EXPECT_EQ(created[0].hwnd, parent);

    // The id 77 serves both as the key for WinWindowFromID and as the value of the QWS_ID word.
    HWND child = CreateLoggingWindow(parent, WS_VISIBLE, 1, 2, 30, 40, 77);
    EXPECT_EQ(WinWindowFromID(parent, 77), child);
    EXPECT_EQ(WinQueryWindow(child, QW_PARENT), parent);
    EXPECT_EQ(WinQueryWindowUShort(child, QWS_ID), 77);

    log.clear();
    EXPECT_TRUE(WinDestroyWindow(parent));
    // The parent hears of its end first, then its child.
    std::vector<LoggedMessage> destroyed = Received(WM_DESTROY);
    ASSERT_EQ(destroyed.size(), 2u);
    EXPECT_EQ(destroyed[0].hwnd, parent);
    EXPECT_EQ(destroyed[1].hwnd, child);
    EXPECT_FALSE(WinIsWindow(hab, parent));
    EXPECT_FALSE(WinIsWindow(hab, child));
    // The child went with its parent, so destroying it again through its old handle reports
    // failure.
    EXPECT_FALSE(WinDestroyWindow(child));
}

// Answers WM_CREATE with TRUE, which in PM stops the creation, so WinCreateWindow returns 0 even
// though the class is registered. Other messages get the default handling.
MRESULT RefusingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_CREATE) return MRFROMLONG(TRUE);
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST_F(WindowTest, CreationFailsForAnUnknownClassOrARefusingProcedure)
{
    EXPECT_EQ(WinCreateWindow(HWND_DESKTOP, "NoSuchClass", "", 0, 0, 0, 1, 1, 0, HWND_TOP, 1, nullptr, nullptr), 0u);
    ASSERT_TRUE(WinRegisterClass(hab, "Refusing", RefusingProc, 0, 0));
    EXPECT_EQ(WinCreateWindow(HWND_DESKTOP, "Refusing", "", 0, 0, 0, 1, 1, 0, HWND_TOP, 1, nullptr, nullptr), 0u);
    // An anchor block of 0 is refused. The class name is new, so the failure cannot come from
    // registering the same name twice.
    EXPECT_FALSE(WinRegisterClass(0, "Other", RefusingProc, 0, 0));
}

TEST_F(WindowTest, WindowWordsHoldAFullPointerAtQwlUser)
{
    HWND window = CreateLoggingWindow(HWND_DESKTOP, 0, 0, 0, 10, 10);
    int object = 0;
    // Window words start out zeroed, so the pointer reads as null before anything is stored.
    EXPECT_EQ(WinQueryWindowPtr(window, QWL_USER), nullptr);
    ASSERT_TRUE(WinSetWindowPtr(window, QWL_USER, &object));
    EXPECT_EQ(WinQueryWindowPtr(window, QWL_USER), &object);
    // Offset 4 is the last place where a four-byte value fits, taking bytes 4 to 7 of the 8.
    // Offset 8 starts past the end, so there the write fails and the read gives 0.
    ASSERT_TRUE(WinSetWindowULong(window, 4, 0xdeadbeef));
    EXPECT_EQ(WinQueryWindowULong(window, 4), 0xdeadbeefu);
    // Beyond the class's 8 bytes of words there is nothing.
    EXPECT_FALSE(WinSetWindowULong(window, 8, 1));
    EXPECT_EQ(WinQueryWindowULong(window, 8), 0u);
}

TEST_F(WindowTest, TextGoesThroughTheWindowParameters)
{
    HWND window = CreateLoggingWindow(HWND_DESKTOP, 0, 0, 0, 10, 10);
    ASSERT_TRUE(WinSetWindowText(window, "Hello, world"));
    char buffer[6];
    // The buffer size counts the terminating null: 6 bytes hold "Hello" and the null, so 5
    // characters are returned. The length query below still reports all 12.
    EXPECT_EQ(WinQueryWindowText(window, sizeof buffer, buffer), 5);
    EXPECT_STREQ(buffer, "Hello");
    EXPECT_EQ(WinQueryWindowTextLength(window), 12);
    // The log was not cleared after creation, so a count of 1 also shows that creating the window
    // sent no such message.
    EXPECT_EQ(Received(WM_SETWINDOWPARAMS).size(), 1u);
}

// PM measures from the lower left: a child at y 0 touches the parent's bottom.
TEST_F(WindowTest, ChildPositionsCountFromTheLowerLeftAndStayWhenTheParentGrows)
{
    HWND parent = CreateLoggingWindow(HWND_DESKTOP, WS_VISIBLE, 100, 100, 300, 200);
    HWND child = CreateLoggingWindow(parent, WS_VISIBLE, 10, 0, 50, 20, 2);
    QWidget* widget = pm::WidgetOf(child);
    ASSERT_NE(widget, nullptr);
    // Qt measures from the top, so the child's y is the parent's height less the child's y and
    // height: 200 - 0 - 20 = 180.
    EXPECT_EQ(widget->geometry(), QRect(10, 180, 50, 20));

    // With SWP_SIZE alone, the zero position and HWND_TOP are ignored. The parent grows by 60, so
    // the child keeps y 0 in PM while its Qt y becomes 260 - 0 - 20 = 240.
    ASSERT_TRUE(WinSetWindowPos(parent, HWND_TOP, 0, 0, 300, 260, SWP_SIZE));
    SWP swp;
    ASSERT_TRUE(WinQueryWindowPos(child, &swp));
    EXPECT_EQ(swp.x, 10);
    EXPECT_EQ(swp.y, 0);
    EXPECT_EQ(widget->geometry(), QRect(10, 240, 50, 20));

    RECTL rect;
    // The rectangle is in the window's own coordinates and starts at 0, 0, so its right and top
    // equal the width and height.
    ASSERT_TRUE(WinQueryWindowRect(parent, &rect));
    EXPECT_EQ(rect.xRight, 300);
    EXPECT_EQ(rect.yTop, 260);
}

TEST_F(WindowTest, TopLevelWindowsUseDesktopCoordinates)
{
    HWND window = CreateLoggingWindow(HWND_DESKTOP, WS_VISIBLE, 20, 10, 600, 400);
    LONG screenHeight = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    // The same flip against the screen: 10 below the window plus its height of 400 makes 410, so a
    // screen 1080 high would give y 670.
    EXPECT_EQ(pm::WidgetOf(window)->geometry().y(), screenHeight - 410);
    POINTL corner{0, 0};
    // The point is converted in place: the window's own lower left corner becomes its position on
    // the desktop.
    ASSERT_TRUE(WinMapWindowPoints(window, HWND_DESKTOP, &corner, 1));
    EXPECT_EQ(corner.x, 20);
    EXPECT_EQ(corner.y, 10);
    SWP swp;
    WinQueryWindowPos(window, &swp);
    EXPECT_EQ(swp.y, 10);
}

TEST_F(WindowTest, ResizingSendsSizeWithOldAndNewSizeOnce)
{
    HWND window = CreateLoggingWindow(HWND_DESKTOP, WS_VISIBLE, 0, 0, 100, 50);
    // Size messages left over from creating and showing the window must arrive before the log is
    // cleared, or they would be counted below. The second pump lets Qt's resize event run, so a
    // repeated WM_SIZE would show up.
    PmPumpMessages();
    log.clear();
    ASSERT_TRUE(WinSetWindowPos(window, HWND_TOP, 0, 0, 120, 70, SWP_SIZE));
    PmPumpMessages();
    std::vector<LoggedMessage> sizes = Received(WM_SIZE);
    ASSERT_EQ(sizes.size(), 1u);
    // The old size is in mp1 and the new one in mp2, each with the width in the low word and the
    // height in the high word: 100 by 50 is 50 * 65536 + 100 = 3276900.
    EXPECT_EQ(sizes[0].mp1, MAKELONG(100, 50));
    EXPECT_EQ(sizes[0].mp2, MAKELONG(120, 70));
}

TEST_F(WindowTest, VisibilityAndEnablingFollowTheWindowAndItsParent)
{
    HWND parent = CreateLoggingWindow(HWND_DESKTOP, 0, 0, 0, 100, 100);
    HWND child = CreateLoggingWindow(parent, WS_VISIBLE, 0, 0, 10, 10, 2);
    EXPECT_FALSE(WinIsWindowVisible(child));  // the parent is hidden
    WinShowWindow(parent, TRUE);
    // Only the parent was shown; the child had its WS_VISIBLE style all along.
    EXPECT_TRUE(WinIsWindowVisible(child));
    EXPECT_TRUE(WinIsWindowEnabled(child));
    WinEnableWindow(child, FALSE);
    EXPECT_FALSE(WinIsWindowEnabled(child));
    EXPECT_EQ(Received(WM_ENABLE).size(), 1u);
    // The disabled state is kept in the style word, so code that reads QWL_STYLE sees it too.
    EXPECT_TRUE(WinQueryWindowULong(child, QWL_STYLE) & WS_DISABLED);
}

TEST_F(WindowTest, FocusChangesSendSetFocusToBothWindows)
{
    HWND parent = CreateLoggingWindow(HWND_DESKTOP, WS_VISIBLE, 0, 0, 200, 100);
    HWND first = CreateLoggingWindow(parent, WS_VISIBLE, 0, 0, 50, 50, 2);
    HWND second = CreateLoggingWindow(parent, WS_VISIBLE, 60, 0, 50, 50, 3);
    // Activation and the first focus change are finished before the log is cleared, so that only
    // the move from first to second is recorded.
    WinSetActiveWindow(HWND_DESKTOP, parent);
    PmPumpMessages();
    WinSetFocus(HWND_DESKTOP, first);
    PmPumpMessages();
    log.clear();
    WinSetFocus(HWND_DESKTOP, second);
    PmPumpMessages();
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), second);
    std::vector<LoggedMessage> focus = Received(WM_SETFOCUS);
    ASSERT_EQ(focus.size(), 2u);
    // The window losing the focus hears first, with 0 in the low word of mp2; the one gaining it
    // follows with a nonzero value. The mask leaves the high word out of the check.
    EXPECT_EQ(focus[0].hwnd, first);
    EXPECT_EQ(focus[0].mp2 & 0xffff, 0u);
    EXPECT_EQ(focus[1].hwnd, second);
    EXPECT_NE(focus[1].mp2 & 0xffff, 0u);
}

// WinBeginPaint fills in the area to redraw, and the fill covers just that area. Each begin needs
// its WinEndPaint, which is why the branch returns by itself instead of going on to the default
// procedure.
MRESULT PaintingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_PAINT) {
        RECTL update;
        HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
        WinFillRect(hps, &update, CLR_RED);
        WinEndPaint(hps);
        return nullptr;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST_F(WindowTest, PaintFillsThroughThePresentationSpace)
{
    ASSERT_TRUE(WinRegisterClass(hab, "Painting", PaintingProc, CS_SIZEREDRAW, 0));
    HWND window = WinCreateWindow(HWND_DESKTOP, "Painting", "", WS_VISIBLE, 0, 0, 40, 30, 0, HWND_TOP, 1, nullptr,
                                  nullptr);
    // Grabbing makes the widget paint into a pixmap at once, so no message pump is needed.
    QImage image = pm::WidgetOf(window)->grab().toImage();
    EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::red));
    // In a 40 by 30 image this is the last pixel of both directions, so a fill that stops one
    // short at the right or bottom fails here.
    EXPECT_EQ(image.pixelColor(39, 29), QColor(Qt::red));
}

}  // namespace
