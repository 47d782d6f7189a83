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
#pragma once

#include <QByteArray>

#include <cstddef>
#include <vector>

class QsciScintillaBase;

namespace pm {

enum class LineBreak { CrLf, Lf, Cr };

QByteArray BytesOfLineBreak(LineBreak lineBreak);

// Text as it comes in, with its line breaks made single LFs.
struct IncomingText {
    QByteArray bytes;
    std::vector<LineBreak> breaks;  // the original kind of each line break, in order
    bool endsWithCr = false;        // the last byte was a CR that an LF may still complete
};

IncomingText ConvertIncoming(const char* text, std::size_t length);

class MleLineBreaks {
public:
    explicit MleLineBreaks(QsciScintillaBase& editor);

    LineBreak style() const { return style_; }
    void setStyle(LineBreak style) { style_ = style; }

    // How line `line` ends (the last line has no break: its kind is meaningless).
    LineBreak breakOfLine(long line) const;
    void setBreakOfLine(long line, LineBreak lineBreak);
    // Marks the breaks of text just inserted, whose first line is firstLine.
    void markInserted(long firstLine, const std::vector<LineBreak>& breaks);
    // The breaks of lines first .. last-1; empty when all are in the style.
    std::vector<LineBreak> breaksOfLines(long first, long last) const;

    void beforeInsert(long position);
    void beforeDelete(long position, long length);
    // Accounts for the last insertion once it has happened.
    void settle();

private:
    QsciScintillaBase& editor_;
    LineBreak style_ = LineBreak::CrLf;
    bool hasMarkers_ = false;
    bool insertPending_ = false;
    long pendingLine_ = 0;
    long pendingLineCount_ = 0;
};

}  // namespace pm
