// The RexxTry console with the real command processor and Regina: what a
// statement writes replaces the output area, whatever it writes or fails to
// write, and a statement that never ends is stopped by the user while the
// program stays responsive.
#include "AppFixture.h"

#include "framework/PMApp.h"
#include "mainwin/TMyWindow.h"

#include "procedures/RexxTry.h"
#include "procedures/StatementHistory.h"
#include "resources/ids.h"
#include "state/EditorState.h"

#include "pm/mle.h"
#include "pm/testhooks.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr ULONG kRexxTryFrame = DLG_REXXTRY;
const char* const kStoppedNote = "[Stopped before the statement ended.]";
const char* const kCutNote = "[The statement wrote more; the rest of its output is not shown.]";

std::string TextOf(HWND window)
{
    std::string text(static_cast<std::size_t>(WinQueryWindowTextLength(window)) + 1, '\0');
    const LONG length = WinQueryWindowText(window, static_cast<LONG>(text.size()), text.data());
    text.resize(static_cast<std::size_t>(std::max<LONG>(length, 0)));
    return text;
}

std::string OutputOf(HWND dialog) { return TextOf(WinWindowFromID(dialog, REXXTRY_OUTPUT)); }

// Types the statement and presses Run; returns once the statement has ended.
std::string RunStatement(HWND dialog, const std::string& statement)
{
    WinSetDlgItemText(dialog, REXXTRY_STATEMENT, statement.c_str());
    EXPECT_TRUE(PmPressButton(WinWindowFromID(dialog, BTN_RUN)));
    PmPumpMessages();
    EXPECT_FALSE(RexxTryRunning());
    return OutputOf(dialog);
}

// Runs the action from the console's message loop once the next statement
// has started; until then it waits its turn behind the Run command.
void WhileRunning(std::function<void()> action)
{
    QMetaObject::invokeMethod(
        qApp,
        [action] {
            if (RexxTryRunning())
                action();
            else
                WhileRunning(action);
        },
        Qt::QueuedConnection);
}

std::vector<pid_t> ChildrenOfThisProcess()
{
    std::vector<pid_t> children;
    DIR* folder = opendir("/proc");
    while (dirent* entry = readdir(folder)) {
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9') continue;
        std::string stat = "/proc/" + std::string(entry->d_name) + "/stat";
        FILE* file = std::fopen(stat.c_str(), "r");
        if (file == nullptr) continue;
        char text[512] = {};
        std::fread(text, 1, sizeof text - 1, file);
        std::fclose(file);
        const char* close = std::strrchr(text, ')');
        int parent = 0;
        char state = 0;
        if (close != nullptr && std::sscanf(close + 1, " %c %d", &state, &parent) == 2 && parent == getpid())
            children.push_back(std::atoi(entry->d_name));
    }
    closedir(folder);
    return children;
}

// The children left, each with its command line, for a failure's message.
std::string ChildrenDescribed()
{
    std::string described;
    for (pid_t child : ChildrenOfThisProcess()) {
        // An ended child that nobody waited for has a name but no command line.
        std::ifstream name("/proc/" + std::to_string(child) + "/comm");
        std::ifstream commandLine("/proc/" + std::to_string(child) + "/cmdline", std::ios::binary);
        std::string command((std::istreambuf_iterator<char>(commandLine)), std::istreambuf_iterator<char>());
        std::replace(command.begin(), command.end(), '\0', ' ');
        std::string shortName;
        std::getline(name, shortName);
        described += " [" + std::to_string(child) + " " + shortName + ": " + command + "]";
    }
    return described;
}

struct FileIdentity {
    dev_t device;
    ino_t inode;
    bool operator==(const FileIdentity&) const = default;
};

FileIdentity IdentityOf(int fd)
{
    struct stat info {};
    fstat(fd, &info);
    return {info.st_dev, info.st_ino};
}

std::size_t OpenHandles()
{
    std::size_t count = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator("/proc/self/fd")) ++count;
    return count;
}

class RexxTryTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        previousDirectory = fs::current_path();
        fs::current_path(folder);
        StartProgram();
        for (const auto& entry : fs::directory_iterator(folder)) initialFiles.insert(entry.path().filename().string());
    }
    void TearDown() override
    {
        fs::current_path(previousDirectory);
        AppFixture::TearDown();
    }
    // Opens the console, lets the action work in it, then closes it.
    void InConsole(std::function<void(HWND)> action)
    {
        ModalScript script;
        script.onDialog(kRexxTryFrame).expectTitle("RexxTry").run(action).press(BTN_CLOSE);
        Command(CMD_REXXTRY);
        EXPECT_TRUE(script.finished());
    }
    // The files in the test's folder besides those the program keeps there.
    std::vector<std::string> StrayFiles() const
    {
        std::vector<std::string> stray;
        for (const auto& entry : fs::directory_iterator(folder))
            if (!initialFiles.count(entry.path().filename().string())) stray.push_back(entry.path().filename().string());
        return stray;
    }

    fs::path previousDirectory;
    std::set<std::string> initialFiles;
};

TEST_F(RexxTryTest, StatementsReachRexxVerbatimAndEachOutputReplacesTheLast)
{
    struct Case {
        const char* statement;
        const char* output;
    } cases[] = {
        {"say 1 > 0", "1\n"},
        {"say 'a|b'", "a|b\n"},
        {"say \"it's\"", "it's\n"},
        {"say 'x' > 'out.txt'; say '2>1 & 3<4 | ;'", "1\n2>1 & 3<4 | ;\n"},
        {"nop", ""},
        {"say '$HOME `ls` *' ';'", "$HOME `ls` * ;\n"},
    };
    InConsole([&](HWND dialog) {
        for (const Case& test : cases) {
            EXPECT_EQ(RunStatement(dialog, test.statement), test.output) << test.statement;
            EXPECT_EQ(WinQueryPointer(HWND_DESKTOP), WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));
        }
    });
    EXPECT_EQ(StrayFiles(), std::vector<std::string>()) << "a statement made a file";
}

// The field takes no more than the statement buffer holds, so the statement
// that runs is the one the user sees.
TEST_F(RexxTryTest, TheFieldHoldsWhatRunsAndNoMore)
{
    const std::string shown = "say '" + std::string(129, 'x') + "'";
    ASSERT_EQ(shown.size(), 135u);
    InConsole([&](HWND dialog) {
        HWND field = WinWindowFromID(dialog, REXXTRY_STATEMENT);
        WinSetFocus(HWND_DESKTOP, field);
        PmPumpMessages();
        QTest::keyClicks(QApplication::focusWidget(), QString::fromStdString(shown + "1"));
        EXPECT_EQ(TextOf(field), shown);
        EXPECT_TRUE(PmPressButton(WinWindowFromID(dialog, BTN_RUN)));
        PmPumpMessages();
        EXPECT_EQ(OutputOf(dialog), std::string(129, 'x') + "\n");
    });
}

TEST_F(RexxTryTest, LargeOutputIsShownWholeUpToTheLimitAndCutWithANoteBeyond)
{
    InConsole([](HWND dialog) {
        const std::string whole = RunStatement(dialog, "do i = 1 to 5000; say right(i, 10); end");
        EXPECT_EQ(whole.size(), 5000u * 11u);
        EXPECT_EQ(whole.substr(0, 22), "         1\n         2\n");
        EXPECT_EQ(whole.substr(whole.size() - 11), "      5000\n");

        const std::string cut = RunStatement(dialog, "do i = 1 to 40000; say right(i, 10); end");
        EXPECT_EQ(cut.substr(0, 11), "         1\n");
        ASSERT_GT(cut.size(), kRexxTryOutputLimit);
        EXPECT_LT(cut.size(), kRexxTryOutputLimit + 200);
        EXPECT_EQ(cut.substr(cut.size() - std::strlen(kCutNote)), kCutNote);
    });
}

TEST_F(RexxTryTest, AStatementThatReadsGetsTheEndOfInputAtOnce)
{
    InConsole([](HWND dialog) {
        EXPECT_EQ(RunStatement(dialog, "pull x; say 'got[' || x || ']' lines()"), "got[] 0\n");
        EXPECT_EQ(RunStatement(dialog, "say 'left[' || linein() || ']'"), "left[]\n");
    });
}

