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

// PM marks a mnemonic with "~", Qt with "&"; a literal "&" is doubled.
QString QtMnemonicText(const std::string& text);

}  // namespace pm
