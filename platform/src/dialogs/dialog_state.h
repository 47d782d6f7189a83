// What the dialog manager keeps for each dialog window besides the window
// itself: the frame procedure that the dialog procedure subclassed, and the
// dismissal state that ends the modal loop.
//
// A state is shared: the modal loop holds it while the dialog procedure may
// destroy the window, so the flag the loop watches outlives the window.
#pragma once

#include "pm/win.h"

#include <memory>

namespace pm {

struct DialogState {
    PFNWP frameProc = nullptr;  // the frame's own procedure, for WinDefDlgProc
    ULONG result = DID_ERROR;   // the value given to WinDismissDlg
    bool dismissed = false;     // the flag the modal loop checks after every dispatch
    bool destroyed = false;
};

std::shared_ptr<DialogState> AddDialogState(HWND hwndDlg);
std::shared_ptr<DialogState> FindDialogState(HWND hwndDlg);
void RemoveDialogState(HWND hwndDlg);

// The dialog a window belongs to: the window itself when it is a dialog, else
// its nearest dialog ancestor; 0 when there is none.
HWND DialogOfWindow(HWND hwnd);

}  // namespace pm
