#include "mle/mle_search.h"

#include "mle/mle_joined_text.h"
#include "mle/mle_text.h"
#include "mle/mle_widget.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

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
    const QByteArray find = ConvertLineBreaks(data.pchFind, findLength, "\n");
    finder_.emplace(find.constData(), static_cast<std::size_t>(find.size()), (flags & MLFSEARCH_CASESENSITIVE) != 0);
    if (finder_->empty())
        return FALSE;
    const long length = widget_.documentLength();
    const long start = data.iptStart == -1 ? widget_.caretPosition() : widget_.positionOfIpt(data.iptStart);
    const long stop = data.iptStop == -1 ? length : widget_.positionOfIpt(data.iptStop);
    if (!(flags & MLFSEARCH_CHANGEALL))
        return select(flags, std::clamp(start, 0L, length), std::clamp(stop, 0L, length), data);
    if (!data.pchReplace && data.cchReplace > 0) {
        qWarning("MLM_SEARCH: a replacement length without a replacement text");
        return FALSE;
    }
    const std::size_t replaceLength = data.pchReplace ? static_cast<std::size_t>(std::max<SHORT>(data.cchReplace, 0)) : 0;
    const QByteArray replacement = ConvertLineBreaks(data.pchReplace ? data.pchReplace : "", replaceLength, "\n");
    return changeAll(std::clamp(std::min(start, stop), 0L, length), std::clamp(std::max(start, stop), 0L, length),
                     replacement, data);
}

// The range is read where it lies. While a change-all works its way forward
// its last change leaves the buffer gap just before the range, so no text moves.
bool MleSearch::findIn(long from, long to, bool backward, long& matchStart, long& matchEnd)
{
    if (to <= from)
        return false;
    const MleLineBreaks& breaks = widget_.lineBreaks();
    if (breaks.softBreaksBefore(to) != breaks.softBreaksBefore(from))
        return findAcrossPieces(from, to, backward, matchStart, matchEnd);
    const auto* range = reinterpret_cast<const char*>(
        widget_.SendScintilla(Sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(from), to - from));
    std::size_t start = 0;
    std::size_t end = 0;
    if (!range || !finder_->find(range, static_cast<std::size_t>(to - from), backward, start, end))
        return false;
    matchStart = from + static_cast<long>(start);
    matchEnd = from + static_cast<long>(end);
    return true;
}

// A range that holds piece boundaries is read joined, a window at a time:
// a search from the cursor mostly ends near it, and a change-all asks for
// the next match thousands of times. Windows overlap by the longest a match
// can be, so a match across the edge of one lies whole in the next; the
// first window is small and each next one twice as large.
bool MleSearch::findAcrossPieces(long from, long to, bool backward, long& matchStart, long& matchEnd)
{
    constexpr long kFirstWindow = 64 * 1024;
    constexpr long kLargestWindow = 8 * 1024 * 1024;
    // Four bytes of margin keep a window's edge, moved back to a character
    // start, beyond the overlap.
    const long overlap = static_cast<long>(finder_->longestMatch()) + 4;
    long window = kFirstWindow + 2 * overlap;
    long edge = backward ? to : from;
    for (;;) {
        const long remaining = backward ? edge - from : to - edge;
        const bool last = remaining <= window;
        const long windowStart = backward ? (last ? from : CharacterStartAt(widget_, edge - window)) : edge;
        const long windowEnd = backward ? edge : (last ? to : CharacterStartAt(widget_, edge + window));
        const JoinedText text(widget_, windowStart, windowEnd, joined_);
        std::size_t start = 0;
        std::size_t end = 0;
        const bool found = finder_->find(text.data(), text.size(), backward, start, end);
        // Forward, a match may start before the one found and run over the
        // window's end only within the overlap; the next window finds it.
        const bool whole = last || backward || start + static_cast<std::size_t>(overlap) <= text.size();
        if (found && whole) {
            matchStart = text.startPosition(start);
            matchEnd = text.endPosition(end);
            return true;
        }
        if (last)
            return false;
        edge = backward ? CharacterStartAt(widget_, text.startPosition(static_cast<std::size_t>(overlap)))
                        : CharacterStartAt(widget_, text.startPosition(text.size() - static_cast<std::size_t>(overlap)));
        window = std::min(window * 2, kLargestWindow);
    }
}

