/*
 * Splits a command line into its mode, first word and remaining text, and tells whether a file is
 * a REXX procedure. ParseInvocation deals with the program's own arguments, while SplitFirstWord
 * takes apart a single command. IsRexxProcedure goes by the name first and looks into the file
 * only if the name does not settle it.
 */
#include "command_line.h"

#include <cctype>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

bool EndsWithIgnoringCase(std::string_view name, std::string_view ending)
{
    if (name.size() < ending.size())
        return false;
    const std::string_view tail = name.substr(name.size() - ending.size());
    for (std::size_t i = 0; i < tail.size(); ++i) {
        if (Upper(tail[i]) != Upper(ending[i]))
            return false;
    }
    return true;
}

} // namespace

// The arguments are joined with single blanks before the switch is looked for, so "/c dir" and
// "/cdir" both give the command "dir". Only a switch at the very start counts; other text runs as
// a command in the mode that stays. With nothing but blanks the mode keeps its default.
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
        end = 1;
        while (end < command.size()) {
            if (command[end] == '"') {
                // A doubled quote stands for one quote within the word: "a""b" gives a"b. Without
                // a closing quote the word runs to the end.
                if (end + 1 < command.size() && command[end + 1] == '"') {
                    words.first += '"';
                    end += 2;
                    continue;
                }
                ++end;
                break;
            }
            words.first += command[end++];
        }
    } else {
        while (end < command.size() && !IsBlank(command[end]))
            ++end;
        words.first = std::string(command.substr(0, end));
    }
    // Just one blank is taken as the separator; further blanks stay in rest.
    if (end < command.size() && IsBlank(command[end]))
        ++end;
    words.rest = std::string(command.substr(end));
    return words;
}

bool IsRexxName(std::string_view name)
{
    for (std::string_view ending : {".cmd", ".rex", ".rexx", ".rx"}) {
        if (EndsWithIgnoringCase(name, ending))
            return true;
    }
    return false;
}

bool IsRexxProcedure(const std::string& path)
{
    if (IsRexxName(path))
        return true;
    // Non-blocking, so that a FIFO of that name cannot hold the command up.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return false;
    struct stat info {};
    char start[2] = {};
    // Anything but a regular file counts as nothing read, and a file shorter than two bytes fails
    // the test below.
    const ssize_t got = fstat(fd, &info) == 0 && S_ISREG(info.st_mode) ? read(fd, start, sizeof start) : 0;
    close(fd);
    return got == 2 && start[0] == '/' && start[1] == '*';
}

} // namespace cmd
