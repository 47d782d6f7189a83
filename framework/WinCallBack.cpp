#include "framework/WinCallBack.h"

#include "framework/TWindow.h"

extern "C" __attribute__((visibility("default"))) MRESULT WinCallBack(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    // The window word holds the object pointer, so it is pointer-sized.
    auto* object = static_cast<WindowObject*>(WinQueryWindowPtr(hwnd, QWL_USER));
    if (object) return object->Dispatch(hwnd, msg, mp1, mp2);
    if (msg == WM_CREATE) {
        object = TWindow::creatingWindow;
        WinSetWindowPtr(hwnd, QWL_USER, object);
        return object->Dispatch(hwnd, msg, mp1, mp2);
    }
    // Messages that arrive before WM_CREATE never reach an object.
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}
