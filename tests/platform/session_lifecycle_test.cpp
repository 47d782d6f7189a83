// Probing, stopping and waiting for sessions whose processes are held at known
// points by pipes and FIFOs, never by timing.

#include "session_test_fixture.h"

#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>

using namespace session_test;

namespace {

struct Started {
    APIRET result = 0;
    ULONG session = 0;
    PID pid = 0;
};

// A session whose standard input and output are pipes of the test: the
// redirections are undone right after the start, so the test holds only the
// input's write end and the output's read end.
class PipedSession {
public:
    explicit PipedSession(StartRecord& record)
    {
        StandardHandleRedirect input(0);
        StandardHandleRedirect output(1);
        started_.result = DosStartSession(record.Get(), &started_.session, &started_.pid);
        output.Restore();
        input.Restore();
        toSession_ = input.WriteEnd();
        fromSession_ = output.ReadEnd();
    }
    ~PipedSession()
    {
        CloseInput();
        DosClose(fromSession_);
    }

    const Started& Start() const { return started_; }
    void Send(const std::string& text) { WriteAll(toSession_, text); }
    void CloseInput()
    {
        if (toSession_ != HFILE_NEW)
            DosClose(toSession_);
        toSession_ = HFILE_NEW;
    }
    // Reads until the text has arrived (or the output ends).
    std::string ReadUntil(const std::string& text)
    {
        std::string seen;
        while (seen.find(text) == std::string::npos) {
            const std::string chunk = ReadOnce(fromSession_);
            if (chunk.empty())
                break;
            seen += chunk;
        }
        return seen;
    }
    std::string ReadToEnd() { return ReadAll(fromSession_); }

private:
    Started started_;
    HFILE toSession_ = HFILE_NEW;
    HFILE fromSession_ = HFILE_NEW;
};

APIRET Probe(ULONG session)
{
    STATUSDATA status {6, SET_SESSION_UNCHANGED, SET_SESSION_UNCHANGED};
    return DosSetSession(session, &status);
}

std::string MinimalEnvironment()
{
    std::string environment = "LANG=C";
    environment += '\0';
    environment += std::string("PATH=") + std::getenv("PATH");
    environment += '\0';
    return environment;
}

TEST(SessionLifecycle, ProbeAnswersZeroWhileTheSessionLivesAndNotFoundAfterItEnded)
{
    TempFolder folder;
    const fs::path procedure = folder.Write("echo.cmd", "pull line\nsay 'got' line\n");
    StartRecord record("/C " + procedure.string());
    PipedSession session(record);
    ASSERT_EQ(session.Start().result, NO_ERROR);
    EXPECT_NE(session.Start().session, 0u);
    EXPECT_GT(session.Start().pid, 0u);

    EXPECT_EQ(Probe(session.Start().session), NO_ERROR);
    session.Send("go\n");
    session.CloseInput();
    RESULTCODES result {};
    PID ended = 0;
    ASSERT_EQ(DosWaitChild(DCWA_PROCESSTREE, DCWW_WAIT, &result, &ended, session.Start().pid), NO_ERROR);
    EXPECT_EQ(session.ReadToEnd(), "got GO\n");

    EXPECT_EQ(Probe(session.Start().session), ERROR_SMG_SESSION_NOT_FOUND);
    EXPECT_EQ(Probe(session.Start().session), ERROR_SMG_SESSION_NOT_FOUND);
    EXPECT_TRUE(GroupMembers(static_cast<pid_t>(session.Start().pid)).empty());
    EXPECT_NE(Probe(session.Start().session + 1000), NO_ERROR);
}

// The probe must also notice an end that nobody waited for, and reap it.
TEST(SessionLifecycle, ProbeReapsASessionThatEndedUnwatched)
{
    TempFolder folder;
    const fs::path procedure = folder.Write("quick.cmd", "say 'done'\n");
    StartRecord record("/C " + procedure.string());
    PipedSession session(record);
    ASSERT_EQ(session.Start().result, NO_ERROR);
    session.CloseInput();
    EXPECT_EQ(session.ReadToEnd(), "done\n");
    // Wait for the main process to end without reaping it: its pidfd becomes
    // readable then.
    const int process = static_cast<int>(syscall(SYS_pidfd_open, session.Start().pid, 0));
    ASSERT_GE(process, 0);
    pollfd ending {process, POLLIN, 0};
    ASSERT_EQ(poll(&ending, 1, -1), 1);
    close(process);
    const APIRET probe = Probe(session.Start().session);
    EXPECT_EQ(probe, ERROR_SMG_SESSION_NOT_FOUND);
    EXPECT_TRUE(ChildrenOfThisProcess().empty());
}

TEST(SessionLifecycle, SessionIdsAreDistinct)
{
    StartRecord first("/C true");
    StartRecord second("/C true");
    PipedSession one(first);
    PipedSession two(second);
    ASSERT_EQ(one.Start().result, NO_ERROR);
    ASSERT_EQ(two.Start().result, NO_ERROR);
    EXPECT_NE(one.Start().session, two.Start().session);
    EXPECT_NE(one.Start().pid, two.Start().pid);
    for (const PipedSession* session : {&one, &two})
        DosWaitChild(DCWA_PROCESSTREE, DCWW_WAIT, nullptr, nullptr, session->Start().pid);
}

TEST(SessionLifecycle, StopEndsTheSessionAndEverythingItStarted)
{
    TempFolder folder;
    const fs::path procedure = folder.Write("hold.cmd",
        "address system 'sleep 300 >/dev/null 2>&1 &'\n"
        "address system 'sleep 301 >/dev/null 2>&1 &'\n"
        "say 'ready'\n"
        "pull line\n");
    StartRecord record("/C " + procedure.string());
    PipedSession session(record);
    ASSERT_EQ(session.Start().result, NO_ERROR);
    ASSERT_NE(session.ReadUntil("ready").find("ready"), std::string::npos);
    const pid_t group = static_cast<pid_t>(session.Start().pid);
    EXPECT_GE(GroupMembers(group).size(), 3u); // the interpreter and both sleeps

    EXPECT_EQ(DosStopSession(STOP_SESSION_SPECIFIED, session.Start().session), NO_ERROR);
    EXPECT_TRUE(GroupMembers(group).empty());
    EXPECT_TRUE(ChildrenOfThisProcess().empty());
    EXPECT_EQ(Probe(session.Start().session), ERROR_SMG_SESSION_NOT_FOUND);
    EXPECT_EQ(DosStopSession(STOP_SESSION_SPECIFIED, session.Start().session), ERROR_SMG_SESSION_NOT_FOUND);
    EXPECT_NE(DosStopSession(STOP_SESSION_SPECIFIED, session.Start().session + 1000), NO_ERROR);
}

TEST(SessionLifecycle, StopKillsWhatIgnoresTheRequestToEnd)
{
    StartRecord record("/C trap '' HUP TERM; echo ready; while :; do read line; done");
    PipedSession session(record);
    ASSERT_EQ(session.Start().result, NO_ERROR);
    ASSERT_NE(session.ReadUntil("ready").find("ready"), std::string::npos);
    EXPECT_EQ(DosStopSession(STOP_SESSION_SPECIFIED, session.Start().session), NO_ERROR);
    EXPECT_TRUE(GroupMembers(static_cast<pid_t>(session.Start().pid)).empty());
    EXPECT_EQ(Probe(session.Start().session), ERROR_SMG_SESSION_NOT_FOUND);
}

TEST(SessionLifecycle, StopAllEndsEverySession)
{
    StartRecord first("/C echo ready; read line");
    StartRecord second("/C echo ready; read line");
    PipedSession one(first);
    PipedSession two(second);
    ASSERT_EQ(one.Start().result, NO_ERROR);
    ASSERT_EQ(two.Start().result, NO_ERROR);
    ASSERT_NE(one.ReadUntil("ready").find("ready"), std::string::npos);
    ASSERT_NE(two.ReadUntil("ready").find("ready"), std::string::npos);
    EXPECT_EQ(DosStopSession(STOP_SESSION_ALL, 0), NO_ERROR);
    EXPECT_EQ(Probe(one.Start().session), ERROR_SMG_SESSION_NOT_FOUND);
    EXPECT_EQ(Probe(two.Start().session), ERROR_SMG_SESSION_NOT_FOUND);
}

// The main process ends at once; a grandchild it left in the background waits
// on a FIFO that only the test writes. The tree has ended only after that.
TEST(SessionLifecycle, WaitForTheProcessTreeIncludesABackgroundGrandchild)
{
    TempFolder folder;
    const fs::path fifo = folder.Path() / "fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const fs::path script = folder.Write("grandchild.sh", "read line < '" + fifo.string() + "'\necho \"grandchild $line\"\n");
    const fs::path procedure = folder.Write("leave.cmd", "address system 'sh " + script.string() + " &'\nexit 3\n");
    StartRecord record("/C " + procedure.string());

