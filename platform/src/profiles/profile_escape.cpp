/*
 * Turns names and values into printable ASCII and back. Names are written bare with their special
 * bytes escaped, text is put in double quotes, and other data can be written as hex pairs in angle
 * brackets. Unescape undoes the backslash forms of both names and quoted text, and ParseHexBytes
 * undoes the pairs. Malformed input gives nullopt, never a partial result.
 */
#include "profiles/profile_escape.h"

#include <string_view>

namespace pm {

namespace {

constexpr char kHexDigits[] = "0123456789abcdef";

// Always two digits, since Unescape reads exactly two: byte 0x0a becomes \x0a.
void AppendHexEscape(std::string& out, unsigned char byte)
{
    out += "\\x";
    out += kHexDigits[byte >> 4];
    out += kHexDigits[byte & 0xf];
}

// Accepts capitals as well, though the writers here produce lower case; -1 marks a character that
// is no hex digit.
int HexValue(char digit)
{
    if (digit >= '0' && digit <= '9')
        return digit - '0';
    if (digit >= 'a' && digit <= 'f')
        return digit - 'a' + 10;
    if (digit >= 'A' && digit <= 'F')
        return digit - 'A' + 10;
    return -1;
}

bool IsPrintableAscii(unsigned char byte)
{
    return byte >= 0x20 && byte < 0x7f;
}

// A byte escaped here cannot be mistaken for a separator, bracket or comment sign. The name " a=b"
// comes out as \x20a\x3db.
bool NeedsEscapeInName(unsigned char byte)
{
    return !IsPrintableAscii(byte) || std::string_view("\\=[];#").find(static_cast<char>(byte)) != std::string_view::npos;
}

} // namespace

std::string EscapeName(std::string_view name)
{
    std::string out;
    out.reserve(name.size());
    for (std::size_t index = 0; index < name.size(); ++index) {
        auto byte = static_cast<unsigned char>(name[index]);
        // Blanks at either end would be trimmed away when the line is read.
        bool edgeBlank = byte == ' ' && (index == 0 || index + 1 == name.size());
        if (byte == '\\')
            out += "\\\\";
        else if (edgeBlank || NeedsEscapeInName(byte))
            AppendHexEscape(out, byte);
        else
            out += static_cast<char>(byte);
    }
    return out;
}

// UTF-8 text is escaped byte by byte, so its bytes survive whatever the encoding.
std::string QuoteText(std::string_view text)
{
    std::string out = "\"";
    out.reserve(text.size() + 2);
    for (char character : text) {
        auto byte = static_cast<unsigned char>(character);
        if (byte == '\\' || byte == '"') {
            out += '\\';
            out += character;
        } else if (IsPrintableAscii(byte)) {
            out += character;
        } else {
            AppendHexEscape(out, byte);
        }
    }
    out += '"';
    return out;
}

// The two bytes "AB" give <41 42>, and no bytes give <>.
std::string HexBytes(std::string_view bytes)
{
    std::string out = "<";
    out.reserve(bytes.size() * 3 + 2);
    for (std::size_t index = 0; index < bytes.size(); ++index) {
        auto byte = static_cast<unsigned char>(bytes[index]);
        if (index > 0)
            out += ' ';
        out += kHexDigits[byte >> 4];
        out += kHexDigits[byte & 0xf];
    }
    out += '>';
    return out;
}

// With a stop of 0 the whole of raw is read. Otherwise stopAt receives the index of the first
// unescaped stop, or npos if there is none; that is not a failure here, so a caller that needs a
// closing quote must check it. stopAt must not be null.
std::optional<std::string> Unescape(std::string_view raw, char stop, std::size_t* stopAt)
{
    std::string out;
    out.reserve(raw.size());
    *stopAt = std::string_view::npos;
    for (std::size_t index = 0; index < raw.size(); ++index) {
        char character = raw[index];
        if (stop != 0 && character == stop) {
            *stopAt = index;
            return out;
        }
        if (character != '\\') {
            out += character;
            continue;
        }
        if (index + 1 >= raw.size())
            return std::nullopt;
        // Taking the next character here keeps an escaped quote from being seen as the stop.
        char escaped = raw[++index];
        if (escaped == '\\' || escaped == '"') {
            out += escaped;
            continue;
        }
        // index is on the x, so both digits must lie within raw. For \x41 index is 1 and the last
        // digit is at 3.
        if (escaped != 'x' || index + 2 >= raw.size())
            return std::nullopt;
        int high = HexValue(raw[index + 1]);
        int low = HexValue(raw[index + 2]);
        if (high < 0 || low < 0)
            return std::nullopt;
        out += static_cast<char>(high * 16 + low);
        index += 2;
    }
    return out;
}

// Takes the digits without their brackets. "41 42" and "4142" both give "AB", but a blank inside a
// pair, as in "4 1", or an odd digit at the end is refused.
std::optional<std::string> ParseHexBytes(std::string_view digits)
{
    std::string out;
    out.reserve(digits.size() / 2);
    // Holds the first digit of a pair until the second arrives; -1 means none is waiting.
    int high = -1;
    for (char character : digits) {
        if (character == ' ' || character == '\t') {
            if (high >= 0)
                return std::nullopt;
            continue;
        }
        int value = HexValue(character);
        if (value < 0)
            return std::nullopt;
        if (high < 0) {
            high = value;
        } else {
            out += static_cast<char>(high * 16 + value);
            high = -1;
        }
    }
    if (high >= 0)
        return std::nullopt;
    return out;
}

} // namespace pm