TEST_F(RexxTryTest, AnErrorShowsReginasTextAndRunsNothingElse)
{
    InConsole([](HWND dialog) {
        const std::string unmatched = RunStatement(dialog, "say (1");
        EXPECT_NE(unmatched.find("Error 36"), std::string::npos) << unmatched;
        EXPECT_NE(unmatched.find("Unmatched \"(\" in expression"), std::string::npos) << unmatched;
        // An unknown function is an error, not a program of the system.
        const std::string unknown = RunStatement(dialog, "say touch('made')");
        EXPECT_NE(unknown.find("Error 43"), std::string::npos) << unknown;
    });
    EXPECT_EQ(StrayFiles(), std::vector<std::string>());
}

// While a statement runs, the console's message loop goes on: the wait
// pointer shows, the main window stays disabled with its text untouched,
// and each way of closing the console stops the statement instead; the
// console then runs the next statement as usual.
TEST_F(RexxTryTest, AStatementThatNeverEndsIsStoppedAndTheConsoleGoesOn)
{
    WinSendMsg(hwndEdit, MLM_INSERT, MPFROMP("unsaved text"), nullptr);
    struct Way {
        const char* name;
        std::function<void(HWND)> stop;
    };
    const Way ways[] = {
        {"Esc", [](HWND) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }},
        {"Close", [](HWND dialog) { PmPressButton(WinWindowFromID(dialog, BTN_CLOSE)); }},
        {"close box", [](HWND dialog) { WinPostMsg(dialog, WM_CLOSE, nullptr, nullptr); }},
    };
    InConsole([&](HWND dialog) {
        for (const Way& way : ways) {
            HPOINTER pointer = 0;
            BOOL mainEnabled = TRUE;
            WhileRunning([&] {
                pointer = WinQueryPointer(HWND_DESKTOP);
                mainEnabled = WinIsWindowEnabled(hwndFrame);
                way.stop(dialog);
            });
            EXPECT_EQ(RunStatement(dialog, "do forever; end"), std::string(kStoppedNote)) << way.name;
            EXPECT_EQ(pointer, WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE)) << way.name;
            EXPECT_FALSE(mainEnabled) << way.name;
            EXPECT_TRUE(ChildrenOfThisProcess().empty()) << way.name << ChildrenDescribed();
            EXPECT_TRUE(WinIsWindowVisible(dialog)) << way.name;
            EXPECT_EQ(RunStatement(dialog, "say 1+1"), "2\n") << way.name;
        }
    });
    EXPECT_EQ(TextOf(hwndEdit), "unsaved text");
}

// Told to end while a statement runs, the program stops it, gives its
// standard handles back and passes the request on.
TEST_F(RexxTryTest, TheProgramMayEndWhileAStatementRuns)
{
    const FileIdentity output = IdentityOf(1);
    ModalScript script;
    script.onDialog(kRexxTryFrame).run([](HWND dialog) {
        WhileRunning([] { WinPostMsg(0, WM_QUIT, nullptr, nullptr); });
        EXPECT_EQ(RunStatement(dialog, "do forever; end"), std::string(kStoppedNote));
    });
    Command(CMD_REXXTRY);
    EXPECT_TRUE(script.finished());
    QMSG message {};
    EXPECT_TRUE(WinPeekMsg(hab, &message, 0, WM_QUIT, WM_QUIT, PM_REMOVE)) << "the request to end was lost";
    EXPECT_EQ(message.msg, WM_QUIT);
    EXPECT_TRUE(IdentityOf(1) == output);
    EXPECT_TRUE(ChildrenOfThisProcess().empty()) << ChildrenDescribed();
}