    StandardHandleRedirect output(1);
    ULONG session = 0;
    PID pid = 0;
    ASSERT_EQ(DosStartSession(record.Get(), &session, &pid), NO_ERROR);
    RESULTCODES result {};
    PID ended = 0;
    const APIRET leader = DosWaitChild(DCWA_PROCESS, DCWW_WAIT, &result, &ended, pid);
    const ULONG leaderCode = result.codeResult;
    const APIRET treeEarly = DosWaitChild(DCWA_PROCESSTREE, DCWW_NOWAIT, &result, &ended, pid);
    // Opening the FIFO waits for the grandchild to open its end.
    const int writer = open(fifo.c_str(), O_WRONLY);
    const bool wrote = write(writer, "go\n", 3) == 3;
    close(writer);
    const APIRET tree = DosWaitChild(DCWA_PROCESSTREE, DCWW_WAIT, &result, &ended, pid);
    const std::string text = ReadOnce(output.ReadEnd());
    output.Restore();
    output.CloseRemainingEnd();

    EXPECT_EQ(leader, NO_ERROR);
    EXPECT_EQ(leaderCode, 3u);
    EXPECT_EQ(treeEarly, ERROR_CHILD_NOT_COMPLETE);
    EXPECT_TRUE(wrote);
    EXPECT_EQ(tree, NO_ERROR);
    EXPECT_EQ(result.codeTerminate, TC_EXIT);
    EXPECT_EQ(result.codeResult, 3u);
    EXPECT_EQ(ended, pid);
    EXPECT_EQ(text, "grandchild go\n");
    EXPECT_TRUE(GroupMembers(static_cast<pid_t>(pid)).empty());
    EXPECT_TRUE(ChildrenOfThisProcess().empty());
}

