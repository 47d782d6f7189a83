/*
 * Decides whether a character, ignoring case, follows the first tilde of a UTF-8 text: "E~xit"
 * matches 'x' and 'X'.
 */
#include "controls.h"

#include <QChar>
#include <QString>

namespace pm {

bool MnemonicMatches(const std::string& text, USHORT character)
{
    QString shown = QString::fromUtf8(text);
    qsizetype tilde = shown.indexOf('~');
    if (tilde < 0 || tilde + 1 >= shown.size()) return false;
    return shown[tilde + 1].toCaseFolded() == QChar(character).toCaseFolded();
}

}  // namespace pm
