/*
 * Lets the user edit the search settings and starts the search they describe. SearchAndReplace
 * seeds searchText from the selection and runs the dialog; OnInitDlg copies the shared settings
 * into the controls, and OnControl keeps the radio buttons in step. Find and Change go through
 * OnCommand to TakeValues, which writes the controls back to the shared settings and dismisses the
 * dialog, and then to FindText or ChangeText, which work from those settings. The options are
 * written in TakeValues alone, so Cancel needs to restore nothing but the search text.
 */
#include "editing/TSearchDlg.h"

#include "editing/SearchCommands.h"
#include "framework/Help.h"
#include "resources/ids.h"
#include "state/EditorState.h"

#include "pm/mle.h"

#include <cstring>

const MessageEntry<TSearchDlg> TSearchDlg::messageMap[] = {
    {WM_COMMAND, &TSearchDlg::OnCommand},
    {WM_CONTROL, &TSearchDlg::OnControl},
    {WM_INITDLG, &TSearchDlg::OnInitDlg},
    {0, nullptr},
};

namespace {

void SetCheck(HWND dialog, ULONG id, USHORT state)
{
    WinSendDlgItemMsg(dialog, id, BM_SETCHECK, MPFROMSHORT(state), nullptr);
}

ULONG IsChecked(HWND dialog, ULONG id)
{
    // Reduces the button's state to 0 or 1; a state other than 1 counts as unchecked.
    return SHORT1FROMMR(WinSendDlgItemMsg(dialog, id, BM_QUERYCHECK, nullptr, nullptr)) == 1 ? 1 : 0;
}

}  // namespace

TSearchDlg::TSearchDlg(HWND hwndParent, HWND hwndOwner, HMODULE resourceModule, ULONG dialogId, PCSZ dialogName)
    : DialogObject(hwndParent, hwndOwner, resourceModule, dialogId, dialogName)
{
    // Must be in place before RunModal, since DlgCallBack passes messages, WM_INITDLG included, to
    // the object found here.
    currentDialog = this;
}

TSearchDlg::~TSearchDlg()
{
    currentDialog = nullptr;
}

