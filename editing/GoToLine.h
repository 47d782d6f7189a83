// Going to a line of the text: the Go to Line command (Ctrl+G), and the step
// that Compile and the errors of a run share, which shows a line of the text
// by its number.
#pragma once

#include "pm/win.h"

// Puts the caret at the start of line `line` (from 1; past the end: the last
// line), scrolled into view. With selectLine the line is selected as well,
// from its end to the caret at its start.
void ShowDocumentLine(ULONG line, bool selectLine);

// Go to Line: asks for a line number and goes there.
void GoToLineCommand(HWND client);