// With no handle to spare, a handle call of the run fails: before standard
// output is moved, or after. Either way message 18 shows, the program's own
// handles are back, nothing leaks, and the next statement runs.
TEST_F(RexxTryTest, AFailedStartIsReportedAndTheNextStatementRuns)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the sanitizers' check of an object's type opens a pipe, which this test leaves no handle for";
#endif
    const FileIdentity output = IdentityOf(1);
    const FileIdentity input = IdentityOf(0);
    for (int spare : {0, 3}) {
        const int lowestFree = dup(0);
        close(lowestFree);
        for (int fd = lowestFree; fd < lowestFree + spare; ++fd)
            ASSERT_EQ(fcntl(fd, F_GETFD), -1) << "handle " << fd << " is taken; the test needs it free";
        const std::size_t handles = OpenHandles();
        ModalScript script;
        script.onDialog(kRexxTryFrame).run([&](HWND dialog) {
            rlimit previous {};
            getrlimit(RLIMIT_NOFILE, &previous);
            rlimit tight = previous;
            tight.rlim_cur = static_cast<rlim_t>(lowestFree + spare);
            setrlimit(RLIMIT_NOFILE, &tight);
            const std::string before = OutputOf(dialog);
            EXPECT_EQ(RunStatement(dialog, "say 'first'"), before);
            setrlimit(RLIMIT_NOFILE, &previous);
            EXPECT_TRUE(IdentityOf(1) == output);
            EXPECT_TRUE(IdentityOf(0) == input);
            EXPECT_EQ(OpenHandles(), handles);
            EXPECT_EQ(RunStatement(dialog, "say 'again'"), "again\n");
        }).press(BTN_CLOSE);
        script.onMessageBox().expectText("Cannot start RexxTry session.").expectTitle("Quillet").answer(MBID_OK);
        Command(CMD_REXXTRY);
        EXPECT_TRUE(script.finished()) << spare << " spare handles";
    }
}

TEST_F(RexxTryTest, AnEmptyFieldRunsNothing)
{
    InConsole([](HWND dialog) {
        EXPECT_EQ(RunStatement(dialog, "say 'shown'"), "shown\n");
        EXPECT_EQ(RunStatement(dialog, ""), "shown\n");
        EXPECT_TRUE(ChildrenOfThisProcess().empty()) << ChildrenDescribed();
    });
}

// Keys typed into the statement field, as the user types them.
void Key(HWND dialog, int key)
{
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(dialog, REXXTRY_STATEMENT));
    PmPumpMessages();
    QTest::keyClick(QApplication::focusWidget(), static_cast<Qt::Key>(key));
    PmPumpMessages();
}

std::string FieldOf(HWND dialog) { return TextOf(WinWindowFromID(dialog, REXXTRY_STATEMENT)); }

// Up and Down recall the statements run before, the newest first, also those
// of an earlier opening of the console; Enter runs the one shown.
TEST_F(RexxTryTest, UpAndDownRecallEarlierStatementsAndEnterRunsTheShownOne)
{
    InConsole([](HWND dialog) {
        RunStatement(dialog, "say 'one'");
        RunStatement(dialog, "say 'two'");
    });
    InConsole([](HWND dialog) {
        RunStatement(dialog, "say 'three'");
        WinSetDlgItemText(dialog, REXXTRY_STATEMENT, "say 'typ");
        std::vector<std::string> shown;
        for (int key : {Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Up, Qt::Key_Down, Qt::Key_Down, Qt::Key_Down,
                        Qt::Key_Down}) {
            Key(dialog, key);
            shown.push_back(FieldOf(dialog));
        }
        EXPECT_EQ(shown, (std::vector<std::string>{"say 'three'", "say 'two'", "say 'one'", "say 'one'", "say 'two'",
                                                   "say 'three'", "say 'typ", "say 'typ"}));
        Key(dialog, Qt::Key_Up);
        Key(dialog, Qt::Key_Up);
        Key(dialog, Qt::Key_Return);
        EXPECT_FALSE(RexxTryRunning());
        EXPECT_EQ(OutputOf(dialog), "two\n");
        // The field still shows what ran; Up goes past it to the one before.
        Key(dialog, Qt::Key_Up);
        EXPECT_EQ(FieldOf(dialog), "say 'three'");
    });
}

struct HistoryStep {
    const char* name;
    char action;  // 'a' adds text, '^' Up, 'v' Down
    const char* text;  // added, or shown when Up is pressed
    bool moved;
    const char* recalled;
};

