// Programs that cannot be started: the result says why, the start record names
// what failed, and no process is left behind.

#include "session_test_fixture.h"

#include <sys/stat.h>

using namespace session_test;

namespace {

// Starts programs that cannot run and checks the error code, the failing name left in the record's
// object buffer and, in most cases, that /proc lists no child of the test process, not even a
// zombie. StartNamed calls the record's Get just before DosStartSession, so a name changed after
// construction still reaches the call. The last test calls DosStartSession itself, because it
// passes null or a record it has altered by hand.
APIRET StartNamed(StartRecord& record)
{
    ULONG session = 12345;
    PID pid = 12345;
    const APIRET result = DosStartSession(record.Get(), &session, &pid);
    return result;
}

TEST(SessionStartFailure, ProgramThatCannotRunIsReportedAndLeavesNothingRunning)
{
    TempFolder folder;
    const fs::path notExecutable = folder.Write("plain.txt", "just text\n");
    const fs::path notAProgram = folder.Write("garbage", "\x01\x02\x03 not a program");
    // The execute permission takes this file past the access check, so it fails for its content
    // with ERROR_BAD_FORMAT. plain.txt has no such permission and gives ERROR_ACCESS_DENIED.
    fs::permissions(notAProgram, fs::perms::owner_all);
    const fs::path folderItself = folder.Path();
    struct Case {
        std::string name;
        APIRET expected;
    } cases[] = {
        {"no-such-program.exe", ERROR_FILE_NOT_FOUND},
        {"/nonexistent-folder/program", ERROR_PATH_NOT_FOUND},
        {(folder.Path() / "missing").string(), ERROR_FILE_NOT_FOUND},
        {notExecutable.string(), ERROR_ACCESS_DENIED},
        {notAProgram.string(), ERROR_BAD_FORMAT},
        {folderItself.string(), ERROR_ACCESS_DENIED},
    };
    for (const Case& test : cases) {
        StartRecord record("");
        record.name = test.name;
        EXPECT_EQ(StartNamed(record), test.expected) << test.name;
        EXPECT_STREQ(record.objectBuffer, test.name.c_str());
        EXPECT_TRUE(ChildrenOfThisProcess().empty()) << test.name;
    }
}

TEST(SessionStartFailure, FailedNameIsCutToTheObjectBuffer)
{
    StartRecord record("");
    record.name = "no-such-program.exe";
    // The length counts the ending zero: 5 leaves room for four characters, so the name comes back
    // as "no-s".
    record.data.ObjectBuffLen = 5;
    EXPECT_EQ(StartNamed(record), ERROR_FILE_NOT_FOUND);
    EXPECT_STREQ(record.objectBuffer, "no-s");
}

TEST(SessionStartFailure, VisibleSessionWithoutATerminalProgramFails)
{
    TempFolder emptyPath;
    // The value is copied because setenv may invalidate the pointer that getenv returned, and it
    // is needed again to put PATH back.
    const std::string previous = std::getenv("PATH");
    setenv("PATH", emptyPath.Path().c_str(), 1);
    StartRecord record("/C rexxtry.cmd say 1", SSF_CONTROL_MAXIMIZE);
    const APIRET result = StartNamed(record);
    setenv("PATH", previous.c_str(), 1);
    EXPECT_EQ(result, ERROR_FILE_NOT_FOUND);
    EXPECT_STREQ(record.objectBuffer, "xterm");
    EXPECT_TRUE(ChildrenOfThisProcess().empty());
}

TEST(SessionStartFailure, MissingStartDataAndTerminationQueuesAreRefused)
{
    ULONG session = 0;
    PID pid = 0;
    EXPECT_EQ(DosStartSession(nullptr, &session, &pid), ERROR_INVALID_PARAMETER);
    StartRecord record("/C true");
    BYTE queue[] = "\\QUEUES\\TERM";
    record.Get()->TermQ = queue;
    EXPECT_EQ(DosStartSession(&record.data, &session, &pid), ERROR_INVALID_PARAMETER);
    EXPECT_TRUE(ChildrenOfThisProcess().empty());
}

} // namespace
