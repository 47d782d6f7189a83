#include "procedures/RexxErrors.h"

#include "resources/ids.h"
#include "state/EditorState.h"

#include <cctype>
#include <cstdio>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// "<word> <number>" at the start of a line: the error number, and where the
// rest begins. Traceback lines begin with a blank and never match.
bool ReadErrorNumber(std::string_view line, std::string_view& number, std::string_view& rest)
{
    if (line.empty() || line[0] == ' ' || line[0] == '\t') return false;
    const std::size_t blank = line.find(' ');
    if (blank == std::string_view::npos) return false;
    std::size_t end = blank + 1;
    while (end < line.size() && IsDigit(line[end])) ++end;
    if (end == blank + 1) return false;
    // A sub-number: "Error 64.1:".
    if (end + 1 < line.size() && line[end] == '.' && IsDigit(line[end + 1])) {
        ++end;
        while (end < line.size() && IsDigit(line[end])) ++end;
    }
    number = line.substr(blank + 1, end - blank - 1);
    rest = line.substr(end);
    return true;
}

ULONG ToLine(std::string_view digits)
{
    unsigned long value = 0;
    for (char c : digits) {
        if (!IsDigit(c) || value > 100000000ul) return 0;
        value = value * 10 + static_cast<unsigned long>(c - '0');
    }
    return static_cast<ULONG>(value);
}

// After the quoted file name: ", <word> <line>: <text>" or ": <text>".
bool ReadPlaceAndText(std::string_view after, ULONG& line, std::string_view& text)
{
    if (after.substr(0, 2) == ": ") {
        text = after.substr(2);
        return true;
    }
    if (after.substr(0, 2) != ", ") return false;
    const std::size_t blank = after.find(' ', 2);
    const std::size_t colon = after.find(": ", 2);
    if (blank == std::string_view::npos || colon == std::string_view::npos || colon < blank) return false;
    line = ToLine(after.substr(blank + 1, colon - blank - 1));
    if (line == 0) return false;
    text = after.substr(colon + 2);
    return true;
}

// The first line of a report: "<word> N <words> "file"[, <word> L]: text".
bool ReadFirstLine(std::string_view rest, std::string_view path, RexxError& error)
{
    const std::size_t quote = rest.find('"');
    if (quote == std::string_view::npos) return false;
    std::string_view named = rest.substr(quote + 1);
    ULONG line = 0;
    std::string_view text;
    // The file asked about is known whole, so a name with quotes or commas
    // in it is no trouble; another file's name ends at the first quote that
    // the place or the text follows.
    if (!path.empty() && named.substr(0, path.size()) == path && named.size() > path.size() && named[path.size()] == '"'
        && ReadPlaceAndText(named.substr(path.size() + 1), line, text)) {
        error.file.clear();
    } else {
        std::size_t end = named.find('"');
        while (end != std::string_view::npos && !ReadPlaceAndText(named.substr(end + 1), line, text))
            end = named.find('"', end + 1);
        if (end == std::string_view::npos) return false;
        error.file = std::string(named.substr(0, end));
    }
    error.line = line;
    error.text = std::string(text);
    return true;
}

// A second line may name the line itself ("[Syntax error at line 3]") where
// the first could not: the last number of its text, which is then left off
// with the two words before it.
void TakeLineFromText(RexxError& error)
{
    std::string& text = error.text;
    if (text.size() >= 2 && text.front() == '[' && text.back() == ']') text = text.substr(1, text.size() - 2);
    if (error.line != 0) return;
    std::size_t end = text.size();
    std::size_t start = end;
    while (start > 0 && IsDigit(text[start - 1])) --start;
    if (start == end) return;
    error.line = ToLine(std::string_view(text).substr(start));
    std::size_t cut = start;
    for (int words = 0; words < 3 && cut > 0; ++words) {
        while (cut > 0 && text[cut - 1] == ' ') --cut;
        if (words == 2) break;
        while (cut > 0 && text[cut - 1] != ' ') --cut;
    }
    if (cut > 0) text.erase(cut);
}

}  // namespace

std::vector<RexxError> ParseRexxErrors(std::string_view output, std::string_view path)
{
    std::vector<RexxError> errors;
    bool refinable = false;
    while (!output.empty()) {
        const std::size_t newline = output.find('\n');
        std::string_view line = output.substr(0, newline);
        output = newline == std::string_view::npos ? std::string_view() : output.substr(newline + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        std::string_view number;
        std::string_view rest;
        if (!ReadErrorNumber(line, number, rest)) {
            refinable = false;
            continue;
        }
        const std::string_view main = number.substr(0, number.find('.'));
        if (number.size() > main.size() && refinable && rest.substr(0, 2) == ": " && errors.back().code == main) {
            errors.back().code = std::string(number);
            errors.back().text = std::string(rest.substr(2));
            TakeLineFromText(errors.back());
            refinable = false;
            continue;
        }
        RexxError error;
        error.code = std::string(number);
        refinable = ReadFirstLine(rest, path, error);
        if (refinable) errors.push_back(std::move(error));
    }
    return errors;
}

std::string DescribeRexxError(const RexxError& error)
{
    char format[256];
    char text[1024];
    if (error.line != 0 && error.file.empty()) {
        WinLoadString(hab, 0, STR_ERROR_AT_LINE, sizeof format, format);
        std::snprintf(text, sizeof text, format, static_cast<unsigned long>(error.line), error.code.c_str(), error.text.c_str());
    } else if (error.line != 0) {
        WinLoadString(hab, 0, STR_ERROR_ELSEWHERE, sizeof format, format);
        std::snprintf(text, sizeof text, format, error.file.c_str(), static_cast<unsigned long>(error.line),
                      error.code.c_str(), error.text.c_str());
    } else {
        WinLoadString(hab, 0, STR_ERROR_NO_LINE, sizeof format, format);
        std::snprintf(text, sizeof text, format, error.code.c_str(), error.text.c_str());
    }
    return text;
}
