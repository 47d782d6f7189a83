// The argument vector that starts a session: the program with its arguments,
// wrapped in a terminal window for a visible text session.
#pragma once

#include "pm/session.h"
#include "sessions/session_program_locator.h"

#include <string>
#include <string_view>
#include <vector>

namespace pm {

struct SessionCommand {
    std::vector<std::string> argv;       // argv[0] is the path of the file to run
    APIRET error = 0;                    // not 0: nothing can be started
    std::string failedName;              // the name that was not found
    // Variables the session gets on top of its environment ("NAME=value").
    std::vector<std::string> variables;
    bool inTerminal = false;             // argv starts a terminal window
};

class SessionCommandBuilder {
public:
    static SessionCommand Build(const STARTDATA& data);

    // "/C rest" or "/K rest" as the command processor receives it: the switch,
    // then the rest of the string unchanged but for the blanks before it.
    static std::vector<std::string> CommandProcessorArguments(std::string_view inputs);

    // Blanks separate words, double quotes group them and are dropped.
    static std::vector<std::string> SplitWords(std::string_view inputs);

    // Whether the program needs a terminal to show anything: the command
    // processor of the system folder, or what the caller declares a text program.
    static bool IsTextProgram(const LocatedProgram& program, USHORT sessionType);

    static bool IsCommandProcessor(const LocatedProgram& program);

    // The PM_SESSION_WINDOW assignment that tells a program which opens its
    // own window how PgmControl asks it to show.
    static std::string WindowStateVariable(USHORT pgmControl);

private:
    static SessionCommand WrapInTerminal(const STARTDATA& data, std::vector<std::string> inner);
};

} // namespace pm
