// Saves that were cut short while they wrote a file in place, offered at
// start: the old text goes back, or the file stays as the save left it.
#pragma once

#include "pm/win.h"

void OfferInterruptedSaves(HWND owner);
