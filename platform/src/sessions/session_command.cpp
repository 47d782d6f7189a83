/*
 * Turns a start record into the argument vector that runs it. Build locates the program, cuts its
 * input string into arguments in one of two ways, depending on whether it is the command
 * processor, and then either wraps the result in a terminal or returns it bare with a variable
 * that carries the window state. A failure travels in the returned SessionCommand as an empty
 * argv, an error code and the name that was not found.
 */
#include "sessions/session_command.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <system_error>

namespace pm {

namespace fs = std::filesystem;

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

std::string Lowercase(std::string text)
{
    // The parameter is unsigned char because tolower is undefined for negative values, which a
    // plain char above 127 can have.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// The xterm family understands -maximized, -iconic and -hold; other
// terminals are only given the options every x-terminal-emulator must take.
bool IsXtermFamily(const fs::path& terminal)
{
    std::error_code error;
    // x-terminal-emulator is commonly a symbolic link, so the link is resolved to see which
    // terminal really runs. If that fails, the error code keeps it from throwing and the
    // unresolved name is judged instead.
    const fs::path real = fs::canonical(terminal, error);
    const std::string name = (error ? terminal : real).filename().string();
    return name == "xterm" || name == "uxterm" || name == "lxterm" || name == "koi8rxterm";
}

fs::path FindTerminal()
{
    fs::path terminal = ProgramLocator::SearchPath("x-terminal-emulator");
    return terminal.empty() ? ProgramLocator::SearchPath("xterm") : terminal;
}

} // namespace

std::vector<std::string> SessionCommandBuilder::SplitWords(std::string_view inputs)
{
    std::vector<std::string> words;
    std::string word;
    // Kept apart from word so that an empty pair of quotes still counts: a "" b gives three words,
    // the second one empty.
    bool inWord = false;
    bool quoted = false;
    for (char c : inputs) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (IsBlank(c) && !quoted) {
            if (inWord)
                words.push_back(std::move(word));
            // A moved-from string has an unspecified value, so it must be cleared before the next
            // word is collected.
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    // The last word has no blank after it to end it. An unclosed quote also ends here, with its
    // blanks kept.
    if (inWord)
        words.push_back(std::move(word));
    return words;
}

std::vector<std::string> SessionCommandBuilder::CommandProcessorArguments(std::string_view inputs)
{
    std::string_view rest = TrimLeft(inputs);
    if (rest.empty())
        return {};
    const bool hasSwitch = rest.size() >= 2 && rest[0] == '/'
        && (std::toupper(static_cast<unsigned char>(rest[1])) == 'C' || std::toupper(static_cast<unsigned char>(rest[1])) == 'K');
    if (!hasSwitch)
        return {std::string(rest)};
    // The switch is passed on in upper case: "/c  dir /w" gives "/C" and "dir /w", the latter as
    // one argument with its inner blanks and quotes untouched.
    std::vector<std::string> arguments {std::string("/") + static_cast<char>(std::toupper(static_cast<unsigned char>(rest[1])))};
    rest = TrimLeft(rest.substr(2));
    if (!rest.empty())
        arguments.emplace_back(rest);
    return arguments;
}

bool SessionCommandBuilder::IsCommandProcessor(const LocatedProgram& program)
{
    // Both conditions count: a cmd.exe found outside the system folder is handled like an ordinary
    // program.
    return program.inSystemFolder && Lowercase(program.path.filename().string()) == "cmd.exe";
}

bool SessionCommandBuilder::IsTextProgram(const LocatedProgram& program, USHORT sessionType)
{
    switch (sessionType) {
    case SSF_TYPE_FULLSCREEN:
    case SSF_TYPE_WINDOWABLEVIO:
        return true;
    case SSF_TYPE_PM:
        return false;
    default:
        // Linux programs carry no mark of their own type. Programs other than
        // the command processor are taken to open their own windows (the book
        // viewer does); a caller that starts a text program says so with
        // SSF_TYPE_WINDOWABLEVIO.
        return IsCommandProcessor(program);
    }
}

std::string SessionCommandBuilder::WindowStateVariable(USHORT pgmControl)
{
    const char* state = "normal";
    // The order decides when several bits are set: invisible wins over maximize, and maximize over
    // minimize.
    if (pgmControl & SSF_CONTROL_INVISIBLE)
        state = "hidden";
    else if (pgmControl & SSF_CONTROL_MAXIMIZE)
        state = "maximized";
    else if (pgmControl & SSF_CONTROL_MINIMIZE)
        state = "minimized";
    return std::string(kSessionWindowVariable) + "=" + state;
}

SessionCommand SessionCommandBuilder::WrapInTerminal(const STARTDATA& data, std::vector<std::string> inner)
{
    const fs::path terminal = FindTerminal();
    if (terminal.empty())
        return {{}, ERROR_FILE_NOT_FOUND, "xterm", {}};
    std::vector<std::string> argv {terminal.string()};
    if (data.PgmTitle != nullptr && data.PgmTitle[0] != '\0')
        argv.insert(argv.end(), {"-T", data.PgmTitle});
    if (IsXtermFamily(terminal)) {
        if (data.PgmControl & SSF_CONTROL_MAXIMIZE)
            argv.emplace_back("-maximized");
        else if (data.PgmControl & SSF_CONTROL_MINIMIZE)
            argv.emplace_back("-iconic");
        if (data.PgmControl & SSF_CONTROL_NOAUTOCLOSE)
            argv.emplace_back("-hold");
    }
    // FIXME: SSF_CONTROL_SETPOS and the Init* fields are not applied; terminal
    // geometry is in character cells and window managers place windows anyway.
    argv.emplace_back("-e");
    // The program must follow -e directly and come last, since xterm takes everything after -e as
    // the command and its arguments.
    argv.insert(argv.end(), std::make_move_iterator(inner.begin()), std::make_move_iterator(inner.end()));
    return {std::move(argv), NO_ERROR, {}, {}, true};
}

SessionCommand SessionCommandBuilder::Build(const STARTDATA& data)
{
    const std::string name = data.PgmName != nullptr ? data.PgmName : "";
    const LocatedProgram program = ProgramLocator::Locate(name);
    if (program.path.empty())
        return {{}, program.error, name.empty() ? "cmd.exe" : name, {}};
    const std::string_view inputs = data.PgmInputs != nullptr ? reinterpret_cast<const char*>(data.PgmInputs) : "";
    std::vector<std::string> argv {program.path.string()};
    const std::vector<std::string> arguments = IsCommandProcessor(program) ? CommandProcessorArguments(inputs) : SplitWords(inputs);
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    // An invisible text program gets no terminal, as that would open a window; it runs bare with
    // the state "hidden".
    const bool visible = !(data.PgmControl & SSF_CONTROL_INVISIBLE);
    if (visible && IsTextProgram(program, data.SessionType))
        return WrapInTerminal(data, std::move(argv));
    // Without a terminal nothing stands between the start record and the
    // program's own window, so the program is told how to show it.
    return {std::move(argv), NO_ERROR, {}, {WindowStateVariable(data.PgmControl)}};
}

} // namespace pm
