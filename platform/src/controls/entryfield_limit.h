// The text limit of an entry field, in bytes of the text as the program
// reads it (UTF-8), as PM counts it: a program that sets a limit of 39 for a
// 40-byte buffer gets at most 39 bytes, whatever the characters, and never
// part of a character.
#pragma once

class QLineEdit;

namespace pm {

// Sets the limit and cuts the present text to it. Typing stops at the limit;
// a paste or a program's text keeps what fits.
void SetTextLimit(QLineEdit* edit, int bytes);

}  // namespace pm
