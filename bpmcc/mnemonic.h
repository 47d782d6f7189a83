// Window texts mark a mnemonic with "~" ("~Find", "C~hange"); Qt marks it with
// "&" and shows a literal "&" as "&&".
#pragma once

#include <QString>

#include <string>

namespace bpmcc {

QString QtMnemonicText(const std::string& text);

// The mnemonic character of a window text, or a null QChar when it has none.
QChar MnemonicOf(const std::string& text);

}  // namespace bpmcc