TEST(StatementHistoryTest, RecallsTheNewestFirstAndBringsBackWhatWasTyped)
{
    const HistoryStep steps[] = {
        {"Up with nothing run", '^', "typed", false, ""},
        {"Down while not browsing", 'v', "", false, ""},
        {"run a", 'a', "a", false, ""},
        {"run b", 'a', "b", false, ""},
        {"run b again is one entry", 'a', "b", false, ""},
        {"an empty statement is not kept", 'a', "", false, ""},
        {"Up on the text just run skips it", '^', "b", true, "a"},
        {"Up at the oldest stays", '^', "a", false, ""},
        {"Down back to the newest", 'v', "", true, "b"},
        {"Down past the newest gives back the text", 'v', "", true, "b"},
        {"Down again does nothing", 'v', "", false, ""},
        {"Up from a new text starts at the newest", '^', "new", true, "b"},
        {"Down brings the new text back", 'v', "", true, "new"},
    };
    StatementHistory history;
    for (const HistoryStep& step : steps) {
        std::string recalled;
        bool moved = false;
        if (step.action == 'a')
            history.Add(step.text);
        else if (step.action == '^')
            moved = history.Older(step.text, recalled);
        else
            moved = history.Newer(recalled);
        EXPECT_EQ(moved, step.moved) << step.name;
        if (step.moved) EXPECT_EQ(recalled, step.recalled) << step.name;
    }
    EXPECT_EQ(history.Size(), 2u);
}

TEST(StatementHistoryTest, KeepsTheLatestFifty)
{
    StatementHistory history;
    for (int i = 1; i <= 60; ++i) history.Add("say " + std::to_string(i));
    ASSERT_EQ(history.Size(), StatementHistory::kKept);
    std::string recalled;
    std::vector<std::string> seen;
    std::string shown = "";
    while (history.Older(shown, recalled)) seen.push_back(shown = recalled);
    ASSERT_EQ(seen.size(), 50u);
    EXPECT_EQ(seen.front(), "say 60");
    EXPECT_EQ(seen.back(), "say 11");
}

}  // namespace

namespace {

// A statement may start processes that leave everything that marks them as
// its own before their parent ends: a POSIX session of their own, an empty
// environment. The statement ends without them (each writes its pid into a
// file of its own once it has left); the program's end takes them along, and
// leaves no child behind.
TEST_F(RexxTryTest, NothingAStatementStartedOutlivesTheProgram)
{
    const char* const cases[] = {
        // own session, empty environment
        "'env -i setsid sh -c \"echo \\$\\$ > escaped.1; exec sleep 300\" >/dev/null & "
        "while [ ! -s escaped.1 ]; do :; done'",
        // deaf to the polite signals
        "'env -i setsid sh -c \"trap \\\"\\\" HUP TERM; echo \\$\\$ > escaped.2; exec sleep 301\" >/dev/null & "
        "while [ ! -s escaped.2 ]; do :; done'",
        // the orphan of a shell in its own session
        "'env -i setsid sh -c \"sleep 302 >/dev/null & echo \\$! > escaped.3\"'",
    };
    InConsole([&](HWND dialog) {
        for (const char* statement : cases) EXPECT_EQ(RunStatement(dialog, statement), "") << statement;
    });
    std::vector<pid_t> escaped;
    for (int index = 1; index <= 3; ++index) {
        std::ifstream file(fs::path(folder) / ("escaped." + std::to_string(index)));
        pid_t pid = 0;
        if (file >> pid) escaped.push_back(pid);
    }
    ASSERT_EQ(escaped.size(), std::size(cases));
    for (pid_t pid : escaped) EXPECT_TRUE(fs::exists("/proc/" + std::to_string(pid))) << pid << " did not outlive its statement";
    StopProgram();
    for (pid_t pid : escaped) EXPECT_FALSE(fs::exists("/proc/" + std::to_string(pid))) << pid << " outlived the program";
    EXPECT_TRUE(ChildrenOfThisProcess().empty()) << ChildrenDescribed();
}

}  // namespace
