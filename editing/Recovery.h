// The text the user had not saved when the program was ended from outside
// (the desktop session ending, SIGTERM, SIGHUP). It is kept in the user's
// Quillet folder, with a note of the file it belongs to and of its size and
// checksum, and offered at the next start.
#pragma once

#include "pm/win.h"

// Keeps a changed text; does nothing for an unchanged one. TRUE when the
// text was written and read back whole.
BOOL KeepUnsavedText();

// Asks whether to open a kept text, if one is there and reads back whole;
// Yes loads it as the changed document under its old name, and either answer
// removes it. A kept text that does not read back whole is never offered.
void OfferKeptText(HWND owner);
