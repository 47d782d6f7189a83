// Building a dialog from a template, whether a resource or one held in
// memory: the frame, its controls in template order, the dialog procedure,
// WM_INITDLG and the first focus. The dialog is shown only when the
// template's frame is visible.
#pragma once

#include "resources/resources.h"

#include "pm/win.h"

namespace pm {

HWND CreateDialog(const res::DialogTemplate& dialogTemplate, HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc,
                  ULONG idDlg, PVOID pCreateParams);

}  // namespace pm
