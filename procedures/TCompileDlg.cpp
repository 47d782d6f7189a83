/*
 * Shows a summary and a list of errors, and turns the caret's place in that list into a jump to a
 * line of the document. SetContents must run before RunModal, because OnInitDlg fills the controls
 * from the stored members. On Ok, OnCommand asks TargetAtCaret for the line to go to.
 */
#include "procedures/TCompileDlg.h"

#include "editing/GoToLine.h"
#include "framework/Help.h"
#include "resources/ids.h"

#include "pm/mle.h"

const MessageEntry<TCompileDlg> TCompileDlg::messageMap[] = {
    {WM_COMMAND, &TCompileDlg::OnCommand},
    {WM_INITDLG, &TCompileDlg::OnInitDlg},
    {0, nullptr},
};

TCompileDlg::TCompileDlg(HWND hwndParent, HWND hwndOwner, HMODULE resourceModule, ULONG dialogId, PCSZ dialogName)
    : DialogObject(hwndParent, hwndOwner, resourceModule, dialogId, dialogName)
{
    // While this is set, ShowPendingRunReport holds back a run report that arrives.
    currentDialog = this;
}

TCompileDlg::~TCompileDlg()
{
    currentDialog = nullptr;
}

void TCompileDlg::SetContents(std::string newTitle, std::string newSummary, std::vector<std::string> newLines,
                              std::vector<ULONG> newTargets, USHORT newHelpPanel)
{
    title = std::move(newTitle);
    summary = std::move(newSummary);
    lines = std::move(newLines);
    targets = std::move(newTargets);
    helpPanel = newHelpPanel;
}

MRESULT TCompileDlg::Dispatch(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    MRESULT result;
    if (DispatchFromMap(this, messageMap, hwnd, msg, mp1, mp2, result)) return result;
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

ULONG TCompileDlg::RunModal()
{
    return LoadAndRunDialog();
}

MRESULT TCompileDlg::OnInitDlg(HWND hwnd, ULONG, MPARAM, MPARAM)
{
    CentreOnScreen(hwnd);
    WinSetWindowText(hwnd, title.c_str());
    WinSetDlgItemText(hwnd, COMPILE_SUMMARY, summary.c_str());
    std::string text;
    // TargetAtCaret uses the list's line number as an index into targets, so each entry has to
    // take exactly one line.
    for (const std::string& line : lines) {
        if (!text.empty()) text += '\n';
        text += line;
    }
    const HWND list = WinWindowFromID(hwnd, COMPILE_ERRORS);
    WinSetWindowText(list, text.c_str());
    WinSendMsg(list, MLM_SETSEL, MPFROMLONG(0), MPFROMLONG(0));
    // Ok has the focus, so Enter goes to the first error at once; the list
    // takes Enter as a key of its own.
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(hwnd, DID_OK));
    // TRUE tells the system that the focus was set here; with FALSE it would choose the control
    // itself.
    return MRFROMLONG(TRUE);
}

ULONG TCompileDlg::TargetAtCaret(HWND hwnd) const
{
    const HWND list = WinWindowFromID(hwnd, COMPILE_ERRORS);
    // Position -1 asks for the line that holds the cursor.
    const LONG line = static_cast<LONG>(LONGFROMMR(WinSendMsg(list, MLM_LINEFROMCHAR, MPFROMLONG(static_cast<ULONG>(-1)), nullptr)));
    if (line < 0 || static_cast<std::size_t>(line) >= targets.size()) return 0;
    return targets[static_cast<std::size_t>(line)];
}

MRESULT TCompileDlg::OnCommand(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (SHORT1FROMMP(mp1)) {
    case DID_OK: {
        // Read while the list still exists; the jump itself waits until the dialog has been
        // dismissed.
        const ULONG target = TargetAtCaret(hwnd);
        WinDismissDlg(hwnd, DID_OK);
        if (target != 0) ShowDocumentLine(target, true);
        return nullptr;
    }
    case BTN_HELP:
        ShowDialogHelp(helpPanel);
        return nullptr;
    default:
        return WinDefDlgProc(hwnd, msg, mp1, mp2);
    }
}
