// Window manager internals shared by the controls, dialogs and frames of the
// platform layer. Nothing above the platform layer includes this header; what
// a control library may use of it is declared in pmkit/controlkit.h.
//
// Every window is an entry in one table, keyed by its 32-bit handle. A window
// that shows something is backed by a Qt widget; the window manager keeps the
// widget's geometry in step with the window's rectangle (PM coordinates: origin
// at the lower left of the parent) and turns the widget's focus, resize and
// paint events into messages.
#pragma once

#include "pm/win.h"
#include "pmkit/controlkit.h"

#include <string>
#include <vector>

class QWidget;

namespace pm {

QWidget* WidgetOf(HWND hwnd);
// The window a widget belongs to, or 0.
HWND WindowOfWidget(const QWidget* widget);

USHORT IdOf(HWND hwnd);
std::string ClassNameOf(HWND hwnd);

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
