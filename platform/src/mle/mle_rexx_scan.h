// The REXX scanner behind the edit control's highlighting: it gives every
// byte of a line the class it is drawn in. It works a line at a time, so
// that Scintilla can ask for only the lines it shows; what one line hands
// to the next (open comments, a clause continued by a comma) travels in a
// RexxLineState, which packs into Scintilla's per-line state.
#pragma once

#include <cstddef>

namespace pm {

enum RexxClass : unsigned char {
    kRexxPlain = 0,
    kRexxComment,
    kRexxString,
    kRexxNumber,
    kRexxKeyword,
    kRexxSubKeyword,
    kRexxLabel,
    kRexxFunction,
    kRexxOperator,
    kRexxClassCount
};

struct RexxLineState {
    int commentDepth = 0;     // comments nest in REXX: "/* a /* b */ c */" is one
    bool clauseStart = true;  // the next symbol begins a clause
    int instruction = 0;      // the instruction whose clause goes on (its sub-keywords count)

    int pack() const;
    static RexxLineState unpack(int packed);
    bool operator==(const RexxLineState&) const = default;
};

// Classes the bytes of one line (without its line break) into styles[0..length)
// and returns the state at its end. firstLine lets a "#!" line be a comment.
RexxLineState ScanRexxLine(const char* text, std::size_t length, RexxLineState state, bool firstLine,
                           unsigned char* styles);

}  // namespace pm
