// What cmd.exe was asked to do: its switch and the command line after it.
#pragma once

#include <string>
#include <string_view>

namespace cmd {

enum class Mode {
    Interactive,    // no command: an interactive prompt
    RunAndExit,     // /C: run the command, end with its exit code
    RunAndStay,     // /K, or a command without a switch: run it, then the prompt
};

struct Invocation {
    Mode mode = Mode::Interactive;
    std::string command;
};

// The arguments after the program name. The session manager passes the
// switch and the command line as two arguments; typed at a shell, the command
// line arrives in words and is joined again with blanks.
Invocation ParseInvocation(int count, char** arguments);

// A command line split into the program it names and the rest. The program
// name may be quoted ("my dir/proc.cmd"), a doubled quote inside standing for
// one quote character. One blank separates the name from the rest; every
// other character of the rest is kept as it is, so a procedure gets its
// argument string exactly as it was written.
struct CommandWords {
    std::string first;
    std::string rest;
};

CommandWords SplitFirstWord(std::string_view command);

// Whether the name ends in ".cmd", ".rex", ".rexx" or ".rx", in any case.
bool IsRexxName(std::string_view name);

// Whether a file holds a REXX procedure: its name says so, or its first line
// begins with a comment ("/*"), as REXX procedures traditionally do.
bool IsRexxProcedure(const std::string& path);

} // namespace cmd
