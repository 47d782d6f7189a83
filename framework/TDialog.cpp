/*
 * Shows a dialog that needs nothing but closing. The constructor publishes the object in
 * currentDialog, RunModal blocks in WinDlgBox, and the messages come back through DlgCallBack to
 * Dispatch, which tries messageMap before the default processing.
 */
#include "framework/TDialog.h"

#include "framework/MessageBoxes.h"

const MessageEntry<TDialog> TDialog::messageMap[] = {
    {WM_COMMAND, &TDialog::OnCommand},
    {WM_INITDLG, &TDialog::OnInitDlg},
    {0, nullptr},
};

TDialog::TDialog(HWND hwndParent, HWND hwndOwner, HMODULE resourceModule, ULONG dialogId, PCSZ dialogName)
    : DialogObject(hwndParent, hwndOwner, resourceModule, dialogId, dialogName)
{
    currentDialog = this;
}

TDialog::~TDialog()
{
    currentDialog = nullptr;
}

MRESULT TDialog::Dispatch(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    MRESULT result;
    if (DispatchFromMap(this, messageMap, hwnd, msg, mp1, mp2, result)) return result;
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

ULONG TDialog::RunModal()
{
    if (WinDlgBox(hwndParent, hwndOwner, DlgCallBack, resourceModule, dialogId, nullptr) == DID_ERROR) {
        // The text is fixed here, so this report does not depend on the message table.
        ShowMessageBox(hwndOwner, "Couldn't display dialog box", "Error", MB_OK | MB_INFORMATION | MB_MOVEABLE, 1);
        return 0;
    }
    return 1;
}

MRESULT TDialog::OnCommand(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (SHORT1FROMMP(mp1) == DID_OK) {
        WinDismissDlg(hwnd, DID_OK);
        return nullptr;
    }
    // Any other command, Cancel included, gets the default processing, which dismisses the dialog.
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

MRESULT TDialog::OnInitDlg(HWND hwnd, ULONG, MPARAM, MPARAM)
{
    CentreOnScreen(hwnd);
    return MRFROMLONG(FALSE);
}
