// A help source as the line reader leaves it: panels with their directives
// and blocks of still unparsed text, each piece remembering its source line.
#pragma once

#include "help_model.h"

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace hlpc {

// Text joined from one or more source lines, with the line each piece began on.
class SourceText {
public:
    // Pieces after the first are joined with separator.
    void Append(const std::string& piece, int line, char separator = ' ');
    const std::string& Text() const { return text_; }
    int LineAt(std::size_t offset) const;
    bool Empty() const { return text_.empty(); }

private:
    std::string text_;
    std::vector<std::pair<std::size_t, int>> starts_;
};

struct SourceBlock {
    BlockKind kind = BlockKind::Paragraph;
    SourceText text;
};

struct SourceIndexEntry {
    std::string keyword;
    int line = 0;
};

struct SourcePanel {
    int line = 0;  // of its @panel
    std::uint16_t id = 0;
    std::string name;
    std::string title;
    int titleLine = 0;
    std::uint16_t parent = 0;
    int parentLine = 0;
    std::vector<SourceIndexEntry> index;
    std::vector<SourceBlock> blocks;
};

}  // namespace hlpc
