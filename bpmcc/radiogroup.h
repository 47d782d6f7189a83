// Groups of a dialog: the siblings from one WS_GROUP mark up to the next, in
// the order the dialog's windows were created.
#pragma once

#include "pm/types.h"

#include <vector>

namespace bpmcc {

std::vector<HWND> GroupOf(HWND hwnd);

// Unchecks every other radio button (any window that answers WM_QUERYDLGCODE
// with DLGC_RADIOBUTTON) of hwnd's group.
void UncheckOtherRadioButtons(HWND hwnd);

}  // namespace bpmcc
