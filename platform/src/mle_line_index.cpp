#include "mle_line_index.h"

#include <Qsci/qsciscintillabase.h>

#include <algorithm>
#include <array>

namespace pm {

namespace {
using Sci = QsciScintillaBase;
constexpr long kReadBlock = 64 * 1024;
}  // namespace

MleLineIndex::MleLineIndex(QsciScintillaBase& editor) : editor_(editor) {}

unsigned char MleLineIndex::byteAt(long position) const
{
    return static_cast<unsigned char>(editor_.SendScintilla(Sci::SCI_GETCHARAT, position) & 0xff);
}

bool MleLineIndex::isPairAt(long position) const
{
    return position >= 0 && position + 1 < documentLength() && byteAt(position) == '\r' &&
           byteAt(position + 1) == '\n';
}

// CR LF pairs whose CR lies in [from, to - 1), read in blocks so that a large
// range never needs a copy of its own size. SCI_GETTEXTRANGE copies around the
// buffer gap without moving it, which SCI_GETRANGEPOINTER would do.
long MleLineIndex::countPairs(long from, long to) const
{
    from = std::max(from, 0L);
    to = std::min(to, documentLength());
    long pairs = 0;
    std::vector<char> block(static_cast<std::size_t>(std::min(kReadBlock, std::max(to - from, 0L))) + 2);
    for (long start = from; start + 1 < to; start += kReadBlock) {
        const long end = std::min(start + kReadBlock + 1, to);  // one byte of overlap
        editor_.SendScintilla(Sci::SCI_GETTEXTRANGE, start, end, block.data());
        for (long i = 0; i + 1 < end - start; ++i) {
            if (block[i] == '\r' && block[i + 1] == '\n')
                ++pairs;
        }
    }
    return pairs;
}

long MleLineIndex::documentLength() const { return editor_.SendScintilla(Sci::SCI_GETLENGTH); }
long MleLineIndex::lineCount() const { return editor_.SendScintilla(Sci::SCI_GETLINECOUNT); }

long MleLineIndex::lineOfPosition(long position) const
{
    return editor_.SendScintilla(Sci::SCI_LINEFROMPOSITION, position);
}

long MleLineIndex::lineStart(long line) const
{
    return editor_.SendScintilla(Sci::SCI_POSITIONFROMLINE, line);
}

long MleLineIndex::utf32LineStart(long line) const
{
    return editor_.SendScintilla(Sci::SCI_INDEXPOSITIONFROMLINE, line, Sci::SC_LINECHARACTERINDEX_UTF32);
}

bool MleLineIndex::lineEndsInCrLf(long line) const
{
    return lineStart(line + 1) - editor_.SendScintilla(Sci::SCI_GETLINEENDPOSITION, line) == 2;
}

void MleLineIndex::beforeInsert(long position, long length)
{
    settlePendingInsert();
    invalidateFromPosition(position);
    insertPending_ = true;
    pendingPosition_ = position;
    pendingLength_ = length;
    pendingBrokePair_ = isPairAt(position - 1);
}

void MleLineIndex::beforeDelete(long position, long length)
{
    settlePendingInsert();
    invalidateFromPosition(position);
    const long destroyed = countPairs(position - 1, position + length + 1);
    const bool joined = position > 0 && byteAt(position - 1) == '\r' && position + length < documentLength() &&
                        byteAt(position + length) == '\n';
    crLfCount_ += (joined ? 1 : 0) - destroyed;
}

// Pairs that now involve an inserted byte were made by the insertion; a pair
// that straddled the insertion point was split by it.
void MleLineIndex::settlePendingInsert()
{
    if (!insertPending_)
        return;
    insertPending_ = false;
    const long made = countPairs(pendingPosition_ - 1, pendingPosition_ + pendingLength_ + 1);
    crLfCount_ += made - (pendingBrokePair_ ? 1 : 0);
}

// A change at a position can alter the line end of the line before it (a CR
// that meets an LF), never an earlier one.
void MleLineIndex::invalidateFromPosition(long position)
{
    const long line = lineOfPosition(std::max(position - 1, 0L));
    prefixValidLine_ = std::min(prefixValidLine_, line);
}

long MleLineIndex::crLfBeforeLine(long line)
{
    const long lineEnds = lineCount() - 1;
    if (crLfCount_ == 0)
        return 0;
    if (crLfCount_ == lineEnds)
        return line;
    if (line > prefixValidLine_) {
        if (static_cast<long>(crLfPrefix_.size()) < lineEnds + 2)
            crLfPrefix_.resize(static_cast<std::size_t>(lineEnds + 2));
        for (long l = prefixValidLine_; l < line; ++l)
            crLfPrefix_[l + 1] = crLfPrefix_[l] + (lineEndsInCrLf(l) ? 1 : 0);
        prefixValidLine_ = line;
    }
    return crLfPrefix_[line];
}

long MleLineIndex::iptOfLineStart(long line) { return utf32LineStart(line) - crLfBeforeLine(line); }

long MleLineIndex::iptOfPosition(long position)
{
    settlePendingInsert();
    position = std::clamp(position, 0L, documentLength());
    const long line = lineOfPosition(position);
    const long characters = editor_.SendScintilla(Sci::SCI_COUNTCHARACTERS, lineStart(line), position);
    return iptOfLineStart(line) + characters;
}

// The last line whose first insertion point is at or before ipt. The UTF-32
// index of a line start is never below its insertion point, so the line that
// holds utf32 index ipt is a lower bound.
long MleLineIndex::lineOfIpt(long ipt)
{
    long low = editor_.SendScintilla(Sci::SCI_LINEFROMINDEXPOSITION, ipt, Sci::SC_LINECHARACTERINDEX_UTF32);
    if (crLfCount_ == 0)
        return low;
    long high = lineCount() - 1;
    while (low < high) {
        const long middle = low + (high - low + 1) / 2;
        if (iptOfLineStart(middle) <= ipt)
            low = middle;
        else
            high = middle - 1;
    }
    return low;
}

long MleLineIndex::positionOfIpt(long ipt)
{
    settlePendingInsert();
    if (ipt <= 0)
        return 0;
    if (ipt >= textLength())
        return documentLength();
    const long line = lineOfIpt(ipt);
    const long offset = ipt - iptOfLineStart(line);
    const long start = lineStart(line);
    const long lineEnd = editor_.SendScintilla(Sci::SCI_GETLINEENDPOSITION, line);
    const long position = editor_.SendScintilla(Sci::SCI_POSITIONRELATIVE, start, offset);
    if (position < start || position > lineEnd)
        return lineEnd;
    return position;
}

long MleLineIndex::textLength()
{
    settlePendingInsert();
    const long lastLine = lineCount() - 1;
    const long length = documentLength();
    const long tail = editor_.SendScintilla(Sci::SCI_COUNTCHARACTERS, lineStart(lastLine), length);
    return utf32LineStart(lastLine) + tail - crLfCount_;
}

}  // namespace pm