// A process that a session left behind in a session of its own, and that
// ends after the session's last look (here: after a wait for the main process
// alone), comes to this process as an ended orphan. The next look at the
// session waits for it, so it does not stay a zombie of the program.
TEST(SessionLifecycle, AnOrphanThatEndsAfterItsSessionIsWaitedFor)
{
    TempFolder folder;
    const fs::path ready = folder.Path() / "ready";
    const fs::path go = folder.Path() / "go";
    ASSERT_EQ(mkfifo(ready.c_str(), 0600), 0);
    ASSERT_EQ(mkfifo(go.c_str(), 0600), 0);
    const fs::path script = folder.Write("orphan.sh", "echo $$ > '" + ready.string() + "'\nread line < '" + go.string() + "'\n");
    const fs::path procedure = folder.Write("leave.cmd", "address system 'setsid sh " + script.string() + " > /dev/null &'\n");
    StartRecord record("/C " + procedure.string());

    ULONG session = 0;
    PID pid = 0;
    ASSERT_EQ(DosStartSession(record.Get(), &session, &pid), NO_ERROR);
    std::ifstream pidText(ready);
    pid_t orphan = 0;
    pidText >> orphan;
    ASSERT_GT(orphan, 0);
    RESULTCODES result {};
    PID ended = 0;
    ASSERT_EQ(DosWaitChild(DCWA_PROCESS, DCWW_WAIT, &result, &ended, pid), NO_ERROR);

    const int process = static_cast<int>(syscall(SYS_pidfd_open, orphan, 0));
    ASSERT_GE(process, 0);
    {
        std::ofstream release(go);
        release << "go\n";
    }
    pollfd ending {process, POLLIN, 0};
    ASSERT_EQ(poll(&ending, 1, -1), 1);
    close(process);

    EXPECT_EQ(Probe(session), ERROR_SMG_SESSION_NOT_FOUND);
    EXPECT_TRUE(ChildrenOfThisProcess().empty()) << "the ended orphan was not waited for";
}

