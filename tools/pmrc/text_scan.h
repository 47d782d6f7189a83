// Character tests and line handling shared by the tokenizer and the
// preprocessor.
#pragma once

#include <cctype>
#include <string>

namespace pmrc {

inline bool IsIdentifierStart(char c)
{
    return std::isalpha(static_cast<unsigned char>(c)) || c == '_';
}

inline bool IsIdentifierChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

inline std::string Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// A directive line up to a comment that is not inside a string.
inline std::string WithoutComment(const std::string& line)
{
    bool inString = false;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (line[i] == '"') inString = !inString;
        if (inString && line[i] == '\\') ++i;
        if (!inString && line[i] == '/' && i + 1 < line.size() && (line[i + 1] == '/' || line[i + 1] == '*')) {
            return line.substr(0, i);
        }
    }
    return line;
}

}  // namespace pmrc
