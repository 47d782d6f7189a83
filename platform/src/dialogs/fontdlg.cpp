// The standard font dialog: WinFontDlg runs it, WinDefFontDlgProc is its own
// processing.
//
// Every message of the dialog goes first to the caller's subclass procedure
// (pfnDlgProc), which passes on what it leaves to WinDefFontDlgProc; the
// dialog's FONTDLG record is in the window word QWL_USER from WM_INITDLG on,
// where subclass procedures look for it.
#include "dialogs/fontdlg_dialog.h"
#include "window/wm.h"

#include <QtGlobal>

#include <algorithm>
#include <vector>

namespace pm::fontdlg {

namespace {

// Frames are created without window words; this one carries its record.
MRESULT FontDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_INITDLG && mp2 && !FindFontDialog(hwnd)) {
        auto* record = static_cast<FONTDLG*>(mp2);
        WinSetWindowPtr(hwnd, QWL_USER, record);
        AddFontDialog(hwnd, *record);
    }
    FontDialog* dialog = FindFontDialog(hwnd);
    PFNWP subclass = dialog ? dialog->Record().pfnDlgProc : nullptr;
    return subclass ? subclass(hwnd, msg, mp1, mp2) : WinDefFontDlgProc(hwnd, msg, mp1, mp2);
}

HWND Refused(FONTDLG& record, LONG reason)
{
    record.lReturn = 0;
    record.lSRC = reason;
    return 0;
}

}  // namespace

}  // namespace pm::fontdlg

using namespace pm;
using namespace pm::fontdlg;

HWND WinFontDlg(HWND hwndParent, HWND hwndOwner, FONTDLG* pfntd)
{
    if (!pfntd) {
        qWarning("WinFontDlg: no FONTDLG record");
        return 0;
    }
    FONTDLG& record = *pfntd;
    if (record.cbSize != FONTDLG_CBSIZE && record.cbSize != sizeof(FONTDLG)) {
        qWarning("WinFontDlg: cbSize %u is not a FONTDLG's", unsigned(record.cbSize));
        return Refused(record, FNTS_ERR_INVALID_VERSION);
    }
    if (record.pszFamilyname && record.usFamilyBufLen == 0) return Refused(record, FNTS_ERR_INVALID_PARM);
    // FIXME: FNTS_MODELESS runs modally; FNTS_OWNERDRAWPREVIEW is not
    // offered (the preview is always the dialog's own); flType and
    // flTypeMask, flStyleMask do not filter the lists.
    const FONTDLG given = record;
    // Apply writes the caller's family buffer too; Cancel gives it back.
    const std::vector<char> givenFamily =
        record.pszFamilyname ? std::vector<char>(record.pszFamilyname, record.pszFamilyname + record.usFamilyBufLen)
                             : std::vector<char>();
    record.lReturn = 0;
    HWND hwndDlg = (record.fl & FNTS_CUSTOM)
                       ? WinLoadDlg(hwndParent, hwndOwner, FontDialogProc, record.hMod, record.usDlgId, &record)
                       : CreateBuiltinFontDialog(hwndParent, hwndOwner, FontDialogProc, &record);
    if (!hwndDlg) {
        record = given;
        return Refused(record, FNTS_ERR_DIALOG_LOAD_ERROR);
    }
    record.lSRC = FNTS_SUCCESSFUL;
    ULONG result = WinProcessDlg(hwndDlg);
    if (WinIsWindow(0, hwndDlg)) WinDestroyWindow(hwndDlg);
    // A subclass procedure that swallowed WM_DESTROY leaves the dialog's
    // state behind.
    RemoveFontDialog(hwndDlg);
    if (result != DID_OK) {
        // Whatever Apply wrote, a dialog that was not confirmed leaves the
        // record as it was given.
        record = given;
        if (record.pszFamilyname) std::copy(givenFamily.begin(), givenFamily.end(), record.pszFamilyname);
        record.lReturn = DID_CANCEL;
        record.lSRC = FNTS_SUCCESSFUL;
        return hwndDlg;
    }
    record.lReturn = DID_OK;
    return hwndDlg;
}

MRESULT WinDefFontDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    FontDialog* dialog = FindFontDialog(hwnd);
    if (!dialog) return WinDefDlgProc(hwnd, msg, mp1, mp2);
    switch (msg) {
    case WM_INITDLG:
        return dialog->Initialise();
    case WM_CONTROL:
        dialog->Control(SHORT1FROMMP(mp1), SHORT2FROMMP(mp1));
        return nullptr;
    case WM_COMMAND:
        dialog->Command(SHORT1FROMMP(mp1));
        return nullptr;
    case WM_PAINT:
        WinDefDlgProc(hwnd, msg, mp1, mp2);
        dialog->PaintPreview();
        return nullptr;
    case WM_HELP:
        // Help is the subclass procedure's (or the help manager's).
        return nullptr;
    case WM_DESTROY:
        RemoveFontDialog(hwnd);
        return WinDefDlgProc(hwnd, msg, mp1, mp2);
    default:
        return WinDefDlgProc(hwnd, msg, mp1, mp2);
    }
}
