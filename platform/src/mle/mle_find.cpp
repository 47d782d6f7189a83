/*
 * Reads bytes as characters and looks for a needle in them, forward or backward, with or without
 * case. The constructor prepares the needle once: without case it stores the folded characters and
 * a table of the bytes a match can begin with. The search then picks candidate positions cheaply,
 * by byte search or by that table, and matchesAt() confirms each one. Searching changes nothing in
 * the finder, so one finder can serve many stretches of text.
 */
#include "mle/mle_find.h"

#include <QChar>

#include <cstring>

namespace pm {

namespace {

// One past the last code point, so a stray byte never equals a real character: byte 0xFF becomes
// 0x1100FF.
constexpr char32_t kInvalidByteBase = 0x110000;

bool IsContinuation(unsigned char byte) { return (byte & 0xC0) == 0x80; }

// The width of a valid sequence at text[at], 0 when none starts there. The
// rules are those of the editor's own classification: no overlong forms, no
// surrogates, nothing above U+10FFFF.
std::size_t ValidSequenceWidth(const unsigned char* text, std::size_t length, std::size_t at)
{
    const unsigned char lead = text[at];
    if (lead < 0x80) return 1;
    std::size_t width = 0;
    unsigned char low = 0x80, high = 0xBF;  // range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        width = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        width = 3;
        // After E0, a second byte below A0 would be an overlong form of a character under U+0800;
        // after ED, one above 9F would be a surrogate.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        width = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text is invalid, so its bytes count as single
    // characters. The caller must keep `at` below length, or the subtraction wraps around.
    if (length - at < width) return 0;
    if (text[at + 1] < low || text[at + 1] > high) return 0;
    for (std::size_t i = 2; i < width; ++i)
        if (!IsContinuation(text[at + i])) return 0;
    return width;
}

char32_t Fold(char32_t character)
{
    if (character < 0x80) return (character >= 'A' && character <= 'Z') ? character + 32 : character;
    // Stray bytes have no case and lie outside the range QChar knows.
    if (character >= kInvalidByteBase) return character;
    return QChar::toCaseFolded(character);
}

}  // namespace

std::size_t DecodeCharacter(const char* text, std::size_t length, std::size_t at, char32_t& character)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    const std::size_t width = ValidSequenceWidth(bytes, length, at);
    switch (width) {
    case 1:
        character = bytes[at];
        return 1;
    case 2:
        // For C3 A4 this is 3 << 6 | 0x24, which is 0xE4, the letter "ä".
        character = (bytes[at] & 0x1Fu) << 6 | (bytes[at + 1] & 0x3Fu);
        return 2;
    case 3:
        character = (bytes[at] & 0x0Fu) << 12 | (bytes[at + 1] & 0x3Fu) << 6 | (bytes[at + 2] & 0x3Fu);
        return 3;
    case 4:
        character = (bytes[at] & 0x07u) << 18 | (bytes[at + 1] & 0x3Fu) << 12 | (bytes[at + 2] & 0x3Fu) << 6 |
                    (bytes[at + 3] & 0x3Fu);
        return 4;
    default:
        character = kInvalidByteBase + bytes[at];
        return 1;
    }
}

// A valid sequence begins at a byte that is no continuation byte, so only
// the three bytes before `at` can begin one that runs over it.
bool StartsCharacter(const char* text, std::size_t length, std::size_t at)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    if (at == 0 || at >= length || !IsContinuation(bytes[at])) return true;
    for (std::size_t back = 1; back <= 3 && back <= at; ++back) {
        const std::size_t lead = at - back;
        // In E2 82 AC the last byte finds its lead two bytes back with a width of 3, so it lies
        // inside that character. Had the sequence ended earlier, the byte would be a stray one and
        // start a character itself.
        if (!IsContinuation(bytes[lead])) return ValidSequenceWidth(bytes, length, lead) <= back;
    }
    return true;
}

TextFinder::TextFinder(const char* needle, std::size_t length, bool caseSensitive)
    : needle_(needle, length), caseSensitive_(caseSensitive)
{
    if (caseSensitive_ || needle_.empty()) return;
    for (std::size_t at = 0; at < needle_.size();) {
        char32_t character = 0;
        at += DecodeCharacter(needle_.data(), needle_.size(), at, character);
        folded_.push_back(Fold(character));
    }
    // A match starts with the first character in either case, or with any
    // lead byte: a few letters beyond ASCII fold to ASCII ones (the Kelvin sign
    // to "k").
    const char32_t first = folded_.front();
    if (first >= kInvalidByteBase) {
        // Only the same stray byte can match, so no other candidate is needed.
        candidateBytes_[first - kInvalidByteBase] = true;
        return;
    }
    if (first < 0x80) {
        candidateBytes_[first] = true;
        // Folding left a small letter, so the capital 32 below it has to be added.
        if (first >= 'a' && first <= 'z') candidateBytes_[first - 32] = true;
    }
    for (int byte = 0xC2; byte <= 0xF4; ++byte) candidateBytes_[byte] = true;
}

bool TextFinder::matchesAt(const char* text, std::size_t length, std::size_t at, std::size_t& end) const
{
    if (!StartsCharacter(text, length, at)) return false;
    if (caseSensitive_) {
        if (length - at < needle_.size() || std::memcmp(text + at, needle_.data(), needle_.size()) != 0)
            return false;
        end = at + needle_.size();
        // Equal bytes are not enough: the needle C3 is found at the start of C3 A4 but ends inside
        // that character, so it is refused.
        return StartsCharacter(text, length, end);
    }
    std::size_t position = at;
    for (char32_t wanted : folded_) {
        if (position >= length) return false;
        char32_t character = 0;
        // Advances by the width in the text, not in the needle, as the two may differ. Since whole
        // characters are taken, the end needs no check of its own.
        position += DecodeCharacter(text, length, position, character);
        if (Fold(character) != wanted) return false;
    }
    end = position;
    return true;
}

bool TextFinder::find(const char* text, std::size_t length, bool backward, std::size_t& matchStart,
                      std::size_t& matchEnd) const
{
    if (needle_.empty() || length == 0) return false;
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    std::size_t end = 0;
    // The caller's results are written only for a confirmed match and stay untouched when the
    // search fails.
    auto found = [&](std::size_t at) {
        if (!matchesAt(text, length, at, end)) return false;
        matchStart = at;
        matchEnd = end;
        return true;
    };
    if (!backward && caseSensitive_) {
        for (std::size_t at = 0; at + needle_.size() <= length;) {
            const void* hit = memmem(text + at, length - at, needle_.data(), needle_.size());
            if (!hit) return false;
            at = static_cast<std::size_t>(static_cast<const char*>(hit) - text);
            if (found(at)) return true;
            // Goes on one byte after a refused hit, not a whole needle, because the next match may
            // overlap it.
            ++at;
        }
        return false;
    }
    if (!backward) {
        for (std::size_t at = 0; at < length; ++at)
            if (candidateBytes_[bytes[at]] && found(at)) return true;
        return false;
    }
    for (std::size_t at = length; at-- > 0;) {
        if (caseSensitive_) {
            // Jumps to the last place at or before `at` that holds the needle's first byte. For
            // "ab" in "abcab" the search begins at offset 4, jumps to 3 and matches there; after a
            // refusal the loop steps one byte lower.
            const void* hit = memrchr(text, needle_[0], at + 1);
            if (!hit) return false;
            at = static_cast<std::size_t>(static_cast<const char*>(hit) - text);
            if (found(at)) return true;
        } else if (candidateBytes_[bytes[at]] && found(at)) {
            return true;
        }
    }
    return false;
}

}  // namespace pm
