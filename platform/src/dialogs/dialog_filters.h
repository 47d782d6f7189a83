// How Qt's events reach the dialog manager besides the messages of the
// window manager.
#pragma once

#include "pm/types.h"

namespace pm {

// Keys that a focused control would use for Qt's own purposes (Tab and the
// arrows move Qt's focus chain, Alt+letter triggers Qt's mnemonic shortcuts)
// go to the dialog's WM_CHAR first. Installed once for the application.
void WatchDialogKeys();

// Paint events of the dialog and of its static controls are offered to the
// dialog procedure as WM_PAINT.
void WatchDialogPainting(HWND hwndDlg);

}  // namespace pm
