/*
 * Edits three globals: the save mode and the two ticks for font information and window size.
 * OnInitDlg copies them into the controls, OnControl enables the ticks only while the
 * selected-settings mode is chosen, and OnCommand copies the controls back on OK. Nothing is
 * stored before that, so leaving in another way keeps the old values.
 */
#include "settings/TPreferenceDlg.h"

#include "framework/Help.h"
#include "resources/ids.h"
#include "state/EditorState.h"

const MessageEntry<TPreferenceDlg> TPreferenceDlg::messageMap[] = {
    {WM_COMMAND, &TPreferenceDlg::OnCommand},
    {WM_CONTROL, &TPreferenceDlg::OnControl},
    {WM_INITDLG, &TPreferenceDlg::OnInitDlg},
    {0, nullptr},
};

namespace {

// The ticks under "Selected Settings" count only in that mode; elsewhere
// they keep their state, shown but out of reach.
void EnableSelection(HWND hwnd, BOOL enable)
{
    WinEnableWindow(WinWindowFromID(hwnd, PREF_FONT_INFORMATION), enable);
    WinEnableWindow(WinWindowFromID(hwnd, PREF_WINDOW_SIZE), enable);
}

ULONG QueryCheck(HWND hwnd, ULONG id)
{
    return LONGFROMMR(WinSendDlgItemMsg(hwnd, id, BM_QUERYCHECK, nullptr, nullptr));
}

void Check(HWND hwnd, ULONG id, USHORT state)
{
    WinSendDlgItemMsg(hwnd, id, BM_SETCHECK, MPFROMSHORT(state), nullptr);
}

}  // namespace

TPreferenceDlg::TPreferenceDlg(HWND hwndParent, HWND hwndOwner, HMODULE resourceModule, ULONG dialogId,
                               PCSZ dialogName)
    : DialogObject(hwndParent, hwndOwner, resourceModule, dialogId, dialogName)
{
    currentDialog = this;
}

TPreferenceDlg::~TPreferenceDlg()
{
    currentDialog = nullptr;
}

MRESULT TPreferenceDlg::Dispatch(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    MRESULT result;
    if (DispatchFromMap(this, messageMap, hwnd, msg, mp1, mp2, result)) return result;
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

ULONG TPreferenceDlg::RunModal()
{
    return RunDialogBox();
}

MRESULT TPreferenceDlg::OnInitDlg(HWND hwnd, ULONG, MPARAM, MPARAM)
{
    CentreOnScreen(hwnd);
    Check(hwnd, PREF_FONT_INFORMATION, LOUSHORT(saveFontInfo));
    Check(hwnd, PREF_WINDOW_SIZE, LOUSHORT(saveWindowSize));
    switch (saveSettingsMode) {
    case 0:
        Check(hwnd, PREF_SAVE_NONE, 1);
        EnableSelection(hwnd, FALSE);
        break;
    case 2:
        Check(hwnd, PREF_SAVE_SELECTED, 1);
        break;
    // Mode 1 and any value other than 0 and 2 show as save all. A stored 7, for example, becomes 1
    // when OK is pressed with the buttons unchanged.
    default:
        Check(hwnd, PREF_SAVE_ALL, 1);
        EnableSelection(hwnd, FALSE);
        break;
    }
    return MRFROMLONG(FALSE);
}

MRESULT TPreferenceDlg::OnControl(HWND hwnd, ULONG, MPARAM mp1, MPARAM)
{
    // The high half of mp1 is the notification code and the low half the control's id; only clicks
    // can change which mode is chosen.
    if (SHORT2FROMMP(mp1) != BN_CLICKED) return nullptr;
    switch (SHORT1FROMMP(mp1)) {
    case PREF_SAVE_NONE:
    case PREF_SAVE_ALL:
        EnableSelection(hwnd, FALSE);
        break;
    case PREF_SAVE_SELECTED:
        EnableSelection(hwnd, TRUE);
        break;
    default:
        break;
    }
    return nullptr;
}

MRESULT TPreferenceDlg::OnCommand(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (SHORT1FROMMP(mp1)) {
    case DID_OK:
        // The ticks are stored in every mode, even while disabled, so a user who returns to the
        // selected mode finds them as they were.
        saveFontInfo = QueryCheck(hwnd, PREF_FONT_INFORMATION);
        saveWindowSize = QueryCheck(hwnd, PREF_WINDOW_SIZE);
        // Each button is asked in turn; if none answers 1, saveSettingsMode keeps its former
        // value.
        if (QueryCheck(hwnd, PREF_SAVE_NONE) == 1) saveSettingsMode = 0;
        if (QueryCheck(hwnd, PREF_SAVE_ALL) == 1) saveSettingsMode = 1;
        if (QueryCheck(hwnd, PREF_SAVE_SELECTED) == 1) saveSettingsMode = 2;
        WinDismissDlg(hwnd, DID_OK);
        return nullptr;
    case BTN_HELP:
        ShowDialogHelp(HELP_PREFERENCES);
        return nullptr;
    default:
        return WinDefDlgProc(hwnd, msg, mp1, mp2);
    }
}
