/*
 * Converts between byte positions and insertion points, and puts off Scintilla's character index
 * until a byte above 0x7F turns up. The change notifications note where an insertion goes;
 * settle() reads its bytes later, reached from the conversions through asciiOnly(). Only one
 * insertion is remembered, so each notification settles the previous one first. Soft breaks are
 * taken off, or added back, around the plain character count.
 */
#include "mle/mle_line_index.h"

#include "mle/mle_line_breaks.h"

#include <Qsci/qsciscintillabase.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace pm {

namespace {

using Sci = QsciScintillaBase;
constexpr long kUtf32 = Sci::SC_LINECHARACTERINDEX_UTF32;

// Eight bytes at a time: every byte typed, pasted or imported passes here.
bool HasNonAscii(const char* text, std::size_t length)
{
    constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;
    std::size_t i = 0;
    for (; i + 8 <= length; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text + i, sizeof word);
        // The mask tests the top bit of all eight bytes at once, so byte order does not matter. A
        // text of 13 bytes takes one such step and five single ones below.
        if (word & kHighBits)
            return true;
    }
    for (; i < length; ++i) {
        if (static_cast<unsigned char>(text[i]) & 0x80)
            return true;
    }
    return false;
}

}  // namespace

MleLineIndex::MleLineIndex(QsciScintillaBase& editor, const MleLineBreaks& breaks) : editor_(editor), breaks_(breaks)
{
}

void MleLineIndex::beforeInsert(long position, long length)
{
    settle();
    // Once the text is known to hold other bytes nothing more need be noted, as only emptying it
    // sets the flag back.
    if (asciiOnly_ && length > 0) {
        pendingPosition_ = position;
        pendingLength_ = length;
    }
}

void MleLineIndex::beforeDelete(long position, long length)
{
    settle();
    // A partial deletion leaves the flag as it is, even if it takes the last byte above 0x7F:
    // finding that out would mean scanning the rest.
    if (position != 0 || length != editor_.SendScintilla(Sci::SCI_GETLENGTH))
        return;
    asciiOnly_ = true;
    if (indexAllocated_) {
        editor_.SendScintilla(Sci::SCI_RELEASELINECHARACTERINDEX, kUtf32);
        indexAllocated_ = false;
    }
}

// Scintilla leaves its gap just after an insertion, so the inserted bytes
// are read where they lie, without moving the text. An insertion Scintilla
// did not make as announced counts as one of bytes above 0x7F: the index is
// then built, which is never wrong.
void MleLineIndex::settle()
{
    if (pendingLength_ == 0)
        return;
    const long length = pendingLength_;
    pendingLength_ = 0;
    if (pendingPosition_ + length > editor_.SendScintilla(Sci::SCI_GETLENGTH)) {
        asciiOnly_ = false;
        return;
    }
    const auto* bytes = reinterpret_cast<const char*>(
        editor_.SendScintilla(Sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(pendingPosition_), length));
    if (!bytes || HasNonAscii(bytes, static_cast<std::size_t>(length)))
        asciiOnly_ = false;
}

bool MleLineIndex::asciiOnly()
{
    settle();
    if (asciiOnly_)
        return true;
    // The flag keeps this to one allocation, matched by the one release in beforeDelete.
    if (!indexAllocated_) {
        editor_.SendScintilla(Sci::SCI_ALLOCATELINECHARACTERINDEX, kUtf32);
        indexAllocated_ = true;
    }
    return false;
}

long MleLineIndex::characterOfPosition(long position)
{
    if (asciiOnly())
        return position;
    const long line = editor_.SendScintilla(Sci::SCI_LINEFROMPOSITION, position);
    const long start = editor_.SendScintilla(Sci::SCI_POSITIONFROMLINE, line);
    return editor_.SendScintilla(Sci::SCI_INDEXPOSITIONFROMLINE, line, kUtf32) +
           editor_.SendScintilla(Sci::SCI_COUNTCHARACTERS, start, position);
}

long MleLineIndex::positionOfCharacter(long character)
{
    const long length = editor_.SendScintilla(Sci::SCI_GETLENGTH);
    if (character <= 0)
        return 0;
    if (asciiOnly())
        return std::min(character, length);
    const long lastLine = editor_.SendScintilla(Sci::SCI_GETLINECOUNT) - 1;
    // From here on the character lies inside the text, so the index look-up below gets a value in
    // range.
    if (character >= characterOfPosition(length) || lastLine < 0)
        return length;
    const long line = editor_.SendScintilla(Sci::SCI_LINEFROMINDEXPOSITION, character, kUtf32);
    const long offset = character - editor_.SendScintilla(Sci::SCI_INDEXPOSITIONFROMLINE, line, kUtf32);
    const long start = editor_.SendScintilla(Sci::SCI_POSITIONFROMLINE, line);
    const long lineEnd = editor_.SendScintilla(Sci::SCI_GETLINEENDPOSITION, line);
    const long position = editor_.SendScintilla(Sci::SCI_POSITIONRELATIVE, start, offset);
    // SCI_POSITIONRELATIVE gives 0 when it runs past the end of the document; that and any step
    // beyond the line become the line's end.
    return (position < start || position > lineEnd) ? lineEnd : position;
}

long MleLineIndex::iptOfPosition(long position)
{
    position = std::clamp(position, 0L, editor_.SendScintilla(Sci::SCI_GETLENGTH));
    // With "abc", a soft break at 3 and "def", positions 3 and 4 both give 3.
    return characterOfPosition(position) - breaks_.softBreaksBefore(position);
}

// The soft breaks before the point are those whose own point (their count of
// characters less the soft breaks before them) lies before it.
long MleLineIndex::positionOfIpt(long ipt)
{
    if (ipt <= 0)
        return 0;
    const std::vector<long>& soft = breaks_.softBreaks();
    long low = 0;
    long high = static_cast<long>(soft.size());
    // The points compared never fall from one soft break to the next, since each break is itself a
    // character. In the example of iptOfPosition, point 3 finds no break before it and gives
    // position 3; point 4 finds one and gives 5.
    while (low < high) {
        const long middle = low + (high - low) / 2;
        if (characterOfPosition(soft[static_cast<std::size_t>(middle)]) - middle < ipt)
            low = middle + 1;
        else
            high = middle;
    }
    return positionOfCharacter(ipt + low);
}

long MleLineIndex::textLength()
{
    const long length = editor_.SendScintilla(Sci::SCI_GETLENGTH);
    return characterOfPosition(length) - breaks_.softBreakCount();
}

}  // namespace pm
