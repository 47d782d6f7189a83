// Code page 850 against the UTF-8 that the edit control holds, and the test
// of whether bytes are UTF-8. The characters of the 128 high bytes come from
// Qt's converter for IBM 850 (ICU's table); the 128 low bytes are ASCII
// itself, control characters included: ICU's table swaps three of them
// (0x1A, 0x1C, 0x7F) for the old IBM PC's display characters, which would not
// survive a round trip through other programs.
#pragma once

#include <QString>

#include <cstddef>
#include <string>

namespace pm {

// False when Qt offers no converter for IBM 850; then no text is read as it.
bool Cp850Available();

// Appends the UTF-8 form of code page 850 bytes.
void AppendCp850AsUtf8(const char* bytes, std::size_t length, std::string& out);

// Rewrites UTF-8 text as code page 850 bytes in place (never longer) and
// returns the new length. A character without a byte in 850 stays as its
// UTF-8 bytes, so nothing is written as some other character; a text that
// the control admitted into a code page 850 document holds none.
std::size_t Utf8ToCp850InPlace(char* text, std::size_t length);

// The first character that code page 850 has no byte for, 0 when there is
// none. Bytes that are not UTF-8 count as U+FFFD, which it has not.
char32_t FirstCharOutsideCp850(const char* utf8, std::size_t length);
char32_t FirstCharOutsideCp850(const QString& text);

// How many bytes of a block come before a UTF-8 character cut by its end.
std::size_t WholeUtf8Prefix(const char* bytes, std::size_t length);

// Whether bytes are UTF-8, fed block by block: a character cut at the end of
// one block is finished by the next.
class Utf8Check {
public:
    void feed(const char* bytes, std::size_t length);
    // After the last block: true when every byte was part of a whole character.
    bool finish() const { return valid_ && carried_ == 0; }
    bool stillValid() const { return valid_; }

private:
    bool valid_ = true;
    char carry_[4] = {};
    std::size_t carried_ = 0;
};

}  // namespace pm
