// How a start record becomes the command that runs: the command processor's
// arguments, other programs' words, and where the programs are found.

#include "sessions/session_command.h"
#include "session_test_fixture.h"

#include <algorithm>

using namespace session_test;
using pm::SessionCommandBuilder;

namespace {

using Words = std::vector<std::string>;

// The text after the switch stays one argument, with its quotes, inner blanks and trailing blanks
// intact. Blanks around the switch are dropped and its letter is upper-cased, so "  /c
// lower.cmd" gives "/C" and "lower.cmd". A switch with nothing after it adds no empty second
// argument, and text without a switch is passed whole.
TEST(SessionCommand, CommandProcessorGetsItsSwitchAndTheRestUnsplit)
{
    struct Case {
        const char* inputs;
        Words expected;
    } cases[] = {
        {"/C rexxtry.cmd say 'a  b'", {"/C", "rexxtry.cmd say 'a  b'"}},
        {"/K \"/my dir/p.cmd\"  x  ", {"/K", "\"/my dir/p.cmd\"  x  "}},
        {"  /c   lower.cmd", {"/C", "lower.cmd"}},
        {"/C ", {"/C"}},
        {"", {}},
        {"p.cmd arg", {"p.cmd arg"}},
    };
    for (const Case& test : cases)
        EXPECT_EQ(SessionCommandBuilder::CommandProcessorArguments(test.inputs), test.expected) << test.inputs;
}

// Quotes group but do not end a word: a"b c"d is one word, ab cd. An empty pair of quotes still
// counts as a word, while runs of blanks between words produce none.
TEST(SessionCommand, OtherProgramsGetWordsGroupedByDoubleQuotes)
{
    struct Case {
        const char* inputs;
        Words expected;
    } cases[] = {
        {"rexx SAY", {"rexx", "SAY"}},
        {"  rexx   \"two words\"  x", {"rexx", "two words", "x"}},
        {"a\"b c\"d", {"ab cd"}},
        {"\"\" empty", {"", "empty"}},
        {"", {}},
    };
    for (const Case& test : cases)
        EXPECT_EQ(SessionCommandBuilder::SplitWords(test.inputs), test.expected) << test.inputs;
}

TEST(SessionCommand, SystemFolderComesFirstWithoutRegardToCase)
{
    const pm::LocatedProgram upper = pm::ProgramLocator::Locate("CMD.EXE");
    EXPECT_TRUE(upper.inSystemFolder);
    // Both sides are made canonical so that symbolic links or a different spelling of the folder
    // do not matter, only which file is meant.
    EXPECT_EQ(fs::canonical(upper.path), fs::canonical(SystemFolder() / "cmd.exe"));
    // An empty program name stands for the command processor.
    const pm::LocatedProgram none = pm::ProgramLocator::Locate("");
    EXPECT_EQ(none.path, upper.path);

    // Not in the system folder: PATH, with an OS/2 ".exe" left off if need be.
    const pm::LocatedProgram shell = pm::ProgramLocator::Locate("sh.exe");
    EXPECT_FALSE(shell.inSystemFolder);
    EXPECT_EQ(shell.path.filename(), "sh");
}

TEST(SessionCommand, OnlyVisibleTextSessionsRunInATerminal)
{
    // The visible rows below need a terminal to build their command; either of the two programs
    // will do.
    if (pm::ProgramLocator::SearchPath("x-terminal-emulator").empty() && pm::ProgramLocator::SearchPath("xterm").empty())
        GTEST_SKIP() << "no terminal program (x-terminal-emulator or xterm) on PATH";
    // Invisible wins over maximize, and a PM session gets no terminal. With the default type the
    // program decides: cmd.exe counts as a text program, sh does not until its type says so.
    struct Case {
        const char* name;
        USHORT type;
        USHORT control;
        bool terminal;
    } cases[] = {
        {"cmd.exe", SSF_TYPE_DEFAULT, SSF_CONTROL_MAXIMIZE, true},
        {"cmd.exe", SSF_TYPE_DEFAULT, SSF_CONTROL_VISIBLE, true},
        {"cmd.exe", SSF_TYPE_DEFAULT, SSF_CONTROL_INVISIBLE | SSF_CONTROL_MAXIMIZE, false},
        {"cmd.exe", SSF_TYPE_PM, SSF_CONTROL_MAXIMIZE, false},
        {"sh", SSF_TYPE_DEFAULT, SSF_CONTROL_MAXIMIZE, false},
        {"sh", SSF_TYPE_WINDOWABLEVIO, SSF_CONTROL_VISIBLE, true},
    };
    for (const Case& test : cases) {
        StartRecord record("/C x.cmd", test.control);
        record.name = test.name;
        record.title = "The Title";
        record.data.SessionType = test.type;
        const pm::SessionCommand command = SessionCommandBuilder::Build(*record.Get());
        ASSERT_EQ(command.error, NO_ERROR) << test.name;
        // The "-e" argument is the sign of a terminal: the program to run follows it.
        const auto dashE = std::find(command.argv.begin(), command.argv.end(), "-e");
        EXPECT_EQ(dashE != command.argv.end(), test.terminal) << test.name << " " << test.type << " " << test.control;
        if (test.terminal) {
            const auto title = std::find(command.argv.begin(), command.argv.end(), "-T");
            // Must be an assertion that stops the test, because the next line dereferences the
            // element after the title switch.
            ASSERT_NE(title, command.argv.end());
            EXPECT_EQ(*(title + 1), "The Title");
            EXPECT_EQ(fs::path(*(dashE + 1)).filename(), test.name);
        }
    }
}

} // namespace

