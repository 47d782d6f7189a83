// Registration of the controls built into the platform layer, and helpers
// they share.
#pragma once

#include "pm/types.h"

#include <QString>
#include <string>

namespace pm {

void RegisterStaticClass();
void RegisterButtonClass();
void RegisterMenuClass();
void RegisterEntryFieldClass();
void RegisterListBoxClass();
void RegisterComboBoxClass();
void RegisterValueSetClass();

// PM marks a mnemonic with "~", Qt with "&"; a literal "&" is doubled.
QString QtMnemonicText(const std::string& text);

// Whether character is the mnemonic ("~" before it) of text, letters
// compared without case: the answer to WM_MATCHMNEMONIC.
bool MnemonicMatches(const std::string& text, USHORT character);

}  // namespace pm
