// The EM_* messages over a QLineEdit, shared by the entry field and the entry
// field of a combo box.
#pragma once

#include "pm/win.h"

class QLineEdit;
class QString;

namespace pm {

bool IsEditMessage(ULONG msg);

// Answers one EM_* message. changed is the control's changed flag, which
// EM_QUERYCHANGED reports and clears.
MRESULT EditMessage(QLineEdit* edit, ULONG msg, MPARAM mp1, bool& changed);

// Keeps the window's own copy of its text in step with the widget, so that
// the window manager answers text queries as for any window.
void StoreWindowText(HWND hwnd, const QString& text);

}  // namespace pm
