// What a control library needs from the window manager to add window classes
// whose windows are drawn by Qt widgets: registering a class while the
// library loads, attaching a widget to a window, the window's stored style,
// text, data and relatives, notifying the owner, mnemonics, and the bitmaps the
// library carries as resources.
//
// Unlike the pm/ headers, this one names Qt types: only a library that draws
// with Qt includes it. The application never does.
#pragma once

#include "pm/win.h"

#include <QChar>
#include <QString>

#include <string>
#include <vector>

class QImage;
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
// The widget that children of hwnd are created in (the client area of a frame,
// the widget itself otherwise); nullptr for the desktop.
QWidget* ContainerWidgetOf(HWND hwnd);

// Per-window data of a control's own, freed by the control on WM_DESTROY.
void SetControlData(HWND hwnd, void* data);
void* ControlData(HWND hwnd);

ULONG StyleOf(HWND hwnd);
void SetStyle(HWND hwnd, ULONG style);
HWND OwnerOf(HWND hwnd);
HWND ParentOf(HWND hwnd);
std::vector<HWND> ChildrenOf(HWND hwnd);  // in z-order, top first
const std::string& StoredText(HWND hwnd);

// Sends WM_CONTROL (id, code) with mp2 to the owner of hwnd, if it has one.
MRESULT NotifyOwner(HWND hwnd, USHORT code, MPARAM mp2);

// Window texts mark a mnemonic with "~" ("~Find", "C~hange"; "~~" is a
// literal tilde); Qt marks it with "&" and shows a literal "&" as "&&".
QString QtMnemonicText(const std::string& text);

// Whether character (as WM_MATCHMNEMONIC passes it) is the text's mnemonic,
// regardless of case.
bool MnemonicMatches(const std::string& text, USHORT character);

// The mnemonic character of a window text, or a null QChar when it has none.
QChar MnemonicOf(const std::string& text);

namespace res {

// The real path under which hmod's resources are registered: the executable's
// for 0, the module table's otherwise; empty when hmod is unknown.
std::string ModuleKey(HMODULE hmod);

// A bitmap resource of hmod; a null image when there is none.
QImage LoadBitmap(HMODULE hmod, ULONG id);

}  // namespace res

}  // namespace pm
