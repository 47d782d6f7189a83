// cmd.exe: the command processor that sessions start.
//
//   cmd.exe /C command   runs the command and ends with its exit code
//   cmd.exe /K command   runs the command, then stays at its prompt
//   cmd.exe              its prompt
//
// A command whose first word names a REXX procedure (a file named ".cmd",
// ".rex", ".rexx" or ".rx", or one whose first line begins with "/*") runs
// with Regina's interpreter, the rest of the command line being its argument
// string, untouched by any shell. Other programs of cmd.exe's own folder run
// directly; any other command goes to /bin/sh, a quoted program name (as the
// editor writes the file it runs) as a name only. A procedure that cannot be
// found or run ends with exit code 127.
//
// At the prompt, "cd" and "chdir" change the folder, "set" and "export"
// set a variable for the commands that follow, and "exit" ends the command
// processor; every other line is a command as above.

#include "command_line.h"
#include "procedure_search.h"
#include "rexx_procedure.h"
#include "run_report.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kCannotRun = 127;

// The program's path: itself if it names a folder, else the first executable
// file of that name along PATH. Looking with access() costs far less than
// letting execvp() try each folder with a whole execve(). An empty or
// relative entry would search the current folder, where anybody's file may
// stand: it is left out.
std::string ProgramPath(const std::string& name)
{
    if (name.find('/') != std::string::npos)
        return name;
    const char* path = std::getenv("PATH");
    std::string_view rest = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string_view folder = rest.substr(0, colon);
        if (!folder.empty() && folder.front() == '/') {
            const std::string candidate = std::string(folder) + "/" + name;
            if (access(candidate.c_str(), X_OK) == 0)
                return candidate;
        }
        if (colon == std::string_view::npos)
            break;
        rest.remove_prefix(colon + 1);
    }
    return name;
}

[[noreturn]] void ExecOrDie(const std::vector<std::string>& argv, const char* what)
{
    std::vector<char*> pointers;
    for (const std::string& argument : argv)
        pointers.push_back(const_cast<char*>(argument.c_str()));
    pointers.push_back(nullptr);
    const std::string program = ProgramPath(argv[0]);
    execv(program.c_str(), pointers.data());
    std::fprintf(stderr, "cmd.exe: cannot run %s (%s): %s\n", what, pointers[0], std::strerror(errno));
    _exit(kCannotRun);
}

// Blanks separate words, double quotes group them: how a program other than
// a procedure gets its arguments.
std::vector<std::string> SplitWords(const std::string& text)
{
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (char c : text) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if ((c == ' ' || c == '\t') && !quoted) {
            if (inWord)
                words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord)
        words.push_back(word);
    return words;
}

