// Waiting for a window to reach the screen before a long stretch of work on
// the program's one thread, so that the user sees the window first.
#pragma once

#include "pm/types.h"

// Serves the window system, the user's input dropped as WinKeepAlive drops
// it, until the top-level window of hwnd is on the screen, then paints it at
// once. Waits at most `milliseconds`; FALSE if the window did not show by then.
BOOL WinWaitShown(HWND hwnd, ULONG milliseconds);
