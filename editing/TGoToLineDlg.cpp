/*
 * Asks the user for a line number and hands it to the caller. RunModal shows the dialog, OnInitDlg
 * offers the caret's line, and OnCommand passes Ok to TakeLine, which checks the text with
 * ParseLineNumber. A valid number is stored in chosenLine before the dialog closes, so the caller
 * reads ChosenLine once RunModal has returned.
 */
#include "editing/TGoToLineDlg.h"

#include "framework/Help.h"
#include "framework/MessageBoxes.h"
#include "resources/ids.h"
#include "state/EditorState.h"

#include "pm/mle.h"

#include <climits>
#include <cstdio>

namespace {

// Room for any line number, with blanks around it.
constexpr USHORT kFieldLimit = 20;

// Reads a line number as typed: blanks around digits, at least 1. A number
// too large for any text is taken as the largest there is. False for
// anything else.
bool ParseLineNumber(PCSZ text, ULONG& line)
{
    PCSZ c = text;
    while (*c == ' ' || *c == '\t') ++c;
    unsigned long long value = 0;
    bool digits = false;
    for (; *c >= '0' && *c <= '9'; ++c) {
        digits = true;
        // "42" builds up as 4, then 4 * 10 + 2.
        if (value <= ULONG_MAX) value = value * 10 + static_cast<unsigned>(*c - '0');
    }
    while (*c == ' ' || *c == '\t') ++c;
    // Rejects an empty or blank field, anything after the number such as "12a", and zero. The
    // output is left untouched then.
    if (!digits || *c != '\0' || value == 0) return false;
    line = value > ULONG_MAX ? ULONG_MAX : static_cast<ULONG>(value);
    return true;
}

}  // namespace

const MessageEntry<TGoToLineDlg> TGoToLineDlg::messageMap[] = {
    {WM_COMMAND, &TGoToLineDlg::OnCommand},
    {WM_INITDLG, &TGoToLineDlg::OnInitDlg},
    {0, nullptr},
};

TGoToLineDlg::TGoToLineDlg(HWND hwndParent, HWND hwndOwner, HMODULE resourceModule, ULONG dialogId, PCSZ dialogName)
    : DialogObject(hwndParent, hwndOwner, resourceModule, dialogId, dialogName)
{
    // DlgCallBack finds the object through this pointer, so it must be set before RunModal:
    // WM_INITDLG already arrives while the dialog is being loaded.
    currentDialog = this;
}

TGoToLineDlg::~TGoToLineDlg()
{
    currentDialog = nullptr;
}

MRESULT TGoToLineDlg::Dispatch(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    MRESULT result;
    if (DispatchFromMap(this, messageMap, hwnd, msg, mp1, mp2, result)) return result;
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

ULONG TGoToLineDlg::RunModal()
{
    // The result is 1 after Ok and after Cancel alike; ChosenLine tells them apart.
    return LoadAndRunDialog();
}

MRESULT TGoToLineDlg::OnInitDlg(HWND hwnd, ULONG, MPARAM, MPARAM)
{
    WinSendDlgItemMsg(hwnd, GOTO_LINE_NUMBER, EM_SETTEXTLIMIT, MPFROMSHORT(kFieldLimit), nullptr);
    CentreOnScreen(hwnd);
    // The field starts with the caret's own line, selected, so typing
    // replaces it.
    const LONG line = static_cast<LONG>(LONGFROMMR(WinSendMsg(hwndEdit, MLM_LINEFROMCHAR, MPFROMLONG(static_cast<ULONG>(-1)), nullptr)));
    char number[16];
    std::snprintf(number, sizeof number, "%ld", static_cast<long>(line < 0 ? 1 : line + 1));
    WinSetDlgItemText(hwnd, GOTO_LINE_NUMBER, number);
    WinSendDlgItemMsg(hwnd, GOTO_LINE_NUMBER, EM_SETSEL, MPFROM2SHORT(0, kFieldLimit), nullptr);
    return MRFROMLONG(FALSE);
}

void TGoToLineDlg::TakeLine(HWND hwnd)
{
    // One byte more than the field's limit, so a full field arrives uncut with its terminator.
    char typed[kFieldLimit + 1] = "";
    WinQueryDlgItemText(hwnd, GOTO_LINE_NUMBER, sizeof typed, typed);
    ULONG line = 0;
    if (ParseLineNumber(typed, line)) {
        chosenLine = line;
        WinDismissDlg(hwnd, DID_OK);
        return;
    }
    const ULONG lines = LONGFROMMR(WinSendMsg(hwndEdit, MLM_QUERYLINECOUNT, nullptr, nullptr));
    char format[256];
    WinLoadMessage(hab, 0, MSG_NOT_A_LINE_NUMBER, sizeof format, format);
    // The message text must take the typed string first and the line count second.
    std::snprintf(messageBuffer, sizeof messageBuffer, format, typed, static_cast<unsigned long>(lines));
    ShowMessageBox(hwnd, messageBuffer, "Quillet", MB_OK | MB_WARNING | MB_MOVEABLE, beepEnabled);
    const HWND field = WinWindowFromID(hwnd, GOTO_LINE_NUMBER);
    WinSetFocus(HWND_DESKTOP, field);
    WinSendMsg(field, EM_SETSEL, MPFROM2SHORT(0, kFieldLimit), nullptr);
}

MRESULT TGoToLineDlg::OnCommand(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (SHORT1FROMMP(mp1)) {
    // Handled here because the default processing would close the dialog whatever was typed.
    case DID_OK:
        TakeLine(hwnd);
        return nullptr;
    case BTN_HELP:
        ShowDialogHelp(HELP_GOTO_LINE_DIALOG);
        return nullptr;
    // Cancel ends up here: the default closes the dialog and chosenLine stays 0.
    default:
        return WinDefDlgProc(hwnd, msg, mp1, mp2);
    }
}
