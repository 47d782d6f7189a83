// Translation of Qt key events into PM's key terms (WM_CHAR parameters,
// accelerator matching).
#pragma once

#include "pm/types.h"

class QKeyEvent;

namespace pm {

struct CharMessage {
    MPARAM mp1;  // flags KC_*, repeat count, scan code
    MPARAM mp2;  // character, virtual key
};

CharMessage CharMessageFromKey(const QKeyEvent& event);

// The virtual key of a Qt key code, 0 when there is none.
USHORT VirtualKeyOfQtKey(int key);

// Whether a key event matches one accelerator entry (AF_* flags, key, command).
bool KeyMatchesAccelerator(const QKeyEvent& event, USHORT fs, USHORT key);

}  // namespace pm
