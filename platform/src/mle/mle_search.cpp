#include "mle/mle_search.h"

#include "mle/mle_text.h"
#include "mle/mle_widget.h"

#include <algorithm>
#include <cstring>
#include <string.h>

namespace pm {

namespace {
using Sci = QsciScintillaBase;
}

BOOL MleSearch::run(ULONG flags, MLE_SEARCHDATA& data)
{
    if (!data.pchFind) {
        qWarning("MLM_SEARCH without a search text");
        return FALSE;
    }
    const std::size_t findLength =
        data.cchFind > 0 ? static_cast<std::size_t>(data.cchFind) : std::strlen(data.pchFind);
    find_ = ConvertLineBreaks(data.pchFind, findLength, "\n");
    if (find_.isEmpty())
        return FALSE;
    const long start = data.iptStart == -1 ? widget_.caretPosition() : widget_.positionOfIpt(data.iptStart);
    const long stop = data.iptStop == -1 ? widget_.documentLength() : widget_.positionOfIpt(data.iptStop);
    caseSensitive_ = (flags & MLFSEARCH_CASESENSITIVE) != 0;
    widget_.SendScintilla(Sci::SCI_SETSEARCHFLAGS, caseSensitive_ ? static_cast<long>(Sci::SCFIND_MATCHCASE) : 0L);
    if (!(flags & MLFSEARCH_CHANGEALL))
        return select(flags, start, stop, data);
    if (!data.pchReplace && data.cchReplace > 0) {
        qWarning("MLM_SEARCH: a replacement length without a replacement text");
        return FALSE;
    }
    const std::size_t replaceLength = data.pchReplace ? static_cast<std::size_t>(std::max<SHORT>(data.cchReplace, 0)) : 0;
    const QByteArray replacement = ConvertLineBreaks(data.pchReplace ? data.pchReplace : "", replaceLength, "\n");
    return changeAll(std::min(start, stop), std::max(start, stop), replacement, data);
}

// Scintilla searches backwards when the target ends before it starts. A
// forward search that matches case is a plain byte search, which memmem does
// many times faster than Scintilla's character-by-character loop; the range
// is taken where it lies, which moves no text while a change-all works its way
// forward (its last change leaves the buffer gap just before the range).
bool MleSearch::findIn(long from, long to, long& matchStart, long& matchEnd)
{
    if (caseSensitive_ && from <= to)
        return findBytes(from, to, matchStart, matchEnd);
    widget_.SendScintilla(Sci::SCI_SETTARGETRANGE, static_cast<unsigned long>(from), to);
    matchStart = widget_.SendScintilla(Sci::SCI_SEARCHINTARGET, static_cast<uintptr_t>(find_.size()),
                                       find_.constData());
    if (matchStart < 0)
        return false;
    matchEnd = widget_.SendScintilla(Sci::SCI_GETTARGETEND);
    return true;
}

// Matches start at a character, as Scintilla's would.
bool MleSearch::findBytes(long from, long to, long& matchStart, long& matchEnd)
{
    const long length = to - from;
    if (length < find_.size())
        return false;
    const auto* range = reinterpret_cast<const char*>(
        widget_.SendScintilla(Sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(from), length));
    long offset = 0;
    while (offset + find_.size() <= length) {
        const void* hit = memmem(range + offset, static_cast<std::size_t>(length - offset), find_.constData(),
                                 static_cast<std::size_t>(find_.size()));
        if (!hit)
            return false;
        const long position = from + (static_cast<const char*>(hit) - range);
        if (widget_.SendScintilla(Sci::SCI_POSITIONBEFORE, position + 1) == position) {
            matchStart = position;
            matchEnd = position + static_cast<long>(find_.size());
            return true;
        }
        offset = position - from + 1;
    }
    return false;
}

BOOL MleSearch::select(ULONG flags, long start, long stop, MLE_SEARCHDATA& data)
{
    long matchStart = 0;
    long matchEnd = 0;
    if (!findIn(start, stop, matchStart, matchEnd))
        return FALSE;
    if (flags & MLFSEARCH_SELECTMATCH) {
        const bool backward = stop < start;
        widget_.SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(backward ? matchEnd : matchStart),
                              backward ? matchStart : matchEnd);
    }
    const IPT found = widget_.iptOfPosition(matchStart);
    data.iptStart = found;
    data.cchFound = static_cast<USHORT>(widget_.iptOfPosition(matchEnd) - found);
    return TRUE;
}

// One change per match: the undo step then holds the replaced bytes only,
// not the text between them.
BOOL MleSearch::changeAll(long start, long stop, const QByteArray& replacement, MLE_SEARCHDATA& data)
{
    MleWidget::Operation operation(widget_, MLM_SEARCH);
    long matchStart = 0;
    long matchEnd = 0;
    long lastEnd = -1;
    while (start <= stop && findIn(start, stop, matchStart, matchEnd)) {
        widget_.replaceRange(matchStart, matchEnd, replacement);
        const long replacedEnd = matchStart + static_cast<long>(replacement.size());
        stop += replacedEnd - matchEnd;
        start = replacedEnd;
        lastEnd = replacedEnd;
    }
    if (lastEnd < 0)
        return FALSE;
    widget_.SendScintilla(Sci::SCI_GOTOPOS, lastEnd);
    const IPT end = widget_.iptOfPosition(lastEnd);
    data.iptStart = end;
    data.cchFound = static_cast<USHORT>(end - widget_.iptOfPosition(lastEnd - static_cast<long>(replacement.size())));
    return TRUE;
}

}  // namespace pm
