// The RexxTry console's round trip beside Regina running the same statement.
//
//   rexxtry_bench [rounds]      default: 60
//
// In each round, in turn:
// - bare: regina runs a file that holds the statement, say 1+1, spawned from
//   this process with its standard output into a pipe that is read to the
//   end, and waited for;
// - rexxtry.cmd: regina runs the system's rexxtry.cmd with the statement, the
//   same way;
// - cmd.exe: the system's command processor runs "/C rexxtry.cmd say 1+1",
//   the same way;
// - console: the real program's RexxTry dialog (the program's start-up runs
//   in this process, as in the tests) is sent Run with the statement in its
//   field, as the button does; the time is from the command to the output
//   shown in the dialog, which the bench checks.
// Times are medians over the rounds, in milliseconds; the rounds interleave
// the four so that a change in the machine's load touches them alike.
#include "framework/PMApp.h"
#include "mainwin/TMyWindow.h"
#include "resources/ids.h"
#include "state/EditorState.h"

#include "pm/dos.h"
#include "pm/profile.h"
#include "pm/testhooks.h"
#include "pm/win.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

const char* const kStatement = "say 1+1";

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double Milliseconds(Clock::duration duration) { return std::chrono::duration<double, std::milli>(duration).count(); }

// Spawns the program with its output into a pipe, reads it to the end and
// waits for it; returns what it wrote.
std::string RunCaptured(const std::vector<std::string>& argv)
{
    int ends[2];
    if (pipe(ends) != 0) return {};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
    posix_spawn_file_actions_addclose(&actions, ends[0]);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    std::vector<char*> arguments;
    for (const std::string& argument : argv) arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    pid_t pid = -1;
    const int error = posix_spawnp(&pid, arguments[0], &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(ends[1]);
    std::string output;
    char chunk[4096];
    ssize_t got;
    while (error == 0 && (got = read(ends[0], chunk, sizeof chunk)) > 0) output.append(chunk, static_cast<std::size_t>(got));
    close(ends[0]);
    int status = 0;
    if (error == 0) waitpid(pid, &status, 0);
    return output;
}

struct Figures {
    std::vector<double> bare, rexxtryCmd, commandProcessor, console;
    int wrong = 0;
};

std::string OutputOf(HWND dialog)
{
    char text[256] = {};
    WinQueryWindowText(WinWindowFromID(dialog, REXXTRY_OUTPUT), sizeof text, text);
    return text;
}

template <typename Action>
double Time(Action action)
{
    const auto start = Clock::now();
    action();
    return Milliseconds(Clock::now() - start);
}

struct BenchContext {
    int rounds;
    fs::path statementFile;
    fs::path systemFolder;
    Figures figures;
};

void MeasureInDialog(HWND dialog, void* context)
{
    auto& bench = *static_cast<BenchContext*>(context);
    if (WinQueryWindowUShort(dialog, QWS_ID) != DLG_REXXTRY) return;
    WinSetDlgItemText(dialog, REXXTRY_STATEMENT, kStatement);
    const std::string rexxtry = (bench.systemFolder / "rexxtry.cmd").string();
    const std::string command = (bench.systemFolder / "cmd.exe").string();
    Figures& figures = bench.figures;
    for (int round = 0; round < bench.rounds; ++round) {
        std::string output;
        figures.bare.push_back(Time([&] { output = RunCaptured({"regina", bench.statementFile.string()}); }));
        figures.wrong += output != "2\n";
        figures.rexxtryCmd.push_back(Time([&] { output = RunCaptured({"regina", rexxtry, kStatement}); }));
        figures.wrong += output != "2\n";
        figures.commandProcessor.push_back(Time([&] { output = RunCaptured({command, "/C", std::string("rexxtry.cmd ") + kStatement}); }));
        figures.wrong += output != "2\n";
        WinSetDlgItemText(dialog, REXXTRY_OUTPUT, "");
        figures.console.push_back(Time([&] { WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(BTN_RUN), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE)); }));
        figures.wrong += OutputOf(dialog) != "2\n";
    }
    WinPostMsg(dialog, WM_COMMAND, MPFROMSHORT(BTN_CLOSE), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
}

} // namespace

int main(int argc, char* argv[])
{
    BenchContext bench;
    bench.rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    char pattern[] = "/tmp/quillet-rexxtry-bench-XXXXXX";
    const fs::path folder = mkdtemp(pattern);
    bench.statementFile = folder / "statement.rex";
    std::ofstream(bench.statementFile) << kStatement << "\n";
    bench.systemFolder = fs::read_symlink("/proc/self/exe").parent_path() / "system";
    // The program's settings and profile stay in the bench's folder.
    setenv("USER_INI", (folder / "user.ini").c_str(), 1);
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    PrfWriteProfileString(HINI_USERPROFILE, "Quillet", "Directory", folder.c_str());

    HMODULE module;
    if (DosLoadModule(loadErrorBuffer, sizeof loadErrorBuffer, "BPMCC", &module) != NO_ERROR) {
        std::fprintf(stderr, "rexxtry_bench: cannot load BPMCC\n");
        return 1;
    }
    {
        auto application = std::make_unique<PMApp>();
        hab = PMApp::hab;
        auto window = std::make_unique<TMyWindow>();
        PmPumpMessages();
        PmSetModalHook(MeasureInDialog, &bench);
        WinSendMsg(hwndClient, WM_COMMAND, MPFROMSHORT(CMD_REXXTRY), MPFROM2SHORT(CMDSRC_MENU, FALSE));
        PmSetModalHook(nullptr, nullptr);
        window.reset();
        application.reset();
    }
    fs::remove_all(folder);

    const Figures& figures = bench.figures;
    const double bare = Median(figures.bare);
    std::printf("RexxTry round trip of \"%s\", medians of %d rounds (ms)\n", kStatement, bench.rounds);
    std::printf("  regina, statement in a file      %7.2f   1.00x\n", bare);
    std::printf("  regina rexxtry.cmd               %7.2f   %.2fx\n", Median(figures.rexxtryCmd), Median(figures.rexxtryCmd) / bare);
    std::printf("  cmd.exe /C rexxtry.cmd           %7.2f   %.2fx\n", Median(figures.commandProcessor), Median(figures.commandProcessor) / bare);
    std::printf("  RexxTry console, Run to output   %7.2f   %.2fx\n", Median(figures.console), Median(figures.console) / bare);
    if (figures.wrong != 0) {
        std::printf("  %d runs gave the wrong output\n", figures.wrong);
        return 1;
    }
    return 0;
}
