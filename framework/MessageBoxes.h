// The two message-box operations the whole program uses.
#pragma once

#include "pm/win.h"

// Shows a modal message box; sounds the error alarm first when alarm is set.
// Returns the MBID_ value of the button that closed it.
ULONG ShowMessageBox(HWND owner, PCSZ text, PCSZ title, USHORT style, ULONG alarm);

// Shows message messageId of the message table in a warning box titled
// "Quillet", with the alarm when the user's beep setting is on.
ULONG ShowTableMessage(HWND owner, USHORT messageId);
