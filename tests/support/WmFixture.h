// A thread connected to the window system for a test, and a window class
// whose procedure logs the messages it gets.
#pragma once

#include "pm/win.h"

#include <gtest/gtest.h>

#include <vector>

struct LoggedMessage {
    HWND hwnd;
    ULONG msg;
    ULONG mp1;
    ULONG mp2;
};

class WmFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Creates a window of the logging class.
    HWND CreateLoggingWindow(HWND parent, ULONG style, LONG x, LONG y, LONG cx, LONG cy, ULONG id = 1,
                             HWND owner = 0);
    // Messages of one kind the logging windows received, in order.
    std::vector<LoggedMessage> Received(ULONG msg) const;

    HAB hab = 0;
    HMQ hmq = 0;

public:
    static std::vector<LoggedMessage> log;
    static MRESULT LoggingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
    static constexpr const char* kLoggingClass = "TestLogging";
};
