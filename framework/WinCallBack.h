// The window procedure of the application's window class, defined with
// TWindow: it finds the window object bound to the window and lets it
// dispatch the message.
#pragma once

#include "pm/win.h"

extern "C" MRESULT WinCallBack(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
