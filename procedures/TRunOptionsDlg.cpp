/*
 * Runs the modal dialog over the shared run settings exitShell, startAsPM and runArguments.
 * Messages reach Dispatch, which tries messageMap first and leaves the rest to WinDefDlgProc.
 * OnInitDlg copies the shared values into the controls, and only Run or OK copies them back,
 * through TakeOptions. After RunModal returns, the caller asks RunChosen how the dialog ended. The
 * constructor and destructor set and clear currentDialog.
 */
#include "procedures/TRunOptionsDlg.h"

#include "framework/Help.h"
#include "resources/ids.h"
#include "state/EditorState.h"

const MessageEntry<TRunOptionsDlg> TRunOptionsDlg::messageMap[] = {
    {WM_COMMAND, &TRunOptionsDlg::OnCommand},
    {WM_INITDLG, &TRunOptionsDlg::OnInitDlg},
    {0, nullptr},
};

TRunOptionsDlg::TRunOptionsDlg(HWND hwndParent, HWND hwndOwner, HMODULE resourceModule, ULONG dialogId,
                               PCSZ dialogName)
    : DialogObject(hwndParent, hwndOwner, resourceModule, dialogId, dialogName)
{
    currentDialog = this;
}

TRunOptionsDlg::~TRunOptionsDlg()
{
    currentDialog = nullptr;
}

MRESULT TRunOptionsDlg::Dispatch(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    MRESULT result;
    if (DispatchFromMap(this, messageMap, hwnd, msg, mp1, mp2, result)) return result;
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

ULONG TRunOptionsDlg::RunModal()
{
    return LoadAndRunDialog();
}

MRESULT TRunOptionsDlg::OnInitDlg(HWND hwnd, ULONG, MPARAM, MPARAM)
{
    // The field holds no more than runArguments can take, so what the user
    // sees is what the procedure gets.
    WinSendDlgItemMsg(hwnd, RUN_ARGUMENTS, EM_SETTEXTLIMIT, MPFROMSHORT(sizeof runArguments - 1), nullptr);
    CentreOnScreen(hwnd);
    WinSendDlgItemMsg(hwnd, exitShell ? RUN_EXIT_SHELL : RUN_CONTINUE_SHELL, BM_SETCHECK, MPFROMSHORT(1), nullptr);
    WinSendDlgItemMsg(hwnd, RUN_START_AS_PM, BM_SETCHECK, MPFROMSHORT(startAsPM ? 1 : 0), nullptr);
    WinSetDlgItemText(hwnd, RUN_ARGUMENTS, runArguments);
    // FALSE tells PM that the focus was not moved here, so it goes to the dialog's default
    // control.
    return MRFROMLONG(FALSE);
}

static bool IsChecked(HWND hwnd, USHORT id)
{
    return SHORT1FROMMR(WinSendDlgItemMsg(hwnd, id, BM_QUERYCHECK, nullptr, nullptr)) == 1;
}

void TRunOptionsDlg::TakeOptions(HWND hwnd)
{
    startAsPM = IsChecked(hwnd, RUN_START_AS_PM) ? 1 : 0;
    // Two separate tests: with neither button checked, exitShell keeps its earlier value.
    if (IsChecked(hwnd, RUN_EXIT_SHELL)) exitShell = 1;
    if (IsChecked(hwnd, RUN_CONTINUE_SHELL)) exitShell = 0;
    WinQueryDlgItemText(hwnd, RUN_ARGUMENTS, sizeof runArguments, runArguments);
}

MRESULT TRunOptionsDlg::OnCommand(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (SHORT1FROMMP(mp1)) {
    case BTN_RUN:
    case DID_OK:
        // The options and runChosen are set before the dismissal, so the caller finds both ready.
        TakeOptions(hwnd);
        runChosen = true;
        WinDismissDlg(hwnd, DID_OK);
        return nullptr;
    case DID_CANCEL:
        // The options stay as they were; the caller forgets the arguments.
        WinDismissDlg(hwnd, DID_CANCEL);
        return nullptr;
    case BTN_HELP:
        ShowDialogHelp(HELP_RUN);
        return nullptr;
    default:
        // The default handling of WM_COMMAND dismisses the dialog, so a button that must keep it
        // open needs a case that returns earlier, as BTN_HELP does.
        return WinDefDlgProc(hwnd, msg, mp1, mp2);
    }
}
