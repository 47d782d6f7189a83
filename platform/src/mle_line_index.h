// Insertion points of the multi-line edit control and their byte positions.
//
// An insertion point (IPT) counts characters: a UTF-8 sequence, a byte that
// is not valid UTF-8, and a line break each count one. The document holds
// every line break as one LF byte (see mle_line_breaks.h), so an insertion
// point is exactly a position in Scintilla's per-line index of UTF-32
// character starts: a conversion is two O(log lines) look-ups and a count
// within one line, never a scan from the start of the text.
//
// Scintilla 3.10's character index goes wrong when a CR and an LF meet or
// part (an LF inserted after a CR, text put between them); the index is never
// asked about such a document, because it contains no CR.
#pragma once

class QsciScintillaBase;

namespace pm {

class MleLineIndex {
public:
    explicit MleLineIndex(QsciScintillaBase& editor);

    long iptOfPosition(long position) const;
    // The byte position of an insertion point; points past the end give the end.
    long positionOfIpt(long ipt) const;
    long textLength() const;

private:
    QsciScintillaBase& editor_;
};

}  // namespace pm
