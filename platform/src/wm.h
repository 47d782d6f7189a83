// Window manager internals shared by the controls, dialogs and frames of the
// platform layer. Nothing above the platform layer includes this header.
//
// Every window is an entry in one table, keyed by its 32-bit handle. A window
// that shows something is backed by a Qt widget; the window manager keeps the
// widget's geometry in step with the window's rectangle (PM coordinates: origin
// at the lower left of the parent) and turns the widget's focus, resize and
// paint events into messages.
#pragma once

#include "pm/win.h"

#include <string>
#include <vector>

class QWidget;

namespace pm {

// Registers a window class implemented inside the platform layer or a control
// library (predefined atoms such as WC_MLE, or names such as "BorBtn"). Unlike
// WinRegisterClass it needs no anchor block, so a library can register its
// classes while it is being loaded.
BOOL RegisterSystemClass(PCSZ className, PFNWP proc, ULONG classStyle, ULONG cbWindowData);

// Attaches the widget that shows hwnd. The window manager places it from the
// window's rectangle, shows, hides, enables and destroys it with the window,
// and sends WM_SETFOCUS when it gains or loses the focus.
void AttachWidget(HWND hwnd, QWidget* widget);
QWidget* WidgetOf(HWND hwnd);
// The widget that children of hwnd are created in (the client area of a frame,
// the widget itself otherwise); nullptr for the desktop.
QWidget* ContainerWidgetOf(HWND hwnd);
// The window a widget belongs to, or 0.
HWND WindowOfWidget(const QWidget* widget);

// Per-window data of a control's own, freed by the control on WM_DESTROY.
void SetControlData(HWND hwnd, void* data);
void* ControlData(HWND hwnd);

ULONG StyleOf(HWND hwnd);
void SetStyle(HWND hwnd, ULONG style);
USHORT IdOf(HWND hwnd);
HWND OwnerOf(HWND hwnd);
HWND ParentOf(HWND hwnd);
std::string ClassNameOf(HWND hwnd);
std::vector<HWND> ChildrenOf(HWND hwnd);  // in z-order, top first
const std::string& StoredText(HWND hwnd);

// Sends WM_CONTROL (id, code) with mp2 to the owner of hwnd, if it has one.
MRESULT NotifyOwner(HWND hwnd, USHORT code, MPARAM mp2);

// The current anchor block of the thread, 0 before WinInitialize.
HAB CurrentHab();

// Makes sure a QApplication exists; message boxes may be shown before
// WinInitialize (a start-up failure) and need one.
void EnsureApplication();

// Runs a modal loop until *done becomes true. The owner's top-level window is
// disabled meanwhile and enabled again on every exit; the test hook is called
// once the owner is disabled (callers do not call it themselves); WM_QUIT
// seen inside the loop ends it and is posted again for the outer loop.
void RunModalLoop(HWND hwndModal, HWND hwndOwner, const bool& done);

// Calls the test hook, if any, for a modal window that has just been shown.
// RunModalLoop calls it; a modal window with a loop of its own calls it.
void CallModalHook(HWND hwndModal);

// The screen size in pixels.
LONG ScreenWidth();
LONG ScreenHeight();

}  // namespace pm
