#include "mle/mle_line_breaks.h"

#include <Qsci/qsciscintillabase.h>

#include <algorithm>
#include <climits>
#include <cstring>

namespace pm {

namespace {

using Sci = QsciScintillaBase;

// Marker numbers; the margins are zero wide, so markers are never drawn.
constexpr int kMarkerOf[] = {2, 0, 1};  // indexed by LineBreak: CrLf, Lf, Cr
constexpr long kAllBreakMarkers = 0x7;

int MarkerOf(LineBreak lineBreak) { return kMarkerOf[static_cast<int>(lineBreak)]; }

}  // namespace

QByteArray BytesOfLineBreak(LineBreak lineBreak)
{
    switch (lineBreak) {
    case LineBreak::Lf:
        return QByteArrayLiteral("\n");
    case LineBreak::Cr:
        return QByteArrayLiteral("\r");
    case LineBreak::Soft:
        return QByteArray();
    default:
        return QByteArrayLiteral("\r\n");
    }
}

// Runs of bytes between line breaks are copied whole, and the breaks are
// found with memchr, which looks at many bytes at a time: every byte of a
// file being opened passes here. Until the first CR the text is what the
// document holds, so text with LF breaks alone is not copied at all.
void ConvertIncoming(const char* text, std::size_t length, IncomingText& incoming, std::string& storage)
{
    incoming.breaks.clear();
    incoming.endsWithCr = false;
    storage.clear();
    const char* const end = text + length;
    const auto next = [end](const char* from, char byte) {
        const void* found = from < end ? std::memchr(from, byte, static_cast<std::size_t>(end - from)) : nullptr;
        return found ? static_cast<const char*>(found) : end;
    };
    const char* nextLf = next(text, '\n');
    const char* nextCr = next(text, '\r');
    const char* run = text;
    bool converted = false;
    for (;;) {
        if (nextLf < nextCr) {
            incoming.breaks.push_back(LineBreak::Lf);
            nextLf = next(nextLf + 1, '\n');
            continue;
        }
        if (nextCr == end)
            break;
        if (!converted)
            storage.reserve(length);
        storage.append(run, static_cast<std::size_t>(nextCr - run));
        storage.push_back('\n');
        converted = true;
        if (nextCr + 1 < end && nextCr[1] == '\n') {
            incoming.breaks.push_back(LineBreak::CrLf);
            run = nextCr + 2;
            nextLf = next(run, '\n');
        } else {
            incoming.breaks.push_back(LineBreak::Cr);
            incoming.endsWithCr = nextCr + 1 == end;
            run = nextCr + 1;
        }
        nextCr = next(run, '\r');
    }
    if (!converted) {
        incoming.bytes = text;
        incoming.length = length;
        return;
    }
    storage.append(run, static_cast<std::size_t>(end - run));
    incoming.bytes = storage.data();
    incoming.length = storage.size();
}

MleLineBreaks::MleLineBreaks(QsciScintillaBase& editor) : editor_(editor) {}

long MleLineBreaks::softBreaksBefore(long position) const
{
    return std::lower_bound(softBreaks_.begin(), softBreaks_.end(), position) - softBreaks_.begin();
}

bool MleLineBreaks::isSoftBreak(long position) const
{
    return std::binary_search(softBreaks_.begin(), softBreaks_.end(), position);
}

long MleLineBreaks::firstPieceOf(long line) const
{
    if (softBreaks_.empty())
        return line;
    while (line > 0 && isSoftBreak(editor_.SendScintilla(Sci::SCI_POSITIONFROMLINE, line) - 1))
        --line;
    return line;
}

long MleLineBreaks::lastPieceOf(long line) const
{
    if (softBreaks_.empty())
        return line;
    while (isSoftBreak(editor_.SendScintilla(Sci::SCI_GETLINEENDPOSITION, line)))
        ++line;
    return line;
}

// The soft break with index i stands at text offset softBreaks_[i] - i; the
// offset lies after those that stand before it.
long MleLineBreaks::positionOfTextOffset(long offset) const
{
    long low = 0;
    long high = softBreakCount();
    while (low < high) {
        const long middle = low + (high - low) / 2;
        if (softBreaks_[static_cast<std::size_t>(middle)] - middle < offset)
            low = middle + 1;
        else
            high = middle;
    }
    return offset + low;
}

LineBreak MleLineBreaks::breakOfLine(long line) const
{
    if (!softBreaks_.empty() && isSoftBreak(editor_.SendScintilla(Sci::SCI_GETLINEENDPOSITION, line)))
        return LineBreak::Soft;
    if (line == heldCrLine_)
        return LineBreak::Cr;
    if (!hasMarkers_)
        return style_;
    const long markers = editor_.SendScintilla(Sci::SCI_MARKERGET, line);
    for (LineBreak kind : {LineBreak::Lf, LineBreak::Cr, LineBreak::CrLf}) {
        if (markers & (1L << MarkerOf(kind)))
            return kind;
    }
    return style_;
}

// Scintilla finds the next marked line by looking at every line on the way,
// so a text with markers has each line asked about instead.
long MleLineBreaks::nextLineWithOwnBreak(long line) const
{
    if (hasMarkers_)
        return line;
    long next = heldCrLine_ >= line ? heldCrLine_ : LONG_MAX;
    if (!softBreaks_.empty()) {
        const long from = editor_.SendScintilla(Sci::SCI_POSITIONFROMLINE, line);
        const auto soft = std::lower_bound(softBreaks_.begin(), softBreaks_.end(), from);
        if (soft != softBreaks_.end())
            next = std::min(next, editor_.SendScintilla(Sci::SCI_LINEFROMPOSITION, *soft));
    }
    return next;
}

void MleLineBreaks::setBreakOfLine(long line, LineBreak lineBreak)
{
    if (line == heldCrLine_)
        heldCrLine_ = -1;
    if (hasMarkers_)
        editor_.SendScintilla(Sci::SCI_MARKERDELETE, static_cast<unsigned long>(line), -1L);
    const long end = editor_.SendScintilla(Sci::SCI_GETLINEENDPOSITION, line);
    const auto soft = std::lower_bound(softBreaks_.begin(), softBreaks_.end(), end);
    const bool wasSoft = soft != softBreaks_.end() && *soft == end;
    if (lineBreak == LineBreak::Soft) {
        if (!wasSoft) {
            softBreaks_.insert(soft, end);
            if (softBreakAdded_)
                softBreakAdded_();
        }
        return;
    }
    if (wasSoft)
        softBreaks_.erase(soft);
    if (lineBreak == style_)
        return;
    editor_.SendScintilla(Sci::SCI_MARKERADD, static_cast<unsigned long>(line), static_cast<long>(MarkerOf(lineBreak)));
    hasMarkers_ = true;
}

void MleLineBreaks::markInserted(long firstLine, const std::vector<LineBreak>& breaks)
{
    settle();
    for (std::size_t i = 0; i < breaks.size(); ++i) {
        if (breaks[i] != style_)
            setBreakOfLine(firstLine + static_cast<long>(i), breaks[i]);
    }
}

void MleLineBreaks::holdCr(long line) { heldCrLine_ = line; }

void MleLineBreaks::releaseHeldCr()
{
    if (heldCrLine_ >= 0)
        setBreakOfLine(heldCrLine_, LineBreak::Cr);
}

std::vector<LineBreak> MleLineBreaks::breaksBetween(long start, long end) const
{
    std::vector<LineBreak> breaks;
    const bool holdsSoft = softBreaksBefore(end) > softBreaksBefore(start);
    if (!hasMarkers_ && heldCrLine_ < 0 && !holdsSoft)
        return breaks;
    const long first = editor_.SendScintilla(Sci::SCI_LINEFROMPOSITION, start);
    const long last = editor_.SendScintilla(Sci::SCI_LINEFROMPOSITION, end);
    const bool holdsCr = heldCrLine_ >= first && heldCrLine_ < last;
    if ((!hasMarkers_ && !holdsCr && !holdsSoft) || last <= first)
        return breaks;
    breaks.reserve(static_cast<std::size_t>(last - first));
    for (long line = first; line < last; ++line)
        breaks.push_back(breakOfLine(line));
    return breaks;
}

void MleLineBreaks::beforeInsert(long position, long length)
{
    settle();
    for (auto soft = std::lower_bound(softBreaks_.begin(), softBreaks_.end(), position); soft != softBreaks_.end();
         ++soft)
        *soft += length;
    releaseHeldCr();
    if (!hasMarkers_)
        return;
    insertPending_ = true;
    pendingLine_ = editor_.SendScintilla(Sci::SCI_LINEFROMPOSITION, position);
    pendingLineCount_ = editor_.SendScintilla(Sci::SCI_GETLINECOUNT);
}

// The lines an insertion added come after the line it went into, and the
// tail of that line, with its break, is now the last of them.
void MleLineBreaks::settle()
{
    if (!insertPending_)
        return;
    insertPending_ = false;
    const long added = editor_.SendScintilla(Sci::SCI_GETLINECOUNT) - pendingLineCount_;
    if (added <= 0)
        return;
    const long markers = editor_.SendScintilla(Sci::SCI_MARKERGET, pendingLine_) & kAllBreakMarkers;
    if (markers == 0)
        return;
    editor_.SendScintilla(Sci::SCI_MARKERDELETE, static_cast<unsigned long>(pendingLine_), -1L);
    editor_.SendScintilla(Sci::SCI_MARKERADDSET, static_cast<unsigned long>(pendingLine_ + added), markers);
}

// Scintilla merges the markers of the lines a deletion removes into the line
// they join; the breaks that go are those of the first line and all but the
// last removed one, so their markers go first.
void MleLineBreaks::beforeDelete(long position, long length)
{
    settle();
    const long documentLength = editor_.SendScintilla(Sci::SCI_GETLENGTH);
    if (position == 0 && length == documentLength) {
        // An emptied text is a new document again.
        heldCrLine_ = -1;
        style_ = LineBreak::CrLf;
        softBreaks_.clear();
        if (hasMarkers_)
            editor_.SendScintilla(Sci::SCI_MARKERDELETEALL, -1L);
        hasMarkers_ = false;
        return;
    }
    releaseHeldCr();
    if (!softBreaks_.empty()) {
        const auto first = std::lower_bound(softBreaks_.begin(), softBreaks_.end(), position);
        const auto last = std::lower_bound(first, softBreaks_.end(), position + length);
        for (auto soft = softBreaks_.erase(first, last); soft != softBreaks_.end(); ++soft)
            *soft -= length;
    }
    if (!hasMarkers_)
        return;
    const long first = editor_.SendScintilla(Sci::SCI_LINEFROMPOSITION, position);
    const long last = editor_.SendScintilla(Sci::SCI_LINEFROMPOSITION, position + length);
    for (long line = first; line < last; ++line)
        editor_.SendScintilla(Sci::SCI_MARKERDELETE, static_cast<unsigned long>(line), -1L);
}

}  // namespace pm
