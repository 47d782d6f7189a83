// The document's name and the title bar that shows it. fileName changes only
// through SetFileName, so the title can never show another file than the one
// a save would write.
#pragma once

#include "pm/win.h"

// Takes path (empty or nullptr: untitled) as the document's name and shows
// it in the title bar.
void SetFileName(PCSZ path);

// Composes the title from fileName and sets it on the main frame, once the
// frame exists.
void UpdateTitle();