bool ExistsHere(const std::string& name)
{
    struct stat info {};
    return name.find('/') == std::string::npos && stat(name.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool StartsQuoted(const std::string& command)
{
    const std::size_t first = command.find_first_not_of(" \t");
    return first != std::string::npos && command[first] == '"';
}

// A quoted program name is a file name, however it reads: it reaches the
// shell as the value of $0, never as text to parse, so "$(...)", backquotes,
// ';' or a newline in a file or folder name run nothing. What follows it is
// what the user typed and stays shell text, as at the prompt.
[[noreturn]] void ExecQuotedProgram(const std::string& program, const std::string& rest)
{
    std::string script = "\"$0\"";
    if (!rest.empty())
        script += " " + rest;
    ExecOrDie({"/bin/sh", "-c", script, program}, "the shell");
}

// Replaces this process with the command.
[[noreturn]] void ExecCommand(const std::string& command)
{
    const cmd::CommandWords words = cmd::SplitFirstWord(command);
    const cmd::FoundProgram program = cmd::FindProgram(words.first);
    if (!program.path.empty() && cmd::IsRexxProcedure(program.path))
        cmd::RunRexxProcedure(program.path, words.rest);
    if (program.path.empty() && cmd::IsRexxName(words.first)) {
        std::fprintf(stderr, "cmd.exe: procedure not found: %s\n", words.first.c_str());
        if (ExistsHere(words.first))
            std::fprintf(stderr, "cmd.exe: the one in this folder runs as ./%s\n", words.first.c_str());
        _exit(kCannotRun);
    }
    if (program.systemProgram) {
        std::vector<std::string> argv {program.path};
        for (std::string& word : SplitWords(words.rest))
            argv.push_back(std::move(word));
        ExecOrDie(argv, "the program");
    }
    if (StartsQuoted(command))
        ExecQuotedProgram(program.path.empty() ? words.first : program.path, words.rest);
    ExecOrDie({"/bin/sh", "-c", command}, "the shell");
}

// Runs the command in a child and waits for it. Like system(), the command
// processor ignores the terminal's interrupt and quit keys meanwhile, so
// Ctrl+C ends the command but not the prompt that /K promises.
int RunCommand(const std::string& command)
{
    std::fflush(stdout);
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction oldInterrupt {};
    struct sigaction oldQuit {};
    sigaction(SIGINT, &ignore, &oldInterrupt);
    sigaction(SIGQUIT, &ignore, &oldQuit);
    const pid_t child = fork();
    if (child == 0) {
        sigaction(SIGINT, &oldInterrupt, nullptr);
        sigaction(SIGQUIT, &oldQuit, nullptr);
        ExecCommand(command);
    }
    int status = 0;
    if (child < 0) {
        std::perror("cmd.exe: fork");
        status = kCannotRun << 8;
    } else {
        while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
    }
    sigaction(SIGINT, &oldInterrupt, nullptr);
    sigaction(SIGQUIT, &oldQuit, nullptr);
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

void Interrupted(int)
{
}

std::string Trim(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const std::size_t last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

void ChangeFolder(const std::string& argument)
{
    std::string target = cmd::SplitFirstWord(argument).first;
    if (target.empty()) {
        const char* home = std::getenv("HOME");
        target = home != nullptr ? home : "/";
    }
    if (chdir(target.c_str()) != 0)
        std::fprintf(stderr, "cmd.exe: cd %s: %s\n", target.c_str(), std::strerror(errno));
}

void SetVariable(const std::string& assignment)
{
    const std::size_t equals = assignment.find('=');
    if (equals == std::string::npos || equals == 0) {
        std::fprintf(stderr, "cmd.exe: set NAME=value\n");
        return;
    }
    setenv(assignment.substr(0, equals).c_str(), assignment.substr(equals + 1).c_str(), 1);
}

void ShowPrompt()
{
    char folder[4096];
    std::printf("[%s] ", getcwd(folder, sizeof folder) != nullptr ? folder : "?");
    std::fflush(stdout);
}

// Reads one line; false at the end of the input. Ctrl+C at the prompt only
// starts a new line.
bool ReadLine(std::string& line, bool prompting)
{
    line.clear();
    for (;;) {
        char chunk[1024];
        if (std::fgets(chunk, sizeof chunk, stdin) != nullptr) {
            line += chunk;
            if (!line.empty() && line.back() == '\n')
                return true;
            continue;
        }
        if (std::ferror(stdin) && errno == EINTR) {
            std::clearerr(stdin);
            line.clear();
            if (prompting) {
                std::printf("\n");
                ShowPrompt();
            }
            continue;
        }
        return !line.empty();
    }
}

[[noreturn]] void RunPrompt()
{
    // What runs from the prompt is the user's own: it reports to no editor.
    cmd::ForgetRunReportChannel();
    const bool prompting = isatty(STDIN_FILENO) != 0;
    struct sigaction interrupt {};
    interrupt.sa_handler = Interrupted; // no SA_RESTART: the read returns
    sigaction(SIGINT, &interrupt, nullptr);
    signal(SIGQUIT, SIG_IGN);
    std::string line;
    for (;;) {
        if (prompting)
            ShowPrompt();
        if (!ReadLine(line, prompting)) {
            if (prompting)
                std::printf("\n");
            std::exit(0);
        }
        const std::string command = Trim(line);
        const cmd::CommandWords words = cmd::SplitFirstWord(command);
        if (command.empty())
            continue;
        if (words.first == "exit")
            std::exit(std::atoi(words.rest.c_str()));
        if (words.first == "cd" || words.first == "chdir")
            ChangeFolder(words.rest);
        else if ((words.first == "set" || words.first == "export") && !words.rest.empty())
            SetVariable(Trim(words.rest));
        else
            RunCommand(command);
    }
}

} // namespace

int main(int argc, char** argv)
{
    cmd::TakeRunReportChannel();
    const cmd::Invocation invocation = cmd::ParseInvocation(argc - 1, argv + 1);
    switch (invocation.mode) {
    case cmd::Mode::RunAndExit:
        if (invocation.command.empty())
            return 0;
        ExecCommand(invocation.command);
    case cmd::Mode::RunAndStay:
        RunCommand(invocation.command);
        RunPrompt();
    case cmd::Mode::Interactive:
        RunPrompt();
    }
    return 0;
}