namespace {

// Programs the system runs (the terminal above all) are found only in
// absolute folders of PATH: an empty entry, ".", or a relative folder would
// look where the procedure is, and a file there named like the terminal
// would run in its place.
TEST(SessionCommand, SystemProgramsAreNeverLookedForInTheCurrentFolder)
{
    TempFolder here;
    TempFolder real;
    // Decoys lie in the current folder and in its "rel" subfolder. All three files are executable,
    // so a decoy can only be passed over because of the PATH entry that leads to it.
    for (const fs::path& file : {here.Path() / "probe-program", here.Path() / "rel" / "probe-program",
                                 real.Path() / "probe-program"}) {
        fs::create_directories(file.parent_path());
        std::ofstream(file) << "#!/bin/sh\n";
        fs::permissions(file, fs::perms::owner_all);
    }
    const std::string realFolder = real.Path().string();
    // Unusable entries are skipped without ending the search: "rel::.:" plus the real folder
    // passes a relative, an empty and a dot entry, then finds the program in the fourth.
    struct Case {
        std::string path;
        bool foundInReal;
    } cases[] = {
        {"", false},
        {":", false},
        {".", false},
        {"./", false},
        {"rel", false},
        {"rel/", false},
        {"." + std::string(":") + realFolder, true},
        {":" + realFolder, true},
        {realFolder + ":", true},
        {"rel::.:" + realFolder, true},
    };
    const fs::path previousFolder = fs::current_path();
    // Copied into a string, since the pointer from getenv may not survive the setenv calls below.
    const std::string previousPath = std::getenv("PATH") != nullptr ? std::getenv("PATH") : "";
    fs::current_path(here.Path());
    // The checks in this loop do not end the test on failure, so PATH and the current folder,
    // which the whole process shares, are restored for later tests.
    for (const Case& test : cases) {
        setenv("PATH", test.path.c_str(), 1);
        const fs::path found = pm::ProgramLocator::SearchPath("probe-program");
        EXPECT_EQ(found, test.foundInReal ? real.Path() / "probe-program" : fs::path()) << "PATH=" << test.path;
    }
    setenv("PATH", previousPath.c_str(), 1);
    fs::current_path(previousFolder);
}

} // namespace
