// Window texts mark a mnemonic with "~" ("~Find", "C~hange"; "~~" is a
// literal tilde); Qt marks it with "&" and shows a literal "&" as "&&".
// Shared by the platform's controls, its menus and the control library.
#pragma once

#include "pm/types.h"

#include <QChar>
#include <QString>

#include <string>

namespace pm {

QString QtMnemonicText(const std::string& text);

// The mnemonic character of a window text, or a null QChar when it has none.
QChar MnemonicOf(const std::string& text);

// Whether character (as WM_MATCHMNEMONIC passes it) is the text's mnemonic,
// regardless of case.
bool MnemonicMatches(const std::string& text, USHORT character);

}  // namespace pm
