// Syntax highlighting and line numbers: two options of the Options menu, each
// with a check mark, kept by the settings and carried out by the edit control.
#pragma once

#include "pm/types.h"

// Gives the edit control both options as the settings hold them.
void ApplyViewOptions();
// Turns the option of the menu command (Syntax Highlighting or Line Numbers)
// over, at once for the text on screen; FALSE for any other command.
BOOL ToggleViewOption(USHORT command);
// Sets both check marks in the menu that is about to open.
void ShowViewOptionChecks(HWND menu);
