#include "mle/mle_transfer.h"

#include "mle/mle_line_breaks.h"
#include "mle/mle_widget.h"
#include "text/code_page.h"

#include "pm/mle.h"

#include <QtGlobal>

#include <algorithm>
#include <cstring>

namespace pm {

namespace {
using Sci = QsciScintillaBase;

bool IsContinuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xc0) == 0x80; }

// A line that would grow past a piece is cut into pieces by soft breaks, at
// character starts (a cut inside a UTF-8 sequence would change how many
// characters it counts as), never as the last byte of the text: a soft break
// goes in only when text follows it.
void CutIntoPieces(IncomingText& incoming, long lineLength, std::string& storage)
{
    const char* const text = incoming.bytes;
    const char* const end = text + incoming.length;
    if (lineLength + static_cast<long>(incoming.length) <= kPieceLength)
        return;
    storage.clear();
    std::vector<LineBreak> breaks;
    breaks.reserve(incoming.breaks.size() + incoming.length / kPieceLength + 1);
    std::size_t nextBreak = 0;
    bool cut = false;
    for (const char* cursor = text; cursor < end;) {
        const auto* found = static_cast<const char*>(std::memchr(cursor, '\n', static_cast<std::size_t>(end - cursor)));
        const char* const runEnd = found ? found : end;
        while (lineLength + (runEnd - cursor) > kPieceLength) {
            const char* piece = cursor + std::max(0L, kPieceLength - lineLength);
            for (int back = 0; back < 3 && piece > cursor && IsContinuationByte(*piece); ++back)
                --piece;
            // The character began in the text before this one: cut after it.
            for (int ahead = 0; ahead < 3 && piece < runEnd && IsContinuationByte(*piece); ++ahead)
                ++piece;
            if (piece >= runEnd)
                break;
            storage.append(cursor, static_cast<std::size_t>(piece - cursor));
            storage.push_back('\n');
            breaks.push_back(LineBreak::Soft);
            cut = true;
            lineLength = 0;
            cursor = piece;
        }
        storage.append(cursor, static_cast<std::size_t>(runEnd - cursor));
        if (!found) {
            lineLength += runEnd - cursor;
            break;
        }
        storage.push_back('\n');
        breaks.push_back(incoming.breaks[nextBreak++]);
        lineLength = 0;
        cursor = found + 1;
    }
    if (!cut)
        return;
    incoming.breaks = std::move(breaks);
    incoming.bytes = storage.data();
    incoming.length = storage.size();
}

long TextLength(MleWidget& widget) { return widget.documentLength() - widget.lineBreaks().softBreakCount(); }

constexpr long kTextOutBlock = 64 * 1024;
constexpr long kMinimumReserve = 256 * 1024;
// Room beyond an announced import: a file that grew by less than a chunk
// between its measuring and its last read still fits.
constexpr long kImportSlack = 64 * 1024;
}  // namespace

void MleTransfer::setBuffer(char* buffer, ULONG size)
{
    buffer_ = buffer;
    size_ = buffer ? size : 0;
}

ULONG MleTransfer::importText(MleWidget& widget, IPT* point, ULONG count)
{
    if (!point || !buffer_) {
        qWarning("MLM_IMPORT without an insertion point or transfer buffer");
        return 0;
    }
    count = std::min(count, size_);
    if (count == 0)
        return 0;
    MleWidget::Operation operation(widget, MLM_IMPORT);
    const char* bytes = buffer_;
    std::size_t length = count;
    if (!readInCodePage(widget, bytes, length))
        return 0;
    const long position = *point == -1 ? widget.caretPosition() : widget.positionOfIpt(*point);
    const long end = insertIncoming(widget, position, bytes, length);
    *point = widget.iptOfPosition(end);
    return count;
}

// Code page 850 bytes come in as their characters. UTF-8 coming into a code
// page 850 document is looked at chunk by chunk: a character cut by a
// chunk's edge is left to the chunk that brings the rest of it.
bool MleTransfer::readInCodePage(MleWidget& widget, const char*& bytes, std::size_t& length)
{
    if (widget.importCodePage() == CP_850) {
        fromCp850_.clear();
        AppendCp850AsUtf8(bytes, length, fromCp850_);
        bytes = fromCp850_.data();
        length = fromCp850_.size();
        return true;
    }
    if (widget.codePage() != CP_850)
        return true;
    std::size_t from = 0;
    while (from < length && from < 3 && (static_cast<unsigned char>(bytes[from]) & 0xc0) == 0x80)
        ++from;
    const std::size_t whole = from + WholeUtf8Prefix(bytes + from, length - from);
    return !widget.refusesText(bytes + from, whole - from);
}

