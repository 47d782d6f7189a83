// The window procedures of the library's four classes.
#pragma once

#include "pm/types.h"

namespace bpmcc {

MRESULT PushButtonProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT CheckBoxProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT RadioButtonProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT ShadeProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// Answers WM_MATCHMNEMONIC: whether the character is the mnemonic of the
// window's text, letters compared without case.
MRESULT MatchMnemonic(HWND hwnd, MPARAM mp1);

}  // namespace bpmcc
