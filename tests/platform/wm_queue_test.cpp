// The message queue and loop: order of posted and sent messages, WM_QUIT,
// nested loops, and filters.
#include "WmFixture.h"

#include "pm/testhooks.h"

#include <QCoreApplication>
#include <QTimer>

namespace {

class QueueTest : public WmFixture {};

TEST_F(QueueTest, PostedMessagesArriveInOrderAfterSentOnes)
{
    HWND window = CreateLoggingWindow(HWND_DESKTOP, 0, 0, 0, 10, 10);
    log.clear();
    WinPostMsg(window, WM_USER + 1, MPFROMLONG(1), nullptr);
    WinPostMsg(window, WM_USER + 2, MPFROMLONG(2), nullptr);
    WinSendMsg(window, WM_USER + 3, nullptr, nullptr);
    ASSERT_EQ(log.size(), 1u);  // sending calls the procedure at once; posting waits
    EXPECT_EQ(log[0].msg, WM_USER + 3);

    QMSG message;
    ASSERT_TRUE(WinGetMsg(hab, &message, 0, 0, 0));
    EXPECT_EQ(message.msg, WM_USER + 1);
    WinDispatchMsg(hab, &message);
    ASSERT_TRUE(WinGetMsg(hab, &message, 0, 0, 0));
    EXPECT_EQ(message.msg, WM_USER + 2);
    EXPECT_EQ(LONGFROMMP(message.mp1), 2u);
    WinDispatchMsg(hab, &message);
    ASSERT_EQ(log.size(), 3u);
    EXPECT_EQ(log[1].msg, WM_USER + 1);
}

TEST_F(QueueTest, QuitEndsTheLoopAndKeepsItsParameters)
{
    WinPostMsg(0, WM_QUIT, MPFROMLONG(7), nullptr);
    QMSG message;
    EXPECT_FALSE(WinGetMsg(hab, &message, 0, 0, 0));
    EXPECT_EQ(message.msg, WM_QUIT);
    EXPECT_EQ(LONGFROMMP(message.mp1), 7u);
}

TEST_F(QueueTest, LoopWaitsInQtUntilAQtEventPostsAMessage)
{
    HWND window = CreateLoggingWindow(HWND_DESKTOP, 0, 0, 0, 10, 10);
    // Nothing is queued: WinGetMsg must sleep in Qt's dispatcher and wake up
    // when the timer (a Qt event) posts.
    QTimer::singleShot(20, [window] { WinPostMsg(window, WM_USER + 9, nullptr, nullptr); });
    QMSG message;
    ASSERT_TRUE(WinGetMsg(hab, &message, 0, 0, 0));
    EXPECT_EQ(message.msg, WM_USER + 9);
}

TEST_F(QueueTest, FilterTakesMatchingMessagesFirst)
{
    HWND first = CreateLoggingWindow(HWND_DESKTOP, 0, 0, 0, 10, 10, 1);
    HWND second = CreateLoggingWindow(HWND_DESKTOP, 0, 0, 0, 10, 10, 2);
    WinPostMsg(first, WM_USER + 1, nullptr, nullptr);
    WinPostMsg(second, WM_USER + 2, nullptr, nullptr);
    QMSG message;
    ASSERT_TRUE(WinGetMsg(hab, &message, second, 0, 0));
    EXPECT_EQ(message.hwnd, second);
    ASSERT_TRUE(WinPeekMsg(hab, &message, 0, WM_USER + 1, WM_USER + 1, PM_NOREMOVE));
    EXPECT_EQ(message.hwnd, first);
    ASSERT_TRUE(WinPeekMsg(hab, &message, 0, 0, 0, PM_REMOVE));
    EXPECT_FALSE(WinPeekMsg(hab, &message, 0, 0, 0, PM_REMOVE));
}

TEST_F(QueueTest, PostingToAnUnknownWindowFails)
{
    EXPECT_FALSE(WinPostMsg(0x12345678, WM_USER, nullptr, nullptr));
    EXPECT_EQ(WinSendMsg(0x12345678, WM_USER, nullptr, nullptr), nullptr);
}

TEST_F(QueueTest, OnlyOneAnchorBlockAndQueuePerThread)
{
    EXPECT_EQ(WinInitialize(0), 0u);
    EXPECT_EQ(WinCreateMsgQueue(hab, 0), 0u);
    EXPECT_EQ(WinCreateMsgQueue(hab + 1, 0), 0u);
}

// A message box runs a nested loop; a WM_QUIT posted while it is open ends the
// nested loop and is left for the outer one, as the window system does.
TEST_F(QueueTest, QuitInsideANestedLoopReachesTheOuterLoop)
{
    struct Context {
        bool posted = false;
    } context;
    PmSetModalHook(
        [](HWND, void* data) {
            auto* context = static_cast<Context*>(data);
            if (!context->posted) {
                context->posted = true;
                WinPostMsg(0, WM_QUIT, nullptr, nullptr);
            }
        },
        &context);
    WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "text", "title", 1, MB_OK);
    PmSetModalHook(nullptr, nullptr);
    QMSG message;
    EXPECT_FALSE(WinPeekMsg(hab, &message, 0, 0, 0, PM_NOREMOVE) && message.msg != WM_QUIT);
    EXPECT_FALSE(WinGetMsg(hab, &message, 0, 0, 0));
    EXPECT_EQ(message.msg, WM_QUIT);
}

}  // namespace
