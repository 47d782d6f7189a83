/*
 * Converts between byte positions and character counts by splitting a place in the text into a
 * line and an offset within it. Scintilla's UTF-32 line index supplies the characters before the
 * line, and a count or step inside that line supplies the rest. The editor is held by reference
 * and asked afresh on each call, so it must outlive this object.
 */
#include "mle_line_index.h"

#include <Qsci/qsciscintillabase.h>

#include <algorithm>

namespace pm {

namespace {
using Sci = QsciScintillaBase;
constexpr long kUtf32 = Sci::SC_LINECHARACTERINDEX_UTF32;
}  // namespace

MleLineIndex::MleLineIndex(QsciScintillaBase& editor) : editor_(editor) {}

long MleLineIndex::iptOfPosition(long position) const
{
    // A negative position counts as 0 and one past the end as the end, so the line look-up gets a
    // valid place.
    position = std::clamp(position, 0L, editor_.SendScintilla(Sci::SCI_GETLENGTH));
    const long line = editor_.SendScintilla(Sci::SCI_LINEFROMPOSITION, position);
    const long start = editor_.SendScintilla(Sci::SCI_POSITIONFROMLINE, line);
    return editor_.SendScintilla(Sci::SCI_INDEXPOSITIONFROMLINE, line, kUtf32) +
           editor_.SendScintilla(Sci::SCI_COUNTCHARACTERS, start, position);
}

long MleLineIndex::positionOfIpt(long ipt) const
{
    if (ipt <= 0)
        return 0;
    if (ipt >= textLength())
        return editor_.SendScintilla(Sci::SCI_GETLENGTH);
    const long line = editor_.SendScintilla(Sci::SCI_LINEFROMINDEXPOSITION, ipt, kUtf32);
    const long offset = ipt - editor_.SendScintilla(Sci::SCI_INDEXPOSITIONFROMLINE, line, kUtf32);
    const long start = editor_.SendScintilla(Sci::SCI_POSITIONFROMLINE, line);
    const long lineEnd = editor_.SendScintilla(Sci::SCI_GETLINEENDPOSITION, line);
    const long position = editor_.SendScintilla(Sci::SCI_POSITIONRELATIVE, start, offset);
    return (position < start || position > lineEnd) ? lineEnd : position;
}

long MleLineIndex::textLength() const
{
    const long lastLine = editor_.SendScintilla(Sci::SCI_GETLINECOUNT) - 1;
    const long start = editor_.SendScintilla(Sci::SCI_POSITIONFROMLINE, lastLine);
    return editor_.SendScintilla(Sci::SCI_INDEXPOSITIONFROMLINE, lastLine, kUtf32) +
           editor_.SendScintilla(Sci::SCI_COUNTCHARACTERS, start, editor_.SendScintilla(Sci::SCI_GETLENGTH));
}

}  // namespace pm
