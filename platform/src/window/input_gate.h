// Input the user must not get through to a window: while a modal window it
// owns is open, and to every window of the program while the program is busy
// on its one thread. The windows stay as they look; only the user's keys,
// clicks, wheel turns and close requests are dropped, while painting, resizing
// and the window manager's pings go on.
#pragma once

#include "pm/win.h"

namespace pm {

// Holds the input of top-level window topLevel back until ReleaseInput. A
// click on it, or its activation, brings up modal instead. WinIsWindowEnabled
// reports topLevel as disabled meanwhile.
void HoldInput(HWND topLevel, HWND modal);
void ReleaseInput(HWND topLevel);

// While busy, no window of the program takes input.
void SetInputBusy(bool busy);

}  // namespace pm