long MleTransfer::insertIncoming(MleWidget& widget, long position, const char* bytes, std::size_t length)
{
    MleLineBreaks& breaks = widget.lineBreaks();
    // The LF that completes a CR the last import ended with. Where it went
    // is kept in text offsets: cutting the line it went into may have moved
    // it in the document since.
    if (pendingCr_ && breaks.textOffsetOf(position) == pendingCrPosition_ && TextLength(widget) == pendingCrLength_ &&
        length > 0 && bytes[0] == '\n') {
        if (styleFromPendingCr_)
            breaks.setStyle(LineBreak::CrLf);
        breaks.setBreakOfLine(widget.SendScintilla(Sci::SCI_LINEFROMPOSITION, position - 1), LineBreak::CrLf);
        ++bytes;
        --length;
    }
    pendingCr_ = false;
    ConvertIncoming(bytes, length, incoming_, converted_);
    const bool bringsFirstBreak = !incoming_.breaks.empty() &&
                                  widget.SendScintilla(Sci::SCI_GETLINECOUNT) - breaks.softBreakCount() == 1;
    if (bringsFirstBreak)
        breaks.setStyle(incoming_.breaks.front());
    const long lineStart =
        widget.SendScintilla(Sci::SCI_POSITIONFROMLINE, widget.SendScintilla(Sci::SCI_LINEFROMPOSITION, position));
    CutIntoPieces(incoming_, position - lineStart, pieced_);
    reserveRoom(widget, static_cast<long>(incoming_.length));
    const long firstLine = widget.SendScintilla(Sci::SCI_LINEFROMPOSITION, position);
    widget.replaceRange(position, position, incoming_.bytes, incoming_.length);
    const long end = position + static_cast<long>(incoming_.length);
    if (incoming_.endsWithCr) {
        styleFromPendingCr_ = bringsFirstBreak && incoming_.breaks.size() == 1;
        incoming_.breaks.pop_back();
        breaks.markInserted(firstLine, incoming_.breaks);
        breaks.holdCr(firstLine + static_cast<long>(incoming_.breaks.size()));
        // Taken once the soft breaks it brought are known.
        pendingCr_ = true;
        pendingCrPosition_ = breaks.textOffsetOf(end);
        pendingCrLength_ = TextLength(widget);
    } else {
        breaks.markInserted(firstLine, incoming_.breaks);
    }
    return end;
}

// Scintilla grows its text buffer by a sixth at a time, copying the whole
// text into fresh memory each time; for a file imported in 4096-byte chunks
// that is dozens of copies. Doubling the room ahead of the imports makes it a
// handful. Scintilla clears all the room it is given, so all of it is
// touched, and a page's first touch costs more than copying it: what an
// import costs is above all the sum of the rooms it asked for, two to four
// times the text when doubling, three to four and a half when growing by
// half (a fifth slower, measured over files of 6 to 72 MB). The price is
// memory: up to twice the text held, three times during the last copy.
void MleTransfer::reserveRoom(MleWidget& widget, long incoming)
{
    const long needed = widget.documentLength() + incoming;
    // Scintilla reallocates on its own when an insertion would fill the room exactly.
    if (needed < reserved_)
        return;
    reserved_ = std::max(needed * 2, kMinimumReserve);
    widget.SendScintilla(Sci::SCI_ALLOCATE, static_cast<unsigned long>(reserved_));
}

// A file's size is known before it is read: its room is asked for once,
// so Scintilla neither copies the text nor clears new room a second time.
void MleTransfer::expectImport(MleWidget& widget, ULONG bytes)
{
    const long needed = widget.documentLength() + static_cast<long>(bytes) + kImportSlack;
    if (needed <= reserved_)
        return;
    reserved_ = needed;
    widget.SendScintilla(Sci::SCI_ALLOCATE, static_cast<unsigned long>(reserved_));
}

// Scintilla frees its buffer when the whole text goes, so the next import
// must ask for room again.
void MleTransfer::textEmptied()
{
    reserved_ = 0;
    pendingCr_ = false;
}

ULONG MleTransfer::exportText(MleWidget& widget, IPT* point, ULONG* count)
{
    if (!point || !count || !buffer_) {
        qWarning("MLM_EXPORT without an export point, count or transfer buffer");
        return 0;
    }
    const long length = widget.documentLength();
    long start = *point == -1 ? widget.caretPosition() : widget.positionOfIpt(*point);
    const long room = static_cast<long>(std::min(*count, size_));
    long written = 0;
    const bool continuesUnit =
        !pendingTail_.isEmpty() && *point == pendingTailPoint_ && length == pendingTailLength_;
    if (continuesUnit) {
        written = std::min(room, static_cast<long>(pendingTail_.size()));
        std::memcpy(buffer_, pendingTail_.constData(), static_cast<std::size_t>(written));
        pendingTail_.remove(0, written);
        if (!pendingTail_.isEmpty()) {
            *count -= static_cast<ULONG>(written);
            return static_cast<ULONG>(written);
        }
        start = pendingTailUnitEnd_;
    }
    pendingTail_.clear();
    long end = start;
    const long out = writeOut(widget, start, length, buffer_ + written, room - written, &end);
    written += writtenInCodePage(widget, buffer_ + written, out);
    // A unit too long for the room begins after any soft breaks before it.
    if (written == 0 && end < length && room > 0)
        return beginUnit(widget, point, count, end, room);
    if (written == 0)
        return 0;
    *point = widget.iptOfPosition(end);
    *count -= static_cast<ULONG>(written);
    return static_cast<ULONG>(written);
}