BOOL MleSearch::select(ULONG flags, long start, long stop, MLE_SEARCHDATA& data)
{
    const bool backward = stop < start;
    long matchStart = 0;
    long matchEnd = 0;
    if (!findIn(std::min(start, stop), std::max(start, stop), backward, matchStart, matchEnd))
        return FALSE;
    if (flags & MLFSEARCH_SELECTMATCH)
        widget_.SendScintilla(Sci::SCI_SETSEL, static_cast<unsigned long>(backward ? matchEnd : matchStart),
                              backward ? matchStart : matchEnd);
    const IPT found = widget_.iptOfPosition(matchStart);
    data.iptStart = found;
    data.cchFound = static_cast<USHORT>(widget_.iptOfPosition(matchEnd) - found);
    return TRUE;
}

// Matches that lie close together are replaced a run at a time. A change
// costs the editor about what copying a few hundred bytes costs, so a run
// goes on while the next match lies within kRunGap bytes: a change-all of
// 100 000 matches then makes hundreds of changes, not 100 000, and the undo
// step, which keeps the bytes each change replaced, holds little more than
// the matched text where matches lie apart.
BOOL MleSearch::changeAll(long start, long stop, const QByteArray& replacement, MLE_SEARCHDATA& data)
{
    constexpr long kRunGap = 256;
    constexpr long kRunLength = 64 * 1024;
    MleWidget::Operation operation(widget_, MLM_SEARCH);
    // Address space only: pages are taken as the runs' bytes are kept.
    widget_.reserveUndoDeletions(static_cast<std::size_t>(stop - start));
    long matchStart = 0;
    long matchEnd = 0;
    long lastEnd = -1;
    while (findIn(start, stop, false, matchStart, matchEnd)) {
        const long runStart = matchStart;
        long runEnd = matchEnd;
        matches_.assign(1, {matchStart, matchEnd});
        while (runEnd - runStart < kRunLength &&
               findIn(runEnd, std::min(stop, runEnd + kRunGap), false, matchStart, matchEnd)) {
            matches_.emplace_back(matchStart, matchEnd);
            runEnd = matchEnd;
        }
        const long replacedEnd = replaceRun(runStart, runEnd, replacement);
        stop += replacedEnd - runEnd;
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

// Replaces the matches_ of a run; returns the end of the run's new text. In
// a document whose line breaks are not all of its own kind, each break the
// run leaves in place keeps its kind; those a replacement brings are of the
// document's kind, as typed ones are.
long MleSearch::replaceRun(long runStart, long runEnd, const QByteArray& replacement)
{
    const auto* old = reinterpret_cast<const char*>(
        widget_.SendScintilla(Sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(runStart), runEnd - runStart));
    auto at = [old, runStart](long position) { return old + (position - runStart); };
    run_.clear();
    long copied = runStart;
    for (const auto& [from, to] : matches_) {
        run_.append(at(copied), static_cast<std::size_t>(from - copied));
        run_.append(replacement.constData(), static_cast<std::size_t>(replacement.size()));
        copied = to;
    }
    MleLineBreaks& lineBreaks = widget_.lineBreaks();
    const std::vector<LineBreak> oldBreaks = lineBreaks.breaksBetween(runStart, runEnd);
    std::vector<LineBreak> breaks;
    if (!oldBreaks.empty()) {
        auto count = [](const char* from, const char* to) { return std::count(from, to, '\n'); };
        const auto replacementBreaks = count(replacement.begin(), replacement.end());
        auto next = oldBreaks.begin();
        copied = runStart;
        for (const auto& [from, to] : matches_) {
            breaks.insert(breaks.end(), next, next + count(at(copied), at(from)));
            next += count(at(copied), at(to));
            breaks.insert(breaks.end(), static_cast<std::size_t>(replacementBreaks), lineBreaks.style());
            copied = to;
        }
    }
    const long firstLine = widget_.SendScintilla(Sci::SCI_LINEFROMPOSITION, runStart);
    widget_.replaceRange(runStart, runEnd, run_.data(), run_.size());
    if (!breaks.empty())
        lineBreaks.markInserted(firstLine, breaks);
    return runStart + static_cast<long>(run_.size());
}

}  // namespace pm
