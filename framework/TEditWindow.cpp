/*
 * Fills a window with an edit control and keeps the two together. OnCreate makes the control and
 * stores it in hwndEdit, which the size and focus handlers then use.
 */
#include "framework/TEditWindow.h"

#include "pm/mle.h"

// The TWindow handlers are listed again because a message missing here goes straight to the
// default processing, not to the base class's map.
const MessageEntry<TEditWindow> TEditWindow::messageMap[] = {
    {WM_CREATE, &TEditWindow::OnCreate},
    {WM_CLOSE, &TWindow::OnClose},
    {WM_COMMAND, &TWindow::OnCommand},
    {WM_PAINT, &TWindow::OnPaint},
    {WM_SIZE, &TEditWindow::OnSize},
    {WM_SETFOCUS, &TEditWindow::OnSetFocus},
    {WM_FOCUSEDIT, &TEditWindow::OnFocusEdit},
    {WM_CONTROL, &TEditWindow::OnControl},
    {0, nullptr},
};

MRESULT TEditWindow::Dispatch(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    MRESULT result;
    if (DispatchFromMap(this, messageMap, hwnd, msg, mp1, mp2, result)) return result;
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

MRESULT TEditWindow::OnCreate(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    TWindow::OnCreate(hwnd, msg, mp1, mp2);
    RECTL rect;
    WinQueryWindowRect(hwnd, &rect);
    // The window's own rectangle starts at 0, 0, so its right and top edges serve as width and
    // height.
    hwndEdit = WinCreateWindow(hwnd, WC_MLE, nullptr, WS_VISIBLE | MLS_HSCROLL | MLS_VSCROLL, rect.xLeft,
                               rect.yBottom, rect.xRight, rect.yTop, hwnd, HWND_TOP, 257, nullptr, nullptr);
    if (hwndEdit == 0) {
        WinAlarm(HWND_DESKTOP, WA_ERROR);
        WinMessageBox(HWND_DESKTOP, hwnd, "Edit Window not initialized", "Error", 100,
                      MB_OK | MB_ICONHAND | MB_MOVEABLE);
    }
    return nullptr;
}

MRESULT TEditWindow::OnSize(HWND, ULONG, MPARAM, MPARAM mp2)
{
    // The new width and height come in the low and high halves of mp2. SWP_SIZE alone leaves
    // position and stacking order as they are.
    WinSetWindowPos(hwndEdit, HWND_TOP, 0, 0, SHORT1FROMMP(mp2), SHORT2FROMMP(mp2), SWP_SIZE);
    return nullptr;
}

MRESULT TEditWindow::OnSetFocus(HWND hwnd, ULONG, MPARAM, MPARAM mp2)
{
    // A nonzero value means the focus is arriving. It is passed on by a posted message, because
    // the focus change still under way must finish before WinSetFocus starts another.
    if (SHORT1FROMMP(mp2)) WinPostMsg(hwnd, WM_FOCUSEDIT, nullptr, nullptr);
    return nullptr;
}

MRESULT TEditWindow::OnFocusEdit(HWND, ULONG, MPARAM, MPARAM)
{
    WinSetFocus(HWND_DESKTOP, hwndEdit);
    return nullptr;
}

MRESULT TEditWindow::OnControl(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (SHORT2FROMMP(mp1) == MLN_SEARCHPAUSE) return nullptr;
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}
