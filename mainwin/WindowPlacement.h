// Whether a stored window placement still gives a window the user can use:
// big enough to hold its menu bar and some text, no bigger than the desktop,
// and with its title bar on a screen, where the user can take hold of it.
// A placement saved on a larger screen, or damaged in the settings file,
// would otherwise put the window out of reach for good, since the placement
// is saved again only from a window that could be shown.
#pragma once

#include "pm/win.h"

struct DesktopLimits {
    static constexpr ULONG kMaxScreens = 8;
    LONG minWidth = 0;        // the menu bar on one line
    LONG minHeight = 0;       // the menu bar and a few lines of text
    LONG titleBarHeight = 0;  // the window manager's bar above the frame
    ULONG screenCount = 0;
    RECTL workAreas[kMaxScreens] = {};  // desktop coordinates, primary screen first
};

// The limits of the desktop as it is now, for a frame with menu resource menuId.
DesktopLimits QueryDesktopLimits(ULONG menuId);

// Whether a frame with its lower-left corner at (x, y) and the size cx by cy,
// in desktop coordinates, is usable within limits.
bool PlacementUsable(LONG x, LONG y, LONG cx, LONG cy, const DesktopLimits& limits);
