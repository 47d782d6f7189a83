/*
 * Joins pieces of source into one text and maps offsets in it back to source lines.
 */
#include "source_model.h"

namespace hlpc {

void SourceText::Append(const std::string& piece, int line, char separator)
{
    if (!starts_.empty()) text_ += separator;
    // Taken after the separator, which therefore belongs to the line before.
    starts_.emplace_back(text_.size(), line);
    text_ += piece;
}

int SourceText::LineAt(std::size_t offset) const
{
    int line = starts_.empty() ? 0 : starts_.front().second;
    for (const auto& [start, startLine] : starts_) {
        if (start > offset) break;
        line = startLine;
    }
    return line;
}

}  // namespace hlpc
