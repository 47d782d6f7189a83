// The dialog manager's keyboard: what WinDefDlgProc does with WM_CHAR.
#pragma once

#include "pm/win.h"

#include <vector>

namespace pm {

// Handles a key of the dialog (Tab, arrows, Enter, Esc, mnemonics); true when
// the key was used.
bool HandleDialogKey(HWND hwndDlg, MPARAM mp1, MPARAM mp2);

// The enabled, visible item whose mnemonic is character, searched from the
// item after the focused one; 0 when none answers WM_MATCHMNEMONIC.
HWND FindMnemonicItem(HWND hwndDlg, USHORT character);

// Every such item, in the order the letter reaches them from the focus.
std::vector<HWND> MnemonicItems(HWND hwndDlg, USHORT character);

}  // namespace pm
