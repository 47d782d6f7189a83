#include "framework/TWindow.h"

#include "framework/PMApp.h"
#include "framework/WinCallBack.h"

#include <cstdlib>

WindowObject* TWindow::creatingWindow = nullptr;
int TWindow::classRegistered = 0;

const MessageEntry<TWindow> TWindow::messageMap[] = {
    {WM_CREATE, &TWindow::OnCreate},
    {WM_CLOSE, &TWindow::OnClose},
    {WM_COMMAND, &TWindow::OnCommand},
    {WM_PAINT, &TWindow::OnPaint},
    {0, nullptr},
};

TWindow::TWindow()
    : x(20), y(10), cx(600), cy(400), hwndParent(HWND_DESKTOP), frameFlags(FCF_STANDARD)
{
    if (classRegistered == 0) {
        if (!WinRegisterClass(PMApp::hab, "MyWindow", WinCallBack, CS_SIZEREDRAW, 4)) std::exit(1);
        classRegistered = 1;
    }
    creatingWindow = this;
}

TWindow::~TWindow()
{
    classRegistered = 0;
    WinDestroyWindow(hwndFrame);
}

MRESULT TWindow::Dispatch(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    MRESULT result;
    if (DispatchFromMap(this, messageMap, hwnd, msg, mp1, mp2, result)) return result;
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

void TWindow::Create()
{
    hwndFrame = WinCreateStdWindow(HWND_DESKTOP, 0, &frameFlags, "MyWindow", "", 0, NULLHANDLE, 256, &hwndClient);
    if (hwndFrame == 0) std::exit(1);
    WinSetWindowText(hwndFrame, "");
    if (!WinSetWindowPos(hwndFrame, hwndParent, x, y, cx, cy, SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE))
        std::exit(1);
    WinSetActiveWindow(HWND_DESKTOP, hwndFrame);
}

MRESULT TWindow::OnCreate(HWND, ULONG, MPARAM, MPARAM) { return nullptr; }

MRESULT TWindow::OnClose(HWND hwnd, ULONG, MPARAM, MPARAM)
{
    // The window stays: the loop ends and the object's destructor destroys it.
    WinPostMsg(hwnd, WM_QUIT, nullptr, nullptr);
    return nullptr;
}

MRESULT TWindow::OnCommand(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

MRESULT TWindow::OnPaint(HWND hwnd, ULONG, MPARAM, MPARAM)
{
    RECTL update;
    HPS hps = WinBeginPaint(hwnd, NULLHANDLE, &update);
    WinFillRect(hps, &update, SYSCLR_WINDOW);
    WinEndPaint(hps);
    return nullptr;
}

// The window procedure of the class lives with the class it serves: WM_CREATE
// binds the window to the object being created.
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
