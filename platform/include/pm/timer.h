// Timers: WM_TIMER posted to a window every timeout milliseconds, with the
// timer's id in mp1, until the timer is stopped or the window destroyed.
#pragma once

#include "pm/win.h"

// Starts (or restarts) timer idTimer of hwnd; the id, or 0 on failure.
ULONG WinStartTimer(HAB hab, HWND hwnd, ULONG idTimer, ULONG dtTimeout);
BOOL WinStopTimer(HAB hab, HWND hwnd, ULONG idTimer);
