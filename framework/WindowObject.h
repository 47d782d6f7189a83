// The root of the window object classes: an object that owns a frame window
// and its client, and dispatches the client's messages through its class's
// message map.
#pragma once

#include "pm/win.h"

class WindowObject {
public:
    virtual MRESULT Dispatch(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) = 0;

    HWND hwndFrame = 0;
    HWND hwndClient = 0;

protected:
    WindowObject() = default;
    // Destroyed through its own type only, never through this base.
    ~WindowObject() = default;
};
