// Insertion points of the multi-line edit control and their byte positions.
//
// The document lives in Scintilla exactly as its bytes came in: CR LF, LF and
// CR line ends side by side, invalid UTF-8 and NUL bytes included. An insertion
// point (IPT) counts characters the way the control's callers do: a UTF-8
// sequence, a byte that is not valid UTF-8 and a line break (whatever bytes it
// is stored as) each count one.
//
// Scintilla keeps a per-line index of UTF-32 character starts, in which a CR LF
// pair counts two. So
//
//     ipt(position) = utf32Index(position) - (CR LF pairs in lines before it)
//
// The number of CR LF line ends is kept up to date from the modification
// notifications. When every line end is CR LF (or none is) the pairs before
// line L are L (or 0) and a conversion costs two O(log lines) look-ups plus a
// count within one line. A document that mixes line ends keeps a prefix table
// of CR LF line ends, rebuilt lazily from the first line a change touched.
#pragma once

#include <vector>

class QsciScintillaBase;

namespace pm {

class MleLineIndex {
public:
    explicit MleLineIndex(QsciScintillaBase& editor);

    // Told before each change of the document. The inserted bytes are not
    // handed over (Scintilla's before-insert notification reaches Qt without
    // them), so an insertion is accounted for once it has happened.
    void beforeInsert(long position, long length);
    void beforeDelete(long position, long length);

    long iptOfPosition(long position);
    // The byte position of an insertion point; points past the end give the end.
    long positionOfIpt(long ipt);
    long textLength();

private:
    unsigned char byteAt(long position) const;
    bool isPairAt(long position) const;
    long countPairs(long from, long to) const;
    long documentLength() const;
    long lineCount() const;
    long lineOfPosition(long position) const;
    long lineStart(long line) const;
    long utf32LineStart(long line) const;
    bool lineEndsInCrLf(long line) const;

    void settlePendingInsert();
    void invalidateFromPosition(long position);
    long crLfBeforeLine(long line);
    long iptOfLineStart(long line);
    long lineOfIpt(long ipt);

    QsciScintillaBase& editor_;
    long crLfCount_ = 0;

    bool insertPending_ = false;
    long pendingPosition_ = 0;
    long pendingLength_ = 0;
    bool pendingBrokePair_ = false;

    // crLfPrefix_[l]: CR LF line ends among lines 0 .. l-1, valid for l <= prefixValidLine_.
    std::vector<long> crLfPrefix_{0};
    long prefixValidLine_ = 0;
};

}  // namespace pm
