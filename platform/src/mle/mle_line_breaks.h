// Line breaks of the multi-line edit control.
//
// The document holds every line break as a single LF, whatever bytes it came
// as, and remembers how each one is written out. The document has a style
// (CR LF for a new document; the bytes of the first line break an import
// brings otherwise), which is how typed and inserted line breaks are written,
// and a line whose break came in otherwise carries a Scintilla marker naming
// its bytes (LF, CR or CR LF). Markers move with their lines as the text
// changes; what Scintilla does not do for us (a line split by an insertion
// keeps its marker on the first part, a line joined to the next keeps both
// markers) is put right from the modification notifications.
//
// So a file comes back out byte for byte, mixed line ends included, and the
// character index never sees a CR (see mle_line_index.h).
//
// A CR that ends an import chunk is usually the first half of a CR LF that
// the next chunk completes. Its line is held as a CR break without a marker
// until then: once Scintilla has stored one marker it keeps a marker slot
// for every line of the text from then on (eight bytes a line, grown by
// copying as an import adds lines), so a marker set and cleared again at
// nearly every chunk boundary of a CR LF file would cost that for nothing.
// The hold ends in a marker only if the text changes in any other way first.
//
// Scintilla lays out a whole line at every change of it, measuring each of
// its characters, so a line of megabytes would cost seconds a keystroke. A
// line that comes in longer than a piece is shown in pieces: the control puts
// soft breaks into it, LF bytes of the document that are no part of the text.
// They go out as nothing, count as no character and no line, and are kept
// here by their positions. Nothing the user does sees them: a search reads
// across them (mle_joined_text.h), Home and End go to the line's own ends,
// the undo step counts without them (mle_undo.h), a line that an edit makes
// longer than a piece is cut again (mle_pieces.cpp), and each piece that the
// line goes on from ends in the mark of a wrapped line (mle_continuation.h).
#pragma once

#include <QByteArray>

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class QsciScintillaBase;

namespace pm {

enum class LineBreak { CrLf, Lf, Cr, Soft };

// Bytes of a line beyond which an incoming line is shown in pieces. Laying
// out a piece costs a few milliseconds; a screenful of them is laid out at
// the first paint, and a keystroke lays out its own piece again.
constexpr long kPieceLength = 4096;

QByteArray BytesOfLineBreak(LineBreak lineBreak);

// Text as it comes in, with its line breaks made single LFs.
struct IncomingText {
    const char* bytes = nullptr;    // the text itself when it had LF breaks only, else converted
    std::size_t length = 0;
    std::vector<LineBreak> breaks;  // the original kind of each line break, in order
    bool endsWithCr = false;        // the last byte was a CR that an LF may still complete
};

// Fills incoming; converted text goes into storage, which, like the breaks,
// keeps its capacity from one call to the next.
void ConvertIncoming(const char* text, std::size_t length, IncomingText& incoming, std::string& storage);

class MleLineBreaks {
public:
    explicit MleLineBreaks(QsciScintillaBase& editor);

    LineBreak style() const { return style_; }
    void setStyle(LineBreak style) { style_ = style; }

    // How line `line` ends (the last line has no break: its kind is meaningless).
    LineBreak breakOfLine(long line) const;
    void setBreakOfLine(long line, LineBreak lineBreak);
    // The first line from `line` on whose break may differ from the style
    // (LONG_MAX: none); a walk over many lines asks about those only.
    long nextLineWithOwnBreak(long line) const;
    // Soft breaks: their number, how many lie before a position, whether
    // one is at a position.
    long softBreakCount() const { return static_cast<long>(softBreaks_.size()); }
    long softBreaksBefore(long position) const;
    bool isSoftBreak(long position) const;
    const std::vector<long>& softBreaks() const { return softBreaks_; }
    // The first and last piece of the line that line `line` is a piece of
    // (the line itself when it is whole).
    long firstPieceOf(long line) const;
    long lastPieceOf(long line) const;
    // Offsets into the text as it is, without soft breaks, and back: a
    // change is remembered by these, which later cuts into pieces do not
    // move. An offset at a soft break gives the position before it.
    long textOffsetOf(long position) const { return position - softBreaksBefore(position); }
    long positionOfTextOffset(long offset) const;
    // Told whenever a soft break comes into the text.
    void setSoftBreakListener(std::function<void()> listener) { softBreakAdded_ = std::move(listener); }
    // Marks the breaks of text just inserted, whose first line is firstLine.
    void markInserted(long firstLine, const std::vector<LineBreak>& breaks);
    // Line `line` ends in a CR that an LF may still complete (see above).
    void holdCr(long line);
    // The breaks between two positions; empty when all are in the style.
    std::vector<LineBreak> breaksBetween(long start, long end) const;

    void beforeInsert(long position, long length);
    void beforeDelete(long position, long length);
    // Accounts for the last insertion once it has happened.
    void settle();

private:
    void releaseHeldCr();

    QsciScintillaBase& editor_;
    LineBreak style_ = LineBreak::CrLf;
    bool hasMarkers_ = false;
    bool insertPending_ = false;
    long pendingLine_ = 0;
    long pendingLineCount_ = 0;
    long heldCrLine_ = -1;
    std::vector<long> softBreaks_;  // positions of the soft breaks' LF bytes, ascending
    std::function<void()> softBreakAdded_;
};

}  // namespace pm
