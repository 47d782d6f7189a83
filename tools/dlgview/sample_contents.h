// Contents a dialog shows once its program has filled it: colours in value
// sets, names in lists, text in fields. Only for looking at the layout.
#pragma once

#include "pm/win.h"

void FillWithSamples(HWND hwndDlg);
