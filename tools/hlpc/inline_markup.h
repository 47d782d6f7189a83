// The second pass of the help compiler: turns the text of a block into runs
// of styled text.
//
//   {b text}        bold               {i text}     italic
//   {key Ctrl+S}    a key name         {code SAY}   program text
//   {link 2230 text}  a link to panel 2230; {link 2230} takes the panel's title
//   \x              the character x itself ("\{", "\}", "\\")
//
// b, i and link nest; key and code take their text as it stands.
#pragma once

#include "diagnostics.h"
#include "source_model.h"

#include <cstdint>
#include <optional>
#include <vector>

namespace hlpc {

struct LinkReference {
    std::uint16_t panel = 0;
    int line = 0;
    std::size_t span = 0;  // the span that carries it
    bool takesTitle = false;  // written without text: the target's title fills it in
};

struct InlineText {
    std::vector<Span> spans;
    std::vector<LinkReference> links;
};

// Runs with spaces collapsed, or nullopt after an error (reported).
std::optional<InlineText> ParseInline(const SourceText& text, Diagnostics& diagnostics);

}  // namespace hlpc