TEST(SessionLifecycle, WaitReportsASignalAndRejectsUnknownProcesses)
{
    StartRecord record("/C kill -KILL $$");
    PipedSession session(record);
    ASSERT_EQ(session.Start().result, NO_ERROR);
    RESULTCODES result {};
    PID ended = 0;
    ASSERT_EQ(DosWaitChild(DCWA_PROCESSTREE, DCWW_WAIT, &result, &ended, session.Start().pid), NO_ERROR);
    EXPECT_EQ(result.codeTerminate, TC_KILLPROCESS);
    EXPECT_EQ(result.codeResult, static_cast<ULONG>(SIGKILL));
    EXPECT_EQ(DosWaitChild(DCWA_PROCESSTREE, DCWW_WAIT, &result, &ended, static_cast<PID>(getpid())), ERROR_INVALID_PROCID);
}

// "/K": after the procedure the session stays at the command processor's
// prompt, which here reads its commands from the test's pipe: shell commands,
// procedures, a change of folder and a variable for the commands after it.
TEST(SessionLifecycle, ContinueShellKeepsThePromptAfterTheProcedure)
{
    TempFolder folder;
    const fs::path procedure = folder.Write("first.cmd", "say 'procedure ran'\n");
    folder.Write("sub/second.cmd", "parse arg all\nsay 'second ['all'] in' directory()\n");
    folder.Write("sub/shown.txt", "");
    StartRecord record("/K " + procedure.string());
    record.environment = MinimalEnvironment();
    PipedSession session(record);
    ASSERT_EQ(session.Start().result, NO_ERROR);
    ASSERT_NE(session.ReadUntil("procedure ran\n").find("procedure ran\n"), std::string::npos);
    EXPECT_EQ(Probe(session.Start().session), NO_ERROR);

    session.Send("echo shell-$((40 + 2))\n"
                 "cd \"" + (folder.Path() / "sub").string() + "\"\n"
                 "./second.cmd  x > y\n"
                 "second.cmd\n"
                 "set GREETING=hello there\n"
                 "echo \"[$GREETING]\" *.txt\n"
                 "exit 7\n");
    session.CloseInput();
    RESULTCODES result {};
    PID ended = 0;
    ASSERT_EQ(DosWaitChild(DCWA_PROCESSTREE, DCWW_WAIT, &result, &ended, session.Start().pid), NO_ERROR);
    const std::string output = session.ReadToEnd();
    EXPECT_NE(output.find("shell-42\n"), std::string::npos) << output;
    EXPECT_NE(output.find("second [ x > y] in " + (folder.Path() / "sub").string() + "\n"), std::string::npos) << output;
    EXPECT_EQ(output.find("second []"), std::string::npos) << "a bare name ran from the current folder: " << output;
    EXPECT_NE(output.find("[hello there] shown.txt\n"), std::string::npos) << output;
    EXPECT_FALSE(fs::exists(folder.Path() / "sub" / "y"));
    EXPECT_EQ(result.codeResult, 7u);
}

} // namespace
