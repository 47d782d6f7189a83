// A session that runs without a terminal learns from its environment how the
// start record asks its window to show, since nothing else stands between the
// record and the program's own window.
#include "../platform/session_test_fixture.h"
#include "pm/session.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// Each test fills in a start record, lets a real shell run from it and compares the one line the
// shell writes with the text expected. StartAndReport makes the whole round trip: it names the
// report file, starts the child, waits for its end and reads the line back. The folder belongs to
// the fixture, so the runs within one test write to the same report.txt in turn.
class SessionWindowTest : public ::testing::Test {
protected:

    // Starts a shell that writes the variables it was given, and waits for it.
    std::string StartAndReport(USHORT control, PBYTE environment = nullptr)
    {
        const fs::path report = folder_.Path() / "report.txt";
        // ${NAME-unset} gives the word unset only when the variable does not exist; one that is
        // set but empty gives nothing, so the report tells the two apart.
        std::string inputs = "-c \"echo ${PM_SESSION_WINDOW-unset} ${OTHER-unset} > " + report.string() + "\"";
        char name[] = "/bin/sh";
        char objectBuffer[100] = {};
        STARTDATA data {};
        data.Length = 60;
        data.Related = SSF_RELATED_CHILD;
        data.FgBg = SSF_FGBG_BACK;
        data.PgmName = name;
        data.PgmInputs = reinterpret_cast<PBYTE>(inputs.data());
        data.Environment = environment;
        data.InheritOpt = SSF_INHERTOPT_PARENT;
        data.SessionType = SSF_TYPE_PM;
        data.PgmControl = control;
        data.ObjectBuffer = objectBuffer;
        data.ObjectBuffLen = sizeof objectBuffer;
        ULONG session = 0;
        PID pid = 0;
        EXPECT_EQ(DosStartSession(&data, &session, &pid), NO_ERROR) << objectBuffer;
        RESULTCODES result {};
        PID ended = 0;
        // The shell writes the report while it runs, so reading before this wait could find no
        // file or an empty one.
        DosWaitChild(DCWA_PROCESSTREE, DCWW_WAIT, &result, &ended, pid);
        std::ifstream in(report);
        std::string line;
        std::getline(in, line);
        return line;
    }

    session_test::TempFolder folder_;
};

TEST_F(SessionWindowTest, TheProgramLearnsTheWindowStateOfItsStartRecord)
{
    struct Case {
        const char* name;
        USHORT control;
        const char* reported;
    };
    const Case cases[] = {
        {"visible", SSF_CONTROL_VISIBLE, "normal unset"},
        {"maximize", SSF_CONTROL_MAXIMIZE, "maximized unset"},
        {"minimize", SSF_CONTROL_MINIMIZE, "minimized unset"},
        {"invisible", SSF_CONTROL_INVISIBLE, "hidden unset"},
        {"invisible wins over maximize", SSF_CONTROL_INVISIBLE | SSF_CONTROL_MAXIMIZE, "hidden unset"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(StartAndReport(c.control), c.reported);
    }
}

TEST_F(SessionWindowTest, TheStateReplacesOneInTheCallersEnvironmentAndKeepsTheRest)
{
    // The literal adds a NUL of its own after the written one, so the block ends in two, as an
    // environment block must.
    char block[] = "PM_SESSION_WINDOW=stale\0OTHER=kept\0";
    EXPECT_EQ(StartAndReport(SSF_CONTROL_MAXIMIZE, reinterpret_cast<PBYTE>(block)), "maximized kept");

    // This start passes no block, so the stale value can only come from the test's own
    // environment.
    setenv("PM_SESSION_WINDOW", "inherited", 1);
    EXPECT_EQ(StartAndReport(SSF_CONTROL_VISIBLE), "normal unset");
    unsetenv("PM_SESSION_WINDOW");
}

} // namespace
