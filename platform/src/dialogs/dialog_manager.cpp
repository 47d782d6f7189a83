// The modal side of the dialog manager: WinProcessDlg runs a dialog until
// WinDismissDlg, WinDlgBox loads, runs and destroys one, and WinDefDlgProc is
// the default processing that dialog procedures fall back on.
//
// Dismissing only records the result and sets the flag that the modal loop
// checks after every message it dispatches; the loop disables the owner
// while it runs, calls the test hook, and enables the owner again on every
// way out.
#include "dialogs/dialog_keys.h"
#include "dialogs/dialog_state.h"
#include "window/session_end.h"
#include "window/wm.h"

#include <QWidget>

namespace pm {

namespace {

void ActivateOwner(HWND hwndOwner)
{
    QWidget* ownerWidget = hwndOwner ? WidgetOf(hwndOwner) : nullptr;
    if (ownerWidget && ownerWidget->window()->isVisible() && WinIsWindowEnabled(hwndOwner))
        WinSetActiveWindow(HWND_DESKTOP, hwndOwner);
}

// The focus that WM_INITDLG left on a control of the hidden dialog is Qt's
// record only; it becomes the keyboard focus once the dialog is active.
void ShowAndActivate(HWND hwndDlg)
{
    WinShowWindow(hwndDlg, TRUE);
    WinSetActiveWindow(HWND_DESKTOP, hwndDlg);
}

MRESULT DestroyDialog(HWND hwndDlg, DialogState& state, MPARAM mp1, MPARAM mp2)
{
    PFNWP frameProc = state.frameProc;
    state.destroyed = true;
    if (!state.dismissed) {
        state.dismissed = true;
        WinPostMsg(0, WM_NULL, nullptr, nullptr);
    }
    RemoveDialogState(hwndDlg);
    return frameProc ? frameProc(hwndDlg, WM_DESTROY, mp1, mp2) : nullptr;
}

}  // namespace

}  // namespace pm

using namespace pm;

MRESULT WinDefDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    std::shared_ptr<DialogState> state = FindDialogState(hwndDlg);
    if (!state) return WinDefWindowProc(hwndDlg, msg, mp1, mp2);
    switch (msg) {
    case WM_INITDLG:
        return MRFROMLONG(FALSE);
    case WM_COMMAND:
        WinDismissDlg(hwndDlg, SHORT1FROMMP(mp1));
        return nullptr;
    case WM_CLOSE:
        WinPostMsg(hwndDlg, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
        return nullptr;
    case WM_CHAR:
        return MRFROMLONG(HandleDialogKey(hwndDlg, mp1, mp2) ? TRUE : FALSE);
    case WM_HELP:
    case WM_CONTROL:
        // Help is the help manager's, and a notification nobody handled is
        // simply dropped.
        return nullptr;
    case WM_DESTROY:
        return DestroyDialog(hwndDlg, *state, mp1, mp2);
    default:
        return state->frameProc ? state->frameProc(hwndDlg, msg, mp1, mp2) : WinDefWindowProc(hwndDlg, msg, mp1, mp2);
    }
}

BOOL WinDismissDlg(HWND hwndDlg, ULONG usResult)
{
    std::shared_ptr<DialogState> state = FindDialogState(hwndDlg);
    if (!state) {
        qWarning("WinDismissDlg: %#x is not a dialog", unsigned(hwndDlg));
        return FALSE;
    }
    state->result = usResult;
    state->dismissed = true;
    WinShowWindow(hwndDlg, FALSE);
    // The modal loop may be waiting for input (a control notified the dialog
    // from a Qt event); a message wakes it to see the flag.
    WinPostMsg(hwndDlg, WM_NULL, nullptr, nullptr);
    return TRUE;
}

ULONG WinProcessDlg(HWND hwndDlg)
{
    std::shared_ptr<DialogState> state = FindDialogState(hwndDlg);
    if (!state) {
        qWarning("WinProcessDlg: %#x is not a dialog", unsigned(hwndDlg));
        return DID_ERROR;
    }
    HWND owner = OwnerOf(hwndDlg);
    // Told to end from outside, nobody is there to answer a dialog.
    if (SessionEnding() && !state->dismissed) {
        state->result = DID_ERROR;
        state->dismissed = true;
    }
    // Dismissed while it was initialised: it is never shown.
    if (!state->dismissed) {
        ShowAndActivate(hwndDlg);
        RunModalLoop(hwndDlg, owner, state->dismissed);
    }
    ULONG result = state->result;
    // A dialog that lives on may be processed again.
    state->dismissed = false;
    state->result = DID_ERROR;
    ActivateOwner(owner);
    return result;
}

ULONG WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg, PVOID pCreateParams)
{
    HWND hwndDlg = WinLoadDlg(hwndParent, hwndOwner, pfnDlgProc, hmod, idDlg, pCreateParams);
    if (!hwndDlg) return DID_ERROR;
    ULONG result = WinProcessDlg(hwndDlg);
    WinDestroyWindow(hwndDlg);
    return result;
}
