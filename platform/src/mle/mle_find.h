// Finding a text in the edit control's bytes.
//
// The text is UTF-8 where it is valid; every byte that is not part of a valid
// sequence is a character of its own, which only the same byte matches. A
// match starts and ends between characters, so it never takes part of a
// character, and a search text that ends in the first bytes of a character
// never matches that character. Without case, letters are compared by their
// Unicode simple case folding ("ä" finds "Ä"), so a match may differ in its
// number of bytes from the search text, never in its number of characters.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace pm {

class TextFinder {
public:
    TextFinder(const char* needle, std::size_t length, bool caseSensitive);

    bool empty() const { return needle_.empty(); }
    // The most bytes a match can take: without case, a character may be
    // matched by one of another width.
    std::size_t longestMatch() const { return caseSensitive_ ? needle_.size() : folded_.size() * 4; }

    // Looks in text[0, length), whose ends lie between characters. Forward:
    // the first match; backward: the match that starts last. Offsets into text.
    bool find(const char* text, std::size_t length, bool backward, std::size_t& matchStart,
              std::size_t& matchEnd) const;

private:
    bool matchesAt(const char* text, std::size_t length, std::size_t at, std::size_t& end) const;

    std::string needle_;
    bool caseSensitive_;
    std::vector<char32_t> folded_;  // the needle's characters, folded, without case
    bool candidateBytes_[256] = {};  // bytes a match can start with, without case
};

// The width of the character that starts at text[at] (a byte that is not
// part of a valid sequence is one), and its code point, or 0x110000 plus the
// byte for such a byte.
std::size_t DecodeCharacter(const char* text, std::size_t length, std::size_t at, char32_t& character);

// Whether a character starts at text[at]; text[0] starts one.
bool StartsCharacter(const char* text, std::size_t length, std::size_t at);

}  // namespace pm
