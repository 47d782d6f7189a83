// What cmd.exe was asked to do: its switch and the command line after it.
#pragma once

#include <string>
#include <string_view>

namespace cmd {

enum class Mode {
    Interactive,    // no command: an interactive shell
    RunAndExit,     // /C: run the command, end with its exit code
    RunAndStay,     // /K, or a command without a switch: run it, then the shell
};

struct Invocation {
    Mode mode = Mode::Interactive;
    std::string command;
};

// The arguments after the program name. The command processor of the session
// manager passes the switch and the command line as two arguments; typed at a
// shell, the command line arrives in words and is joined again with blanks.
Invocation ParseInvocation(int count, char** arguments);

// A command line split into its first word and the rest: the first word may be
// quoted ("my dir/proc.cmd"); the rest is kept as it is, but for the blanks
// that separate it from the first word.
struct CommandWords {
    std::string first;
    std::string rest;
};

CommandWords SplitFirstWord(std::string_view command);

// Whether the name ends in ".cmd", in any case.
bool IsProcedureName(std::string_view name);

} // namespace cmd
