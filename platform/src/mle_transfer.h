// Import and export of the multi-line edit control through its transfer
// buffer.
//
// Bytes go in and come out exactly as they are: a file imported with CR LF
// line ends exports CR LF, one with LF line ends exports LF, and invalid
// UTF-8 and NUL bytes survive. A CR LF pair split between two import chunks
// meets again in the document and is one line break. An export chunk never
// ends inside a character or between the CR and the LF of a line break, so
// the export point stays an insertion point.
//
// The line-end style (what a typed or inserted line break is written as) is
// CR LF for a new document; an import that brings or completes the
// document's first line break makes that line break's bytes the style.
#pragma once

#include "pm/types.h"

namespace pm {

class MleWidget;

class MleTransfer {
public:
    void setBuffer(char* buffer, ULONG size);
    // Inserts count bytes of the buffer at *point (-1: the cursor) and moves
    // *point past them. Returns the bytes imported.
    ULONG importText(MleWidget& widget, IPT* point, ULONG count);
    // Copies at most *count bytes from *point into the buffer, moves *point
    // past them and takes them off *count. Returns the bytes copied, 0 at the end.
    ULONG exportText(MleWidget& widget, IPT* point, ULONG* count);

private:
    void adoptFirstLineEnd(MleWidget& widget, long insertedFrom, long insertedTo);

    char* buffer_ = nullptr;
    ULONG size_ = 0;
};

}  // namespace pm
