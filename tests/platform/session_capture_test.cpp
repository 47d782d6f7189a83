// Invisible command-processor sessions whose standard output is captured
// through a pipe, the way the RexxTry console runs statements.

#include "session_test_fixture.h"

#include <pty.h>
#include <sys/wait.h>

using namespace session_test;

namespace {

struct CapturedRun {
    APIRET started = 0;
    std::string output;
    RESULTCODES result {99, 99};
    std::string failedName;
};

// Start, wait for the process tree, read once, restore: the console's steps.
CapturedRun RunCaptured(StartRecord& record)
{
    CapturedRun run;
    StandardHandleRedirect output(1);
    ULONG session = 0;
    PID pid = 0;
    run.started = DosStartSession(record.Get(), &session, &pid);
    if (run.started == NO_ERROR) {
        PID ended = 0;
        EXPECT_EQ(DosWaitChild(DCWA_PROCESSTREE, DCWW_WAIT, &run.result, &ended, pid), NO_ERROR);
        EXPECT_EQ(ended, pid);
        run.output = ReadOnce(output.ReadEnd());
    }
    output.Restore();
    output.CloseRemainingEnd();
    run.failedName = record.objectBuffer;
    return run;
}

CapturedRun RunCaptured(const std::string& inputs)
{
    StartRecord record(inputs);
    return RunCaptured(record);
}

std::string Quoted(const fs::path& path)
{
    return "\"" + path.string() + "\"";
}

TEST(SessionCapture, RexxTryStatementOutputIsCapturedAndEachRunStandsAlone)
{
    const CapturedRun first = RunCaptured("/C rexxtry.cmd say 6 * 7");
    ASSERT_EQ(first.started, NO_ERROR);
    EXPECT_EQ(first.output, "42\n");
    EXPECT_EQ(first.result.codeTerminate, TC_EXIT);
    EXPECT_EQ(first.result.codeResult, 0u);

    const CapturedRun second = RunCaptured("/C rexxtry.cmd say 'second'");
    EXPECT_EQ(second.output, "second\n");
}

TEST(SessionCapture, RexxTryReportsAnInvalidStatementOnStandardOutput)
{
    const CapturedRun run = RunCaptured("/C rexxtry.cmd say (1");
    EXPECT_NE(run.output.find("Error"), std::string::npos) << run.output;
    EXPECT_NE(run.result.codeResult, 0u);
}

TEST(SessionCapture, StandardErrorIsNotCaptured)
{
    const CapturedRun run = RunCaptured("/C rexxtry.cmd call lineout 'STDERR', 'to error'; say 'to output'");
    EXPECT_EQ(run.output, "to output\n");
}

// One blank separates the procedure from its argument string; everything
// after it reaches PARSE ARG as it was written, no shell in between.
TEST(SessionCapture, ProcedureGetsTheRestOfTheCommandLineVerbatim)
{
    TempFolder folder;
    const fs::path procedure = folder.Write("args.cmd", "parse arg all\nsay '['all']' arg()\nexit 3\n");
    const char* const arguments[] = {
        "one  'two'  \"three\" ",
        " leading blank",
        "a > out.txt | wc & b; c",
        "$HOME `id` $(id) * ? ~",
        "back\\slash \\\\server\\share \\\"",
        "it's \"quoted\" 'twice''",
    };
    const fs::path previous = fs::current_path();
    fs::current_path(folder.Path());
    for (const char* argument : arguments) {
        const CapturedRun run = RunCaptured("/C " + Quoted(procedure) + " " + argument);
        EXPECT_EQ(run.output, "[" + std::string(argument) + "] 1\n") << argument;
        EXPECT_EQ(run.result.codeResult, 3u);
    }
    fs::current_path(previous);
    EXPECT_FALSE(fs::exists(folder.Path() / "out.txt")) << "a shell redirected the output";
    const CapturedRun without = RunCaptured("/C " + procedure.string());
    EXPECT_EQ(without.output, "[] 0\n");
}

// The procedure's name comes from the document's file name: blanks, quotes
// and shell metacharacters in it must reach the interpreter as one file name.
TEST(SessionCapture, ProcedurePathsWithBlanksQuotesAndShellCharactersRunAsOneFile)
{
    TempFolder folder;
    const std::string body = "parse source . . name\nparse arg all\nsay filespec('name', name) '['all']'\n";
    struct Case {
        const char* file;
        const char* expected;
    } cases[] = {
        {"my procs/run me.cmd", "run me.cmd [a b]\n"},
        {"odd/it's $HOME; `x` & (y).cmd", "it's $HOME; `x` & (y).cmd [a b]\n"},
        {"say \"hi\"/a \"quoted\" name.cmd", "a \"quoted\" name.cmd [a b]\n"},
        {"UPPER/SHOUT.CMD", "SHOUT.CMD [a b]\n"},
    };
    for (const Case& test : cases) {
        const fs::path procedure = folder.Write(test.file, body);
        std::string quoted = "\"";
        for (char c : procedure.string())
            quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
        quoted += "\"";
        EXPECT_EQ(RunCaptured("/C " + quoted + " a b").output, test.expected) << test.file;
    }
}

// Regina runs whatever is REXX by its name or by the comment it opens with;
// anything else goes to the shell.
TEST(SessionCapture, RexxIsKnownByTheNameOrTheOpeningComment)
{
    TempFolder folder;
    const std::string rexx = "/* rexx */ parse arg x; say 'rexx' x\n";
    struct Case {
        const char* file;
        std::string body;
        const char* expected;
    } cases[] = {
        {"a.cmd", "say 'rexx' arg(1)\n", "rexx 1\n"},
        {"b.rex", "say 'rexx' arg(1)\n", "rexx 1\n"},
        {"c.REXX", "say 'rexx' arg(1)\n", "rexx 1\n"},
        {"d.rx", "say 'rexx' arg(1)\n", "rexx 1\n"},
        {"no extension", rexx, "rexx 1\n"},
        {"odd.txt", rexx, "rexx 1\n"},
        {"script.sh", "#!/bin/sh\necho \"shell $1\"\n", "shell 1\n"},
    };
    for (const Case& test : cases) {
        const fs::path file = folder.Write(test.file, test.body);
        fs::permissions(file, fs::perms::owner_exec, fs::perm_options::add);
        EXPECT_EQ(RunCaptured("/C " + Quoted(file) + " 1").output, test.expected) << test.file;
    }
}

// A name with a folder is a path; a bare name is a system program or a
// program along PATH, never a file that happens to lie in the current folder.
TEST(SessionCapture, BareNamesAreNeverTakenFromTheCurrentFolder)
{
    TempFolder folder;
    folder.Write("here.cmd", "say 'here'\n");
    folder.Write("sub dir/there.cmd", "say 'there'\n");
    folder.Write("rexxtry.cmd", "say 'impostor'\n");
    const fs::path previous = fs::current_path();
    fs::current_path(folder.Path());
    const CapturedRun bare = RunCaptured("/C here.cmd");
    const CapturedRun dotted = RunCaptured("/C ./here.cmd");
    const CapturedRun relative = RunCaptured("/C \"sub dir/there.cmd\"");
    const CapturedRun system = RunCaptured("/C rexxtry.cmd say 'system'");
    const CapturedRun upper = RunCaptured("/C REXXTRY.CMD say 'upper'");
    fs::current_path(previous);
    EXPECT_EQ(bare.output, "");
    EXPECT_EQ(bare.result.codeResult, 127u);
    EXPECT_EQ(dotted.output, "here\n");
    EXPECT_EQ(relative.output, "there\n");
    EXPECT_EQ(system.output, "system\n");
    EXPECT_EQ(upper.output, "upper\n");
}

TEST(SessionCapture, MissingProcedureEndsTheCommandProcessorWithAnError)
{
    const CapturedRun run = RunCaptured("/C /nonexistent/folder/missing.cmd");
    ASSERT_EQ(run.started, NO_ERROR);
    EXPECT_EQ(run.output, "");
    EXPECT_EQ(run.result.codeResult, 127u);
}

TEST(SessionCapture, OtherCommandsGoToTheShell)
{
    const CapturedRun run = RunCaptured("/C echo $((2 + 3)) | tr 5 V");
    EXPECT_EQ(run.output, "V\n");
}

TEST(SessionCapture, ProcedureUsesRexxUtilFunctions)
{
    TempFolder folder;
    folder.Write("data/one.txt", "1");
    folder.Write("data/two.txt", "2");
    const fs::path procedure = folder.Write("util.cmd",
        "call RxFuncAdd 'SysLoadFuncs', 'RexxUtil', 'SysLoadFuncs'\n"
        "call SysLoadFuncs\n"
        "parse arg folder\n"
        "call SysSleep 0\n"
        "call SysFileTree folder'/*.txt', 'found.', 'FO'\n"
        "say found.0\n"
        "do i = 1 to found.0; say filespec('name', found.i); end\n");
    const CapturedRun run = RunCaptured("/C " + procedure.string() + " " + (folder.Path() / "data").string());
    ASSERT_EQ(run.result.codeResult, 0u) << run.output;
    EXPECT_EQ(run.output.substr(0, 2), "2\n");
    EXPECT_NE(run.output.find("one.txt\n"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("two.txt\n"), std::string::npos) << run.output;
}

// The console reads once, after the wait, while it still holds the pipe's
// write ends: neither a full pipe nor an empty one may hang it.
TEST(SessionCapture, OutputBeyondThePipeAndNoOutputAtAllDoNotHang)
{
    const CapturedRun large = RunCaptured("/C rexxtry.cmd do i = 1 to 20000; say right(i, 10); end");
    ASSERT_EQ(large.output.size(), 4096u);
    EXPECT_EQ(large.output.substr(0, 22), "         1\n         2\n");
    EXPECT_EQ(large.result.codeResult, 0u);

    const CapturedRun none = RunCaptured("/C rexxtry.cmd nop");
    EXPECT_EQ(none.output, "");
    EXPECT_EQ(none.result.codeResult, 0u);
}

TEST(SessionCapture, StandardOutputIsRestoredAfterTheRun)
{
    struct stat before {};
    ASSERT_EQ(fstat(1, &before), 0);
    RunCaptured("/C rexxtry.cmd say 1");
    StartRecord missing("");
    missing.name = "no-such-program.exe";
    RunCaptured(missing);
    struct stat after {};
    ASSERT_EQ(fstat(1, &after), 0);
    EXPECT_EQ(after.st_dev, before.st_dev);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(RunCaptured("/C rexxtry.cmd say 'again'").output, "again\n");
}

// Started from a terminal, the program's standard input is that terminal; a
// session in a process group of its own must not wait on it.
TEST(SessionCapture, SessionDoesNotReadFromTheTerminalTheProgramRunsIn)
{
    int controller = -1;
    int terminal = -1;
    ASSERT_EQ(openpty(&controller, &terminal, nullptr, nullptr, nullptr), 0);
    StandardHandleRedirect input(0);
    HFILE standardInput = 0;
    ASSERT_EQ(DosDupHandle(static_cast<HFILE>(terminal), &standardInput), NO_ERROR);
    const CapturedRun run = RunCaptured("/C read line; echo \"read [$line] $?\"");
    input.Restore();
    input.CloseRemainingEnd();
    close(terminal);
    close(controller);
    EXPECT_EQ(run.output, "read [] 1\n");
}

} // namespace
