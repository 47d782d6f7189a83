// A window object whose client is filled by a multi-line edit control that
// follows the client's size and takes the focus.
#pragma once

#include "framework/TWindow.h"

class TEditWindow : public TWindow {
public:
    TEditWindow() = default;
    ~TEditWindow() = default;

    MRESULT Dispatch(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) override;

    MRESULT OnCreate(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
    MRESULT OnSize(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
    MRESULT OnSetFocus(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
    MRESULT OnFocusEdit(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
    MRESULT OnControl(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

    HWND hwndEdit = 0;

    static constexpr ULONG WM_FOCUSEDIT = WM_USER + 100;

private:
    static const MessageEntry<TEditWindow> messageMap[];
};
