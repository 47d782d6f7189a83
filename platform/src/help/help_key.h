// F1: the help manager's handler for the frames' key filter (frame.h).
#pragma once

#include "pm/types.h"

namespace pm::help {

// F1 in window (a frame or a dialog), with the highlighted menu item or 0.
// True when a help instance is tied to the window or to a frame that owns it.
bool HandleHelpKey(HWND window, USHORT menuItem);

}  // namespace pm::help
