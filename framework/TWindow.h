// A window object with a standard frame window: placement, class
// registration, creation, and the handlers every window class shares.
#pragma once

#include "framework/MessageMap.h"
#include "framework/WindowObject.h"

class TWindow : public WindowObject {
public:
    TWindow();
    ~TWindow();

    MRESULT Dispatch(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) override;

    // Creates, positions, shows and activates the frame window.
    void Create();

    MRESULT OnCreate(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
    MRESULT OnClose(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
    MRESULT OnCommand(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
    MRESULT OnPaint(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

    SHORT x;
    SHORT y;
    SHORT cx;
    SHORT cy;
    HWND hwndParent;
    ULONG frameFlags;

    // The object whose window is being created: WM_CREATE binds it.
    static WindowObject* creatingWindow;
    static int classRegistered;

private:
    static const MessageEntry<TWindow> messageMap[];
};
