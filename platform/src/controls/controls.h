// Registration of the controls built into the platform layer, and helpers
// they share.
#pragma once

#include "window/mnemonic.h"
#include "pm/types.h"

namespace pm {

void RegisterStaticClass();
void RegisterButtonClass();
void RegisterMenuClass();
void RegisterEntryFieldClass();
void RegisterListBoxClass();
void RegisterComboBoxClass();
void RegisterValueSetClass();

}  // namespace pm
