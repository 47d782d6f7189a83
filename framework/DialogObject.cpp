/*
 * Runs modal dialogs for the concrete dialog classes and routes their messages. A derived
 * constructor sets currentDialog, one of the two run methods brings up the window, and DlgCallBack
 * forwards its messages to that object's Dispatch until the destructor clears the pointer.
 */
#include "framework/DialogObject.h"

#include "framework/MessageBoxes.h"
#include "resources/ids.h"

DialogObject* currentDialog = nullptr;

// Stores the arguments only; setting currentDialog is left to the derived constructors.
DialogObject::DialogObject(HWND hwndParent, HWND hwndOwner, HMODULE resourceModule, ULONG dialogId,
                           PCSZ dialogName)
    : hwndParent(hwndParent), hwndOwner(hwndOwner), resourceModule(resourceModule), dialogId(dialogId),
      dialogName(dialogName)
{
}

ULONG DialogObject::RunDialogBox()
{
    if (WinDlgBox(hwndParent, hwndOwner, DlgCallBack, resourceModule, dialogId, nullptr) == DID_ERROR) {
        ShowTableMessage(hwndOwner, MSG_DIALOG_FAILED);
        return 0;
    }
    return 1;
}

ULONG DialogObject::LoadAndRunDialog()
{
    HWND dialog = WinLoadDlg(hwndParent, hwndOwner, DlgCallBack, resourceModule, dialogId, nullptr);
    if (dialog == 0) {
        ShowTableMessage(hwndOwner, MSG_DIALOG_FAILED);
        return 0;
    }
    WinProcessDlg(dialog);
    // Dismissing a dialog just hides it and ends WinProcessDlg, so a dialog loaded separately has
    // to be destroyed here.
    WinDestroyWindow(dialog);
    return 1;
}

extern "C" __attribute__((visibility("default"))) MRESULT DlgCallBack(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (currentDialog) return currentDialog->Dispatch(hwnd, msg, mp1, mp2);
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

void CentreOnScreen(HWND hwnd)
{
    RECTL rect;
    WinQueryWindowRect(hwnd, &rect);
    LONG width = rect.xRight - rect.xLeft;
    LONG height = rect.yTop - rect.yBottom;
    // A dialog 200 wide on a screen 640 wide gets x = 220; one 800 wide gets -80.
    LONG x = (WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN) - width) / 2;
    LONG y = (WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - height) / 2;
    WinSetWindowPos(hwnd, 0, x, y, width, height, SWP_MOVE);
}
