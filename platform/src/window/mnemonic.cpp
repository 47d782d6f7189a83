/*
 * Converts tilde markup to Qt's form, and finds or tests the marked character in the original
 * text. Both scans read left to right and take a doubled tilde as one unit, so "A~~B~C & D"
 * becomes "A~B&C && D" and its mnemonic is C.
 */
#include "window/mnemonic.h"

namespace pm {

QString QtMnemonicText(const std::string& text)
{
    const QString source = QString::fromUtf8(text.data(), qsizetype(text.size()));
    QString result;
    result.reserve(source.size() + 2);
    for (qsizetype index = 0; index < source.size(); ++index) {
        const QChar character = source.at(index);
        if (character == '&') {
            result += "&&";
        } else if (character == '~' && index + 1 < source.size() && source.at(index + 1) == '~') {
            result += '~';
            ++index;
        } else if (character == '~') {
            result += '&';
        } else {
            result += character;
        }
    }
    return result;
}

QChar MnemonicOf(const std::string& text)
{
    const QString source = QString::fromUtf8(text.data(), qsizetype(text.size()));
    // Stopping one short means a lone tilde at the end marks nothing; an empty text gives the null
    // QChar.
    for (qsizetype index = 0; index + 1 < source.size(); ++index) {
        if (source.at(index) != '~') continue;
        if (source.at(index + 1) == '~') {
            ++index;
            continue;
        }
        return source.at(index + 1);
    }
    return QChar();
}

bool MnemonicMatches(const std::string& text, USHORT character)
{
    const QChar mnemonic = MnemonicOf(text);
    // Without the null test, character 0 would match a text that has no mnemonic.
    return !mnemonic.isNull() && mnemonic.toCaseFolded() == QChar(character).toCaseFolded();
}

}  // namespace pm