// Nothing went out whole: the next character or line break is longer than
// the room, its first bytes go now and the rest with the next export from
// the same point. Soft breaks read on the way took room without going out,
// so the unit may also fit whole, and then goes as a chunk of its own.
ULONG MleTransfer::beginUnit(MleWidget& widget, IPT* point, ULONG* count, long start, long room)
{
    // Pieces emptied by deletions leave soft breaks side by side.
    while (start < widget.documentLength() && widget.lineBreaks().isSoftBreak(start))
        ++start;
    if (start >= widget.documentLength())
        return 0;
    const bool lineBreak = (widget.SendScintilla(Sci::SCI_GETCHARAT, start) & 0xff) == '\n';
    const long unitEnd = lineBreak ? start + 1 : widget.SendScintilla(Sci::SCI_POSITIONAFTER, start);
    QByteArray unit = textOut(widget, start, unitEnd);
    unit.truncate(writtenInCodePage(widget, unit.data(), unit.size()));
    if (unit.size() <= room) {
        std::memcpy(buffer_, unit.constData(), static_cast<std::size_t>(unit.size()));
        *point = widget.iptOfPosition(unitEnd);
        *count -= static_cast<ULONG>(unit.size());
        return static_cast<ULONG>(unit.size());
    }
    std::memcpy(buffer_, unit.constData(), static_cast<std::size_t>(room));
    pendingTail_ = unit.mid(room);
    pendingTailPoint_ = *point;
    pendingTailLength_ = widget.documentLength();
    pendingTailUnitEnd_ = unitEnd;
    *count -= static_cast<ULONG>(room);
    return static_cast<ULONG>(room);
}

// What the document holds, as UTF-8, into the bytes of its code page, where
// it lies; returns their number.
long MleTransfer::writtenInCodePage(MleWidget& widget, char* text, long length)
{
    if (widget.codePage() != CP_850 || length <= 0)
        return length;
    return static_cast<long>(Utf8ToCp850InPlace(text, static_cast<std::size_t>(length)));
}

// Line by line: the content as stored, then the line's break as it came in.
// The text is read where it lies and its breaks found with memchr; the line
// number is looked up once and counted on from there, and only lines whose
// break differs from the document's style are asked about.
long MleTransfer::writeOut(MleWidget& widget, long start, long stop, char* out, long room, long* end)
{
    MleLineBreaks& breaks = widget.lineBreaks();
    breaks.settle();
    *end = start;
    if (start >= stop || room <= 0)
        return 0;
    // Every byte of the document goes out as one byte or more (a soft break
    // as none): no more of it than the room can be needed.
    const long span = std::min(stop - start, room);
    const auto* text = reinterpret_cast<const char*>(
        widget.SendScintilla(Sci::SCI_GETRANGEPOINTER, static_cast<unsigned long>(start), span));
    if (!text)
        return 0;
    const QByteArray styleBreak = BytesOfLineBreak(breaks.style());
    long line = widget.SendScintilla(Sci::SCI_LINEFROMPOSITION, start);
    long ownBreakLine = breaks.nextLineWithOwnBreak(line);
    long offset = 0;
    long written = 0;
    while (offset < span) {
        const auto* found = static_cast<const char*>(
            std::memchr(text + offset, '\n', static_cast<std::size_t>(span - offset)));
        const long contentEnd = found ? found - text : span;
        const long take = std::min(contentEnd - offset, room - written);
        std::memcpy(out + written, text + offset, static_cast<std::size_t>(take));
        written += take;
        offset += take;
        if (offset < contentEnd || !found)
            break;
        const QByteArray lineBreak = line == ownBreakLine ? BytesOfLineBreak(breaks.breakOfLine(line)) : styleBreak;
        if (lineBreak.size() > room - written)
            break;
        std::memcpy(out + written, lineBreak.constData(), static_cast<std::size_t>(lineBreak.size()));
        written += lineBreak.size();
        ++offset;
        if (line == ownBreakLine)
            ownBreakLine = breaks.nextLineWithOwnBreak(line + 1);
        ++line;
    }
    // Cut inside a line: back to the start of the character there.
    const long cut = start + offset;
    if (cut < stop) {
        const char next = offset < span ? text[offset] : static_cast<char>(widget.SendScintilla(Sci::SCI_GETCHARAT, cut));
        if (next != '\n') {
            const long boundary = std::max(start, widget.SendScintilla(Sci::SCI_POSITIONBEFORE, cut + 1));
            if (boundary < cut) {
                written -= cut - boundary;
                offset -= cut - boundary;
            }
        }
    }
    *end = start + offset;
    return written;
}

QByteArray MleTransfer::textOut(MleWidget& widget, long start, long stop)
{
    QByteArray text;
    QByteArray block(kTextOutBlock, '\0');
    long position = start;
    while (position < stop) {
        long end = position;
        const long written = writeOut(widget, position, stop, block.data(), kTextOutBlock, &end);
        if (written == 0)
            break;
        text.append(block.constData(), written);
        position = end;
    }
    return text;
}

}  // namespace pm
