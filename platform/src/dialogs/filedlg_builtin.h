// The file dialog that WinFileDlg shows when the caller brings no template
// of its own (no FDS_CUSTOM).
#pragma once

#include "pm/stddlg.h"
#include "pm/win.h"

namespace pm::filedlg {

// Builds the dialog as WinLoadDlg builds one from a template, with dlgProc
// as its dialog procedure and record as WM_INITDLG's mp2; its id is
// DID_FILE_DIALOG. Returns 0 when it cannot be built.
HWND CreateBuiltinFileDialog(HWND hwndParent, HWND hwndOwner, PFNWP dlgProc, FILEDLG* record);

}  // namespace pm::filedlg
