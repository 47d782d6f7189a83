// cmd.exe: the command processor that sessions start.
//
//   cmd.exe /C command   runs the command and ends with its exit code
//   cmd.exe /K command   runs the command, then stays in an interactive shell
//   cmd.exe              an interactive shell
//
// A command whose first word names a ".cmd" file is a REXX procedure: it runs
// with Regina, the rest of the command line being its argument string. Regina's
// "regina" program is used rather than "rexx" because only it can load
// external function packages such as RexxUtil. Any other command goes to
// /bin/sh. A procedure that cannot be found or run ends with exit code 127.

#include "command_line.h"
#include "procedure_search.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kCannotRun = 127;

[[noreturn]] void ExecOrDie(const std::vector<std::string>& argv, const char* what)
{
    std::vector<char*> pointers;
    for (const std::string& argument : argv)
        pointers.push_back(const_cast<char*>(argument.c_str()));
    pointers.push_back(nullptr);
    execvp(pointers[0], pointers.data());
    std::fprintf(stderr, "cmd.exe: cannot run %s (%s): %s\n", what, pointers[0], std::strerror(errno));
    _exit(kCannotRun);
}

// Replaces this process with the command.
[[noreturn]] void ExecCommand(const std::string& command)
{
    const cmd::CommandWords words = cmd::SplitFirstWord(command);
    if (!cmd::IsProcedureName(words.first))
        ExecOrDie({"/bin/sh", "-c", command}, "the shell");
    const std::string procedure = cmd::FindProcedure(words.first);
    if (procedure.empty()) {
        std::fprintf(stderr, "cmd.exe: procedure not found: %s\n", words.first.c_str());
        _exit(kCannotRun);
    }
    std::vector<std::string> argv {"regina", procedure};
    if (!words.rest.empty())
        argv.push_back(words.rest);
    ExecOrDie(argv, "the REXX interpreter");
}

// Runs the command in a child and waits for it. Like system(), the command
// processor ignores the terminal's interrupt and quit keys meanwhile, so
// Ctrl+C ends the procedure but not the shell that /K promises.
int RunCommand(const std::string& command)
{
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
    return status;
}

[[noreturn]] void ExecInteractiveShell()
{
    const char* shell = std::getenv("SHELL");
    if (shell != nullptr && shell[0] == '/' && access(shell, X_OK) == 0)
        execl(shell, shell, "-i", static_cast<char*>(nullptr));
    ExecOrDie({"/bin/sh", "-i"}, "the shell");
}

} // namespace

int main(int argc, char** argv)
{
    const cmd::Invocation invocation = cmd::ParseInvocation(argc - 1, argv + 1);
    switch (invocation.mode) {
    case cmd::Mode::RunAndExit:
        if (invocation.command.empty())
            return 0;
        ExecCommand(invocation.command);
    case cmd::Mode::RunAndStay:
        RunCommand(invocation.command);
        ExecInteractiveShell();
    case cmd::Mode::Interactive:
        ExecInteractiveShell();
    }
    return 0;
}
