// The standard file dialog: WinFileDlg runs it, WinDefFileDlgProc is its own
// processing.
//
// Every message of the dialog goes first to the caller's subclass procedure
// (pfnDlgProc), which passes on what it leaves to WinDefFileDlgProc; the
// dialog's FILEDLG record is in the window word QWL_USER from WM_INITDLG on,
// where subclass procedures look for it.
#include "dialogs/filedlg_builtin.h"
#include "dialogs/filedlg_dialog.h"
#include "window/wm.h"

#include <QtGlobal>

#include <cstring>

namespace pm::filedlg {

namespace {

// Frames are created without window words; this one carries its record.
MRESULT FileDialogProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_INITDLG && mp2 && !FindFileDialog(hwnd)) {
        auto* record = static_cast<FILEDLG*>(mp2);
        WinSetWindowPtr(hwnd, QWL_USER, record);
        AddFileDialog(hwnd, *record);
    }
    FileDialog* dialog = FindFileDialog(hwnd);
    PFNWP subclass = dialog ? dialog->Record().pfnDlgProc : nullptr;
    return subclass ? subclass(hwnd, msg, mp1, mp2) : WinDefFileDlgProc(hwnd, msg, mp1, mp2);
}

HWND Refused(FILEDLG& record, LONG reason)
{
    record.lReturn = 0;
    record.lSRC = reason;
    return 0;
}

}  // namespace

}  // namespace pm::filedlg

using namespace pm;
using namespace pm::filedlg;

HWND WinFileDlg(HWND hwndParent, HWND hwndOwner, FILEDLG* pfild)
{
    if (!pfild) {
        qWarning("WinFileDlg: no FILEDLG record");
        return 0;
    }
    FILEDLG& record = *pfild;
    if (record.cbSize != FILEDLG_CBSIZE && record.cbSize != sizeof(FILEDLG)) {
        qWarning("WinFileDlg: cbSize %u is not a FILEDLG's", unsigned(record.cbSize));
        return Refused(record, FDS_ERR_INVALID_VERSION);
    }
    if (!std::memchr(record.szFullFile, '\0', sizeof record.szFullFile))
        return Refused(record, FDS_ERR_PATH_TOO_LONG);
    record.lReturn = 0;
    // FIXME: FDS_MODELESS runs modally; the extended-attribute type
    // (pszIType, sEAType, FDS_INCLUDE_EAS) and the caller's drive list
    // (pszIDrive, papszIDriveList) are ignored: Linux files have no .TYPE
    // and the drives are the places DriveFolders finds. papszITypeList names
    // filter patterns instead of types.
    HWND hwndDlg = (record.fl & FDS_CUSTOM)
                       ? WinLoadDlg(hwndParent, hwndOwner, FileDialogProc, record.hMod, record.usDlgId, &record)
                       : CreateBuiltinFileDialog(hwndParent, hwndOwner, FileDialogProc, &record);
    if (!hwndDlg) return Refused(record, FDS_ERR_DIALOG_LOAD_ERROR);
    record.lSRC = FDS_SUCCESSFUL;
    ULONG result = WinProcessDlg(hwndDlg);
    if (WinIsWindow(0, hwndDlg)) WinDestroyWindow(hwndDlg);
    // A subclass procedure that swallowed WM_DESTROY leaves the dialog's
    // state behind.
    RemoveFileDialog(hwndDlg);
    record.lReturn = static_cast<LONG>(result == DID_ERROR ? DID_CANCEL : result);
    return hwndDlg;
}

MRESULT WinDefFileDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    FileDialog* dialog = FindFileDialog(hwnd);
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
    case WM_DESTROY:
        RemoveFileDialog(hwnd);
        return WinDefDlgProc(hwnd, msg, mp1, mp2);
    default:
        return WinDefDlgProc(hwnd, msg, mp1, mp2);
    }
}
