#include "command_line.h"

#include <cctype>

namespace cmd {

namespace {

bool IsBlank(char c)
{
    return c == ' ' || c == '\t';
}

std::string_view TrimLeft(std::string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    return text;
}

char Upper(char c)
{
    return static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
}

} // namespace

Invocation ParseInvocation(int count, char** arguments)
{
    std::string line;
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            line += ' ';
        line += arguments[i];
    }
    std::string_view rest = TrimLeft(line);
    Invocation invocation;
    if (rest.size() >= 2 && rest[0] == '/' && (Upper(rest[1]) == 'C' || Upper(rest[1]) == 'K')) {
        invocation.mode = Upper(rest[1]) == 'C' ? Mode::RunAndExit : Mode::RunAndStay;
        rest = TrimLeft(rest.substr(2));
    } else if (!rest.empty()) {
        invocation.mode = Mode::RunAndStay;
    }
    invocation.command = std::string(rest);
    return invocation;
}

CommandWords SplitFirstWord(std::string_view command)
{
    command = TrimLeft(command);
    CommandWords words;
    std::size_t end = 0;
    if (!command.empty() && command.front() == '"') {
        const std::size_t close = command.find('"', 1);
        words.first = std::string(command.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
        end = close == std::string_view::npos ? command.size() : close + 1;
    } else {
        while (end < command.size() && !IsBlank(command[end]))
            ++end;
        words.first = std::string(command.substr(0, end));
    }
    words.rest = std::string(TrimLeft(command.substr(end)));
    return words;
}

bool IsProcedureName(std::string_view name)
{
    if (name.size() < 4)
        return false;
    const std::string_view extension = name.substr(name.size() - 4);
    return extension[0] == '.' && Upper(extension[1]) == 'C' && Upper(extension[2]) == 'M' && Upper(extension[3]) == 'D';
}

} // namespace cmd
