#include "procedures/TRexxTryDlg.h"

#include "framework/Help.h"
#include "procedures/RexxTry.h"
#include "procedures/StatementHistory.h"
#include "resources/ids.h"

#include <string>

const MessageEntry<TRexxTryDlg> TRexxTryDlg::messageMap[] = {
    {WM_COMMAND, &TRexxTryDlg::OnCommand},
    {WM_INITDLG, &TRexxTryDlg::OnInitDlg},
    {WM_CHAR, &TRexxTryDlg::OnChar},
    {0, nullptr},
};

TRexxTryDlg::TRexxTryDlg(HWND hwndParent, HWND hwndOwner, HMODULE resourceModule, ULONG dialogId, PCSZ dialogName,
                         StatementHistory& history)
    : DialogObject(hwndParent, hwndOwner, resourceModule, dialogId, dialogName), history(history)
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
        Run(hwnd);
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

// The field keeps the statement after it ran; the history takes it before the
// run, so that a statement stopped by the user can be recalled too.
void TRexxTryDlg::Run(HWND hwnd)
{
    if (RexxTryRunning()) return;
    char statement[kRexxTryStatementSize] = {};
    WinQueryDlgItemText(hwnd, REXXTRY_STATEMENT, sizeof statement, statement);
    history.Add(statement);
    RunRexxTry(hwnd);
}

// Up and Down reach the dialog from the statement field, which has no use
// for them.
MRESULT TRexxTryDlg::OnChar(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    const USHORT flags = SHORT1FROMMP(mp1);
    const bool plainKey = (flags & KC_VIRTUALKEY) && !(flags & (KC_KEYUP | KC_ALT | KC_CTRL | KC_SHIFT));
    const bool inField = WinQueryFocus(HWND_DESKTOP) == WinWindowFromID(hwnd, REXXTRY_STATEMENT);
    if (plainKey && inField && Recall(hwnd, SHORT2FROMMP(mp2))) return MRFROMLONG(TRUE);
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

bool TRexxTryDlg::Recall(HWND hwnd, USHORT virtualKey)
{
    if (virtualKey != VK_UP && virtualKey != VK_DOWN) return false;
    char shown[kRexxTryStatementSize] = {};
    WinQueryDlgItemText(hwnd, REXXTRY_STATEMENT, sizeof shown, shown);
    std::string recalled;
    const bool found = virtualKey == VK_UP ? history.Older(shown, recalled) : history.Newer(recalled);
    if (found) WinSetDlgItemText(hwnd, REXXTRY_STATEMENT, recalled.c_str());
    return true;
}
