// Visible sessions open a terminal window. These tests need an X display
// (run them under xvfb-run -a) and xwininfo to look at the windows.

#include "session_test_fixture.h"

#include "pm/testhooks.h"
#include "window/wm.h"

#include <QTest>

#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>

using namespace session_test;

namespace {

std::string WindowTree()
{
    std::string tree;
    FILE* pipe = popen("xwininfo -root -tree 2>/dev/null", "r");
    if (pipe == nullptr)
        return tree;
    char chunk[4096];
    std::size_t got;
    while ((got = std::fread(chunk, 1, sizeof chunk, pipe)) > 0)
        tree.append(chunk, got);
    pclose(pipe);
    return tree;
}

// Reads one line that the session writes into the FIFO, or returns empty if
// the session's main process ends first.
std::string ReadFifoUnlessEnded(const fs::path& fifo, PID pid)
{
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    const int process = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    std::string text;
    pollfd watched[2] = {{reader, POLLIN, 0}, {process, POLLIN, 0}};
    while (text.find('\n') == std::string::npos) {
        if (poll(watched, 2, -1) < 0)
            break;
        if (watched[0].revents & POLLIN) {
            char chunk[256];
            const ssize_t got = read(reader, chunk, sizeof chunk);
            if (got > 0)
                text.append(chunk, static_cast<std::size_t>(got));
        } else if (watched[1].revents != 0) {
            break;
        }
    }
    close(process);
    close(reader);
    return text;
}

class SessionTerminal : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "no X display: run under xvfb-run -a to test terminal windows";
        if (system("command -v xwininfo >/dev/null") != 0)
            GTEST_SKIP() << "xwininfo (x11-utils) is needed to look at the terminal window";
    }
};

// A run with "Continue shell": the procedure's output goes to the terminal,
// the window carries the title, and the shell keeps the session open until it
// is stopped.
TEST_F(SessionTerminal, ContinueShellRunsTheProcedureInATitledTerminalThatStaysOpen)
{
    TempFolder folder;
    const fs::path fifo = folder.Path() / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const fs::path procedure = folder.Write("my proc.cmd",
        "say 'Hello from the procedure'\n"
        "address system 'tty <&1 >> " + fifo.string() + "'\n");
    StartRecord record("/K \"" + procedure.string() + "\"", SSF_CONTROL_MAXIMIZE);
    record.data.FgBg = SSF_FGBG_FORE;
    record.title = "Quillet test " + std::to_string(getpid()) + " " + procedure.string();
    ULONG session = 0;
    PID pid = 0;
    ASSERT_EQ(DosStartSession(record.Get(), &session, &pid), NO_ERROR) << record.objectBuffer;

    const std::string terminal = ReadFifoUnlessEnded(fifo, pid);
    EXPECT_EQ(terminal.rfind("/dev/pts/", 0), 0u) << "the procedure's output is not a terminal: " << terminal;
    EXPECT_NE(WindowTree().find("\"" + record.title + "\""), std::string::npos);
    STATUSDATA status {6, SET_SESSION_UNCHANGED, SET_SESSION_UNCHANGED};
    EXPECT_EQ(DosSetSession(session, &status), NO_ERROR);

    EXPECT_EQ(DosStopSession(STOP_SESSION_SPECIFIED, session), NO_ERROR);
    EXPECT_EQ(DosSetSession(session, &status), ERROR_SMG_SESSION_NOT_FOUND);
    EXPECT_TRUE(GroupMembers(static_cast<pid_t>(pid)).empty());
}

// A terminal runs its program in a session and process group of its own; a
// stop must still reach what the procedure started there, also a process
// that ignores the hangup and the request to end.
TEST_F(SessionTerminal, StopEndsWhatTheProcedureStartedInsideTheTerminal)
{
    TempFolder folder;
    const fs::path fifo = folder.Path() / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const fs::path pids = folder.Path() / "pids";
    const fs::path procedure = folder.Write("stubborn.cmd",
        "address system 'sleep 300 & echo $! >> " + pids.string() + "'\n"
        "address system 'sh -c \"trap \\\"\\\" HUP TERM; exec sleep 301\" & echo $! >> " + pids.string() + "'\n"
        "address system 'echo ready >> " + fifo.string() + "'\n"
        "pull line\n");
    StartRecord record("/C \"" + procedure.string() + "\"", SSF_CONTROL_MAXIMIZE);
    record.data.FgBg = SSF_FGBG_FORE;
    ULONG session = 0;
    PID pid = 0;
    ASSERT_EQ(DosStartSession(record.Get(), &session, &pid), NO_ERROR) << record.objectBuffer;
    ASSERT_EQ(ReadFifoUnlessEnded(fifo, pid), "ready\n");
    std::vector<pid_t> started;
    std::ifstream list(pids);
    for (pid_t one; list >> one;)
        started.push_back(one);
    ASSERT_EQ(started.size(), 2u);
    for (pid_t one : started)
        EXPECT_NE(getpgid(one), static_cast<pid_t>(pid)) << "the procedure's processes should live outside the terminal's group";

    EXPECT_EQ(DosStopSession(STOP_SESSION_SPECIFIED, session), NO_ERROR);
    for (pid_t one : started)
        EXPECT_FALSE(fs::exists("/proc/" + std::to_string(one))) << "process " << one << " outlived the stop";
    EXPECT_TRUE(ChildrenOfThisProcess().empty());
}

// "Exit shell": the window closes by itself when the procedure ends.
TEST_F(SessionTerminal, ExitShellClosesTheTerminalWhenTheProcedureEnds)
{
    TempFolder folder;
    const fs::path procedure = folder.Write("short.cmd", "say 'short'\nexit 5\n");
    StartRecord record("/C " + procedure.string(), SSF_CONTROL_MAXIMIZE);
    ULONG session = 0;
    PID pid = 0;
    ASSERT_EQ(DosStartSession(record.Get(), &session, &pid), NO_ERROR) << record.objectBuffer;
    RESULTCODES result {};
    PID ended = 0;
    EXPECT_EQ(DosWaitChild(DCWA_PROCESSTREE, DCWW_WAIT, &result, &ended, pid), NO_ERROR);
    STATUSDATA status {6, SET_SESSION_UNCHANGED, SET_SESSION_UNCHANGED};
    EXPECT_EQ(DosSetSession(session, &status), ERROR_SMG_SESSION_NOT_FOUND);
}

// Nobody waits for this session, as nobody waits for a run the user watches
// in its window: the terminal that closed is reaped as soon as the message
// loop sees it end, not at the next session.
TEST_F(SessionTerminal, AClosedTerminalIsReapedWithoutAWait)
{
    pm::EnsureApplication();
    TempFolder folder;
    const fs::path procedure = folder.Write("short.cmd", "say 'short'\n");
    StartRecord record("/C " + procedure.string(), SSF_CONTROL_MAXIMIZE);
    ULONG session = 0;
    PID pid = 0;
    ASSERT_EQ(DosStartSession(record.Get(), &session, &pid), NO_ERROR) << record.objectBuffer;
    const int process = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    ASSERT_GE(process, 0);
    pollfd ending {process, POLLIN, 0};
    ASSERT_EQ(poll(&ending, 1, 20000), 1) << "the terminal did not close";
    close(process);
    const fs::path entry = "/proc/" + std::to_string(pid);
    EXPECT_TRUE(QTest::qWaitFor([&] {
        PmPumpMessages();
        return !fs::exists(entry);
    }, 5000)) << "the terminal stayed a zombie";
    EXPECT_TRUE(ChildrenOfThisProcess().empty());
}

} // namespace