MRESULT TSearchDlg::Dispatch(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    MRESULT result;
    if (DispatchFromMap(this, messageMap, hwnd, msg, mp1, mp2, result)) return result;
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

ULONG TSearchDlg::RunModal()
{
    return RunDialogBox();
}

MRESULT TSearchDlg::OnInitDlg(HWND hwnd, ULONG, MPARAM, MPARAM)
{
    // The fields take what the 40-byte texts hold, not the platform's
    // default of 32.
    const USHORT limit = sizeof searchText - 1;
    WinSendDlgItemMsg(hwnd, SEARCH_TEXT, EM_SETTEXTLIMIT, MPFROMSHORT(limit), nullptr);
    WinSendDlgItemMsg(hwnd, SEARCH_REPLACE_TEXT, EM_SETTEXTLIMIT, MPFROMSHORT(limit), nullptr);
    WinSetDlgItemText(hwnd, SEARCH_TEXT, searchText);
    WinSetDlgItemText(hwnd, SEARCH_REPLACE_TEXT, replaceText);
    SetCheck(hwnd, SEARCH_CASE_SENSITIVE, LOUSHORT(caseSensitive));
    SetCheck(hwnd, SEARCH_PROMPT_ON_REPLACE, LOUSHORT(promptOnReplace));
    SetCheck(hwnd, SEARCH_CHANGE_ALL, LOUSHORT(changeAll));
    // One flag stands for two radio buttons. Exactly one of the pair gets checked, so the user
    // never sees both empty.
    if (searchForward != 0)
        SetCheck(hwnd, SEARCH_FORWARD, LOUSHORT(searchForward));
    else
        SetCheck(hwnd, SEARCH_BACKWARD, 1);
    if (searchFromCursor != 0)
        SetCheck(hwnd, SEARCH_FROM_CURSOR, LOUSHORT(searchFromCursor));
    else
        SetCheck(hwnd, SEARCH_ENTIRE_SCOPE, 1);
    CentreOnScreen(hwnd);
    return MRFROMLONG(FALSE);
}

// Each radio button begins a group of its own, so none clears its partner.
MRESULT TSearchDlg::OnControl(HWND hwnd, ULONG, MPARAM mp1, MPARAM)
{
    // Other notifications, such as those from the entry fields, need no action.
    if (SHORT2FROMMP(mp1) != BN_CLICKED) return nullptr;
    switch (SHORT1FROMMP(mp1)) {
    case SEARCH_FORWARD:
    case SEARCH_BACKWARD: {
        // Both buttons are set on each click: choosing Backward sends 0 to Forward and 1 to
        // Backward.
        const bool forward = SHORT1FROMMP(mp1) == SEARCH_FORWARD;
        SetCheck(hwnd, SEARCH_FORWARD, forward ? 1 : 0);
        SetCheck(hwnd, SEARCH_BACKWARD, forward ? 0 : 1);
        break;
    }
    case SEARCH_FROM_CURSOR:
    case SEARCH_ENTIRE_SCOPE: {
        const bool fromCursor = SHORT1FROMMP(mp1) == SEARCH_FROM_CURSOR;
        SetCheck(hwnd, SEARCH_FROM_CURSOR, fromCursor ? 1 : 0);
        SetCheck(hwnd, SEARCH_ENTIRE_SCOPE, fromCursor ? 0 : 1);
        break;
    }
    default:
        break;
    }
    return nullptr;
}

MRESULT TSearchDlg::OnCommand(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (SHORT1FROMMP(mp1)) {
    // Enter in a field: the dialog has no default button, and the user who
    // typed a search text and pressed Enter wants it found.
    case DID_OK:
    case BTN_FIND:
        // The values must be taken before the search starts, because it reads the shared settings
        // and not the controls. With false, a replacement typed in the dialog is dropped and
        // replaceText stays as it was.
        TakeValues(hwnd, false);
        FindText();
        return nullptr;
    case BTN_CHANGE:
        TakeValues(hwnd, true);
        ChangeText();
        return nullptr;
    case BTN_HELP:
        ShowDialogHelp(HELP_SEARCH);
        return nullptr;
    default:
        return WinDefDlgProc(hwnd, msg, mp1, mp2);
    }
}

// The search runs while the dialog is hidden, before RunModal returns.
void TSearchDlg::TakeValues(HWND hwnd, bool withReplacement)
{
    // The size counts the terminator, which matches the field limit of one character less set in
    // OnInitDlg.
    WinQueryDlgItemText(hwnd, SEARCH_TEXT, sizeof searchText, searchText);
    if (withReplacement) WinQueryDlgItemText(hwnd, SEARCH_REPLACE_TEXT, sizeof replaceText, replaceText);
    caseSensitive = IsChecked(hwnd, SEARCH_CASE_SENSITIVE);
    changeAll = IsChecked(hwnd, SEARCH_CHANGE_ALL);
    promptOnReplace = IsChecked(hwnd, SEARCH_PROMPT_ON_REPLACE);
    // The partner buttons are not read: Backward checked means Forward is not, which gives 0.
    searchForward = IsChecked(hwnd, SEARCH_FORWARD);
    searchFromCursor = IsChecked(hwnd, SEARCH_FROM_CURSOR);
    // Tells SearchAndReplace to keep the new search text instead of putting the old one back.
    valuesTaken = true;
    WinDismissDlg(hwnd, 1);
}

void SearchAndReplace(HWND owner)
{
    char previousText[sizeof searchText];
    // Saved before TakeSearchText can overwrite it. The copy has the size of searchText, so the
    // text fits both ways.
    std::strcpy(previousText, searchText);
    WinSendMsg(hwndEdit, MLM_QUERYSELTEXT, MPFROMP(textBuffer), nullptr);
    // Without a selection the dialog opens with the search text of last time.
    if (textBuffer[0] != '\0') TakeSearchText(textBuffer);
    TSearchDlg dialog(HWND_DESKTOP, owner, 0, DLG_SEARCH, "");
    dialog.RunModal();
    // Cancel keeps every value as it was, the search text too.
    if (!dialog.ValuesTaken()) std::strcpy(searchText, previousText);
}
