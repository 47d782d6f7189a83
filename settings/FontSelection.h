// The Fonts command: the font dialog over the edit control's font, the font
// given back to the edit control at start, and the sizing of outline fonts
// for the screen.
#pragma once

#include "pm/gpi.h"
#include "pm/win.h"

// The Fonts command; owner (the main client window) owns its message boxes.
void SelectFont(HWND owner, ULONG msg, MPARAM mp1, MPARAM mp2);
// Gives the edit control the font of the stored record, once, while the main
// window is created.
void ApplySavedFont();
// Sets attrs' height and width to the pixels pointSize (16.16 fixed point)
// takes on the screen. The division by 72 comes first, so the result may be
// one pixel short: 12 points at 96 dpi give 15.
void ScaleOutlineFont(FIXED pointSize, FATTRS& attrs);
// The font dialog's subclass procedure.
extern "C" MRESULT FontDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// The point size the user last confirmed in this run; 0 before the first.
extern FIXED fontPointSize;
