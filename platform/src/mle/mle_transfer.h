// Import and export of the multi-line edit control through its transfer
// buffer, and the other ways whole runs of text come in and go out.
//
// Bytes are read and written in the document's code page (pm/mle.h); in
// UTF-8 they go in and come out exactly as they are: a file imported with CR LF
// line ends exports CR LF, one with LF line ends exports LF, mixed line ends
// stay mixed, and invalid UTF-8 and NUL bytes survive (mle_line_breaks.h
// tells how). A CR LF pair split between two import chunks is one line break.
// The export point is an insertion point, so a chunk ends before a character
// or line break that does not fit in it whole; only when not even one fits
// (a count of 1 before a CR LF) is the unit written in parts, the point
// staying before it until its last byte has gone out.
#pragma once

#include "mle/mle_line_breaks.h"

#include "pm/types.h"

#include <QByteArray>

#include <string>
#include <string_view>

namespace pm {

class MleWidget;

class MleTransfer {
public:
    void setBuffer(char* buffer, ULONG size);
    // The imports that follow bring about this many bytes.
    void expectImport(MleWidget& widget, ULONG bytes);
    // Inserts count bytes of the buffer at *point (-1: the cursor) and moves
    // *point past them. Returns the bytes imported.
    ULONG importText(MleWidget& widget, IPT* point, ULONG count);
    // Copies at most *count bytes from *point into the buffer, moves *point
    // past them and takes them off *count. Returns the bytes copied, 0 at the end.
    ULONG exportText(MleWidget& widget, IPT* point, ULONG* count);

    // Inserts bytes as an import does; returns the position after them.
    long insertIncoming(MleWidget& widget, long position, const char* bytes, std::size_t length);
    // Writes the text between two positions as it goes out, at most room
    // bytes; returns the bytes written and sets *end to where it stopped.
    static long writeOut(MleWidget& widget, long start, long stop, char* out, long room, long* end);
    static QByteArray textOut(MleWidget& widget, long start, long stop);
    // The whole text is about to be deleted: Scintilla frees its buffer.
    void textEmptied();

private:
    // The bytes of an import as the characters the control holds, in
    // the code page the import is read in; false when refused.
    bool readInCodePage(MleWidget& widget, const char*& bytes, std::size_t& length);
    static long writtenInCodePage(MleWidget& widget, char* text, long length);
    ULONG beginUnit(MleWidget& widget, IPT* point, ULONG* count, long start, long room);
    void reserveRoom(MleWidget& widget, long incoming);

    char* buffer_ = nullptr;
    ULONG size_ = 0;
    long reserved_ = 0;  // the text room asked of Scintilla
    // A CR that ended the last import, waiting for an LF.
    bool pendingCr_ = false;
    long pendingCrPosition_ = 0;
    long pendingCrLength_ = 0;
    bool styleFromPendingCr_ = false;
    // Kept from one import to the next for their capacity.
    IncomingText incoming_;
    std::string converted_;
    std::string pieced_;
    std::string fromCp850_;
    // The rest of a character or line break an export has begun.
    QByteArray pendingTail_;
    IPT pendingTailPoint_ = 0;
    long pendingTailLength_ = 0;
    long pendingTailUnitEnd_ = 0;
};

}  // namespace pm
