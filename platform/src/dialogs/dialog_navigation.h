// The order of a dialog's items for the keyboard: tab stops, groups, the
// default push button. Items are the dialog's child windows in z-order, which
// for a dialog built from a template is the template's order.
#pragma once

#include "pm/win.h"

#include <vector>

namespace pm {

ULONG DialogCodeOf(HWND item);

// Whether the keyboard may put the focus on item: visible, enabled and not a
// control that only draws.
bool TakesFocus(HWND item);

std::vector<HWND> DialogItems(HWND hwndDlg);

// The next (or previous) item with WS_TABSTOP that takes the focus, wrapping
// around; from may be 0. Returns 0 when there is none.
HWND NextTabItem(HWND hwndDlg, HWND from, bool backward);

// The next (or previous) item of from's group that takes the focus, wrapping
// around within the group. A group runs from an item with WS_GROUP up to the
// next one. Returns from itself when it is alone.
HWND NextGroupItem(HWND hwndDlg, HWND from, bool backward);

// The item that gets the focus when the dialog opens.
HWND InitialFocusItem(HWND hwndDlg);

// The visible push button that answers DLGC_DEFAULT, enabled or not; 0 if
// there is none.
HWND DefaultPushButton(HWND hwndDlg);

// The item of hwndDlg that holds the keyboard focus (or contains the widget
// that does), or 0.
HWND FocusedItem(HWND hwndDlg);

// Gives item the focus the way the keyboard does: an entry field's text is
// selected as a whole.
void FocusItem(HWND item);

}  // namespace pm
