// A stretch of the edit control's document as the text has it.
//
// A long line is held in pieces, parted by soft breaks that are no part of
// the text (mle_line_breaks.h). Whatever looks at the text across a piece
// boundary (a search above all) reads it through here: the bytes of a range
// with its soft breaks left out, and the way back from an offset into them
// to a position in the document.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace pm {

class MleWidget;

class JoinedText {
public:
    // Reads [from, to); the bytes go into storage, which keeps its capacity
    // for the next reader.
    JoinedText(MleWidget& widget, long from, long to, std::string& storage);

    const char* data() const { return storage_.data(); }
    std::size_t size() const { return storage_.size(); }

    // The document position of an offset. At a left-out soft break, a
    // match's start lies after it and a match's end before it, so that a
    // match never begins or ends with a piece boundary.
    long startPosition(std::size_t offset) const;
    long endPosition(std::size_t offset) const;

private:
    long from_;
    std::string& storage_;
    std::vector<std::size_t> softOffsets_;  // where each soft break was left out, ascending
};

// The start of the character a document position lies in: where a stretch
// may begin or end without cutting a character.
long CharacterStartAt(MleWidget& widget, long position);

}  // namespace pm
