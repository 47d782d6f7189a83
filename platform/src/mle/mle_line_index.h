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
//
// Scintilla keeps that index by counting the characters of every line it
// inserts: most of the time of a large import, and four bytes a line. A text
// of ASCII bytes alone (procedures nearly always are) does without it, as
// there every byte is one character and an insertion point is its position.
// Scintilla's notifications name an insertion's place but not its bytes, so
// they are looked at once they are in, before the next change or conversion;
// the first byte above 0x7F has the index built, once, when a conversion next
// needs it. It goes again when the text is emptied.
//
// Soft breaks (see mle_line_breaks.h) count as no character: an insertion
// point is Scintilla's count less the soft breaks before it, and the point at
// a soft break is the end of the piece before it.
#pragma once

class QsciScintillaBase;

namespace pm {

class MleLineBreaks;

class MleLineIndex {
public:
    MleLineIndex(QsciScintillaBase& editor, const MleLineBreaks& breaks);

    long iptOfPosition(long position);
    // The byte position of an insertion point; points past the end give the end.
    long positionOfIpt(long ipt);
    long textLength();

    // Told of every change before Scintilla makes it.
    void beforeInsert(long position, long length);
    void beforeDelete(long position, long length);

private:
    // Looks at the bytes of the last insertion.
    void settle();
    // Settles; true while every byte of the text is ASCII.
    bool asciiOnly();
    // Characters before a position, soft breaks counted, and back.
    long characterOfPosition(long position);
    long positionOfCharacter(long character);

    QsciScintillaBase& editor_;
    const MleLineBreaks& breaks_;
    bool asciiOnly_ = true;
    bool indexAllocated_ = false;
    long pendingPosition_ = 0;
    long pendingLength_ = 0;
};

}  // namespace pm
