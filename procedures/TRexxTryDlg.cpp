#include "procedures/TRexxTryDlg.h"

#include "framework/Help.h"
#include "procedures/RexxTry.h"
#include "resources/ids.h"

const MessageEntry<TRexxTryDlg> TRexxTryDlg::messageMap[] = {
    {WM_COMMAND, &TRexxTryDlg::OnCommand},
    {WM_INITDLG, &TRexxTryDlg::OnInitDlg},
    {0, nullptr},
};

TRexxTryDlg::TRexxTryDlg(HWND hwndParent, HWND hwndOwner, HMODULE resourceModule, ULONG dialogId, PCSZ dialogName)
    : DialogObject(hwndParent, hwndOwner, resourceModule, dialogId, dialogName)
{
    currentDialog = this;
}

TRexxTryDlg::~TRexxTryDlg()
{
    currentDialog = nullptr;
}

MRESULT TRexxTryDlg::Dispatch(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    MRESULT result;
    if (DispatchFromMap(this, messageMap, hwnd, msg, mp1, mp2, result)) return result;
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

ULONG TRexxTryDlg::RunModal()
{
    return LoadAndRunDialog();
}

MRESULT TRexxTryDlg::OnInitDlg(HWND hwnd, ULONG, MPARAM, MPARAM)
{
    // The field holds no more than the statement buffer takes (135
    // characters), so nothing typed is silently left out of the run.
    WinSendDlgItemMsg(hwnd, REXXTRY_STATEMENT, EM_SETTEXTLIMIT, MPFROMSHORT(135), nullptr);
    CentreOnScreen(hwnd);
    return MRFROMLONG(FALSE);
}

MRESULT TRexxTryDlg::OnCommand(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (SHORT1FROMMP(mp1)) {
    case BTN_RUN:
    case DID_OK:
        RunRexxTry(hwnd);
        return nullptr;
    case BTN_HELP:
        ShowDialogHelp(HELP_REXXTRY_DIALOG);
        return nullptr;
    default:
        // Esc, Close and the close box end the dialog, or first the
        // statement that is running.
        if (RexxTryRunning()) {
            StopRexxTry();
            return nullptr;
        }
        return WinDefDlgProc(hwnd, msg, mp1, mp2);
    }
}
