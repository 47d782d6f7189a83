/*
 * Connects the thread to the window system around each test and logs each message a window of the
 * logging class gets before passing it on for default handling, in one static log that Received
 * filters by message.
 */
#include "WmFixture.h"

std::vector<LoggedMessage> WmFixture::log;

MRESULT WmFixture::LoggingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    log.push_back({hwnd, msg, LONGFROMMP(mp1), LONGFROMMP(mp2)});
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

void WmFixture::SetUp()
{
    // The log is static and outlives the fixture object, so an earlier test's messages would still
    // be in it.
    log.clear();
    hab = WinInitialize(0);
    ASSERT_NE(hab, 0u);
    hmq = WinCreateMsgQueue(hab, 0);
    ASSERT_NE(hmq, 0u);
    ASSERT_TRUE(WinRegisterClass(hab, kLoggingClass, LoggingProc, 0, 8));
}

void WmFixture::TearDown()
{
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
}

HWND WmFixture::CreateLoggingWindow(HWND parent, ULONG style, LONG x, LONG y, LONG cx, LONG cy, ULONG id, HWND owner)
{
    return WinCreateWindow(parent, kLoggingClass, "", style, x, y, cx, cy, owner, HWND_TOP, id, nullptr, nullptr);
}

std::vector<LoggedMessage> WmFixture::Received(ULONG msg) const
{
    std::vector<LoggedMessage> result;
    for (const LoggedMessage& entry : log)
        if (entry.msg == msg) result.push_back(entry);
    return result;
}
