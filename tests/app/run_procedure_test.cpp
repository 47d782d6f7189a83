// Run Procedure (F9) in the real program: the run options, what is handed to
// the session manager, real runs of procedures in a terminal and as desktop
// programs, and the question before a run that is still going is stopped.
#include "AppFixture.h"

#include "EditControl.h"
#include "FileContents.h"

#include "framework/PMApp.h"
#include "mainwin/TMyWindow.h"

#include "procedures/RunProcedure.h"
#include "resources/ids.h"
#include "state/Document.h"
#include "state/EditorState.h"

#include "pm/mle.h"
#include "pm/testhooks.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <poll.h>
#include <string>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

const char* const kStopQuestion = "Cancel current running Rexx procedure to start a new Rexx procedure?";

bool IsChecked(HWND dialog, USHORT id)
{
    return SHORT1FROMMR(WinSendDlgItemMsg(dialog, id, BM_QUERYCHECK, nullptr, nullptr)) == 1;
}

std::string FieldText(HWND dialog)
{
    char text[256] = {};
    WinQueryDlgItemText(dialog, RUN_ARGUMENTS, sizeof text, text);
    return text;
}

bool ProcessExists(pid_t pid) { return fs::exists("/proc/" + std::to_string(pid)); }

// Waits for the session started last to end, with all it started.
void WaitForRun()
{
    const PID pid = PmQuerySessionProcess(runSessionId);
    ASSERT_NE(pid, 0u) << "no run was started";
    RESULTCODES result {};
    PID ended = 0;
    ASSERT_EQ(DosWaitChild(DCWA_PROCESSTREE, DCWW_WAIT, &result, &ended, pid), NO_ERROR);
}

// Reads one line that the running procedure writes into the FIFO, or returns
// empty if the run's main process ends first.
std::string ReadFromRun(const fs::path& fifo)
{
    const PID pid = PmQuerySessionProcess(runSessionId);
    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    const int process = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
    std::string text;
    pollfd watched[2] = {{reader, POLLIN, 0}, {process, POLLIN, 0}};
    while (text.find('\n') == std::string::npos) {
        if (poll(watched, 2, -1) < 0) break;
        if (watched[0].revents & POLLIN) {
            char chunk[256];
            const ssize_t got = read(reader, chunk, sizeof chunk);
            if (got > 0) text.append(chunk, static_cast<std::size_t>(got));
        } else if (watched[1].revents != 0) {
            break;
        }
    }
    close(process);
    close(reader);
    return text;
}

bool HaveDisplay() { return std::getenv("DISPLAY") != nullptr; }

class RunProcedureTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        previousDirectory = fs::current_path();
        fs::current_path(folder);
    }
    void TearDown() override
    {
        if (runSessionId != 0) DosStopSession(STOP_SESSION_SPECIFIED, runSessionId);
        fs::current_path(previousDirectory);
        AppFixture::TearDown();
        runSessionId = 0;
        SetFileName(nullptr);
        runArguments[0] = '\0';
        exitShell = 1;
        startAsPM = 0;
    }
    // A procedure on disk, opened as the document.
    fs::path OpenProcedure(const std::string& name, const std::string& text)
    {
        const fs::path path = fs::path(folder) / name;
        fs::create_directories(path.parent_path());
        WriteFile(path.string(), text);
        StartProgram(path.string());
        return path;
    }
    // F9 with the options dialog answered by the step.
    void RunWith(std::function<void(ModalScript::Step&)> answer)
    {
        ModalScript script;
        answer(script.onDialog(DLG_RUN_OPTIONS).expectTitle("Run Procedure"));
        Command(CMD_RUN);
        EXPECT_TRUE(script.finished());
    }

    fs::path previousDirectory;
};

// A procedure that writes its argument string, its folder and a RexxUtil
// result into result.txt beside itself, as the templates load RexxUtil, then
// hands two commands to the system's shell, as procedures do.
const char* const kReporter =
    "/* report */\r\n"
    "call RxFuncAdd 'SysLoadFuncs', 'RexxUtil', 'SysLoadFuncs'\r\n"
    "call SysLoadFuncs\r\n"
    "parse arg all\r\n"
    "call SysMkDir 'made by rexxutil'\r\n"
    "call lineout 'result.txt', '['all']'\r\n"
    "call lineout 'result.txt', directory()\r\n"
    "call lineout 'result.txt'\r\n"
    "'echo a command >> result.txt'\r\n"
    "'echo' address() rc '>> result.txt'\r\n";

TEST_F(RunProcedureTest, CancelEscAndTheCloseBoxRunNothingAndForgetTheArguments)
{
    OpenProcedure("p.cmd", "say 'ran'\r\n");
    struct Way {
        const char* name;
        std::function<void(HWND)> end;
    };
    const Way ways[] = {
        {"Cancel", [](HWND dialog) { PmPressButton(WinWindowFromID(dialog, DID_CANCEL)); }},
        {"Esc", [](HWND) { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }},
        {"close box", [](HWND dialog) { WinPostMsg(dialog, WM_CLOSE, nullptr, nullptr); }},
    };
    for (const Way& way : ways) {
        exitShell = 0;
        startAsPM = 1;
        std::strcpy(runArguments, "keep me");
        bool shownAsStored = false;
        RunWith([&](ModalScript::Step& step) {
            step.run([&](HWND dialog) {
                shownAsStored = !IsChecked(dialog, RUN_EXIT_SHELL) && IsChecked(dialog, RUN_CONTINUE_SHELL)
                    && IsChecked(dialog, RUN_START_AS_PM) && FieldText(dialog) == "keep me";
                // What the user changes before cancelling is not taken.
                WinSendDlgItemMsg(dialog, RUN_EXIT_SHELL, BM_SETCHECK, MPFROMSHORT(1), nullptr);
                WinSendDlgItemMsg(dialog, RUN_START_AS_PM, BM_SETCHECK, MPFROMSHORT(0), nullptr);
                PmPumpMessages();
                way.end(dialog);
            });
        });
        EXPECT_TRUE(shownAsStored) << way.name;
        EXPECT_STREQ(runArguments, "") << way.name;
        EXPECT_EQ(exitShell, 0u) << way.name;
        EXPECT_EQ(startAsPM, 1u) << way.name;
        EXPECT_EQ(runSessionId, 0u) << way.name << ": a session was started";
    }
}

// F9 in the editor is the Run Procedure command.
TEST_F(RunProcedureTest, F9OpensTheRunOptions)
{
    OpenProcedure("p.cmd", "say 'ran'\r\n");
    WinSetFocus(HWND_DESKTOP, hwndEdit);
    PmPumpMessages();
    ModalScript script;
    script.onDialog(DLG_RUN_OPTIONS).expectTitle("Run Procedure").press(DID_CANCEL);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9);
    PmPumpMessages();
    EXPECT_TRUE(script.finished());
}

// "~CANCEL" and "~Continue shell" share their letter: Alt+C only walks the
// focus between them, pressing and selecting nothing, so what is typed next
// still lands in the dialog, and Space then acts on the control reached.
TEST_F(RunProcedureTest, AltCWalksBetweenTheTwoControlsThatShareItsLetter)
{
    OpenProcedure("p.cmd", "say 'ran'\r\n");
    std::vector<USHORT> reached;
    bool stillOpen = true;
    bool continueChecked = true;
    ModalScript script;
    script.onDialog(DLG_RUN_OPTIONS).run([&](HWND dialog) {
        WinSetFocus(HWND_DESKTOP, WinWindowFromID(dialog, RUN_ARGUMENTS));
        PmPumpMessages();
        for (int press = 0; press < 3; ++press) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
            PmPumpMessages();
            reached.push_back(WinQueryWindowUShort(WinQueryFocus(HWND_DESKTOP), QWS_ID));
        }
        stillOpen = WinIsWindowVisible(dialog);
        continueChecked = IsChecked(dialog, RUN_CONTINUE_SHELL);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
        PmPumpMessages();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        PmPumpMessages();
        EXPECT_TRUE(IsChecked(dialog, RUN_CONTINUE_SHELL)) << "Space selects the option Alt+C reached";
        WinSetFocus(HWND_DESKTOP, WinWindowFromID(dialog, RUN_ARGUMENTS));
        PmPumpMessages();
        QTest::keyClicks(QApplication::focusWidget(), "args");
        PmPumpMessages();
        EXPECT_EQ(FieldText(dialog), "args");
    }).press(DID_CANCEL);
    Command(CMD_RUN);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(reached, (std::vector<USHORT>{DID_CANCEL, RUN_CONTINUE_SHELL, DID_CANCEL}));
    EXPECT_TRUE(stillOpen) << "Alt+C pressed Cancel";
    EXPECT_FALSE(continueChecked) << "Alt+C selected Continue shell";
    EXPECT_EQ(EditText(), "say 'ran'\r\n") << "typing reached the document";
}

// "Continue shell" with "Start as PM application": both options are taken,
// and the procedure runs as a desktop program, in its own folder, with the
// arguments typed; "ERROR:" is an argument like any other.
TEST_F(RunProcedureTest, RunTakesTheOptionsAndStartsTheProcedureInItsFolder)
{
    const fs::path procedure = OpenProcedure("procs/report.cmd", kReporter);
    RunWith([](ModalScript::Step& step) {
        step.check(RUN_CONTINUE_SHELL, true).check(RUN_EXIT_SHELL, false).check(RUN_START_AS_PM, true)
            .setText(RUN_ARGUMENTS, "ERROR:").press(BTN_RUN);
    });
    EXPECT_EQ(exitShell, 0u);
    EXPECT_EQ(startAsPM, 1u);
    EXPECT_STREQ(runArguments, "ERROR:");
    WaitForRun();
    EXPECT_EQ(ReadFile((procedure.parent_path() / "result.txt").string()), "[ERROR:]\n" + procedure.parent_path().string() + "\na command\nSYSTEM 0\n");
    EXPECT_TRUE(fs::is_directory(procedure.parent_path() / "made by rexxutil"));
    EXPECT_EQ(fs::current_path(), fs::path(folder)) << "the program's own folder changed";
}

// The options outlive the program; a cancelled dialog leaves the arguments
// empty, and empty they are kept.
TEST_F(RunProcedureTest, TheOptionsOutliveTheProgram)
{
    const fs::path procedure = OpenProcedure("report.cmd", kReporter);
    RunWith([](ModalScript::Step& step) {
        step.check(RUN_CONTINUE_SHELL, true).check(RUN_EXIT_SHELL, false).check(RUN_START_AS_PM, true)
            .setText(RUN_ARGUMENTS, "kept arguments").press(BTN_RUN);
    });
    WaitForRun();
    StopProgram();
    exitShell = 1;
    startAsPM = 0;
    runArguments[0] = '\0';
    StartProgram(procedure.string());
    bool shown = false;
    RunWith([&](ModalScript::Step& step) {
        step.run([&](HWND dialog) {
            shown = IsChecked(dialog, RUN_CONTINUE_SHELL) && IsChecked(dialog, RUN_START_AS_PM)
                && FieldText(dialog) == "kept arguments";
        }).press(DID_CANCEL);
    });
    EXPECT_TRUE(shown);
    StopProgram();
    std::strcpy(runArguments, "stale");
    StartProgram(procedure.string());
    EXPECT_STREQ(runArguments, "");
    EXPECT_EQ(exitShell, 0u);
    EXPECT_EQ(startAsPM, 1u);
}

// The field takes 79 characters, all that runArguments holds: what the user
// sees is what the procedure gets.
TEST_F(RunProcedureTest, TheArgumentFieldHoldsWhatTheProcedureGets)
{
    const fs::path procedure = OpenProcedure("report.cmd", kReporter);
    startAsPM = 1;
    const std::string typed(85, 'a');
    std::string shown;
    RunWith([&](ModalScript::Step& step) {
        step.run([&](HWND dialog) {
            WinSetFocus(HWND_DESKTOP, WinWindowFromID(dialog, RUN_ARGUMENTS));
            PmPumpMessages();
            QTest::keyClicks(QApplication::focusWidget(), QString::fromStdString(typed));
            shown = FieldText(dialog);
        }).press(BTN_RUN);
    });
    EXPECT_EQ(shown, std::string(79, 'a'));
    EXPECT_EQ(std::string(runArguments), shown);
    WaitForRun();
    EXPECT_EQ(ReadFile((procedure.parent_path() / "result.txt").string()).substr(0, 82), "[" + shown + "]\n");
}

// The save question comes first: Cancel, or Yes with the save cancelled,
// stops the command; No runs what is on disk. An untitled document has no
// procedure, and its arguments are never run as a command.
TEST_F(RunProcedureTest, TheSaveQuestionComesFirstAndAnUntitledTextRunsNothing)
{
    StartProgram();
    WinSendMsg(hwndEdit, MLM_INSERT, MPFROMP("say 'never saved'"), nullptr);
    startAsPM = 1;
    std::strcpy(runArguments, "touch made-by-a-shell");
    {
        ModalScript script;
        script.onMessageBox().expectText("The file has changed, do you want to save it?").answer(MBID_CANCEL);
        Command(CMD_RUN);
        EXPECT_TRUE(script.finished());
    }
    {
        ModalScript script;
        script.onMessageBox().answer(MBID_YES);
        script.onDialog(DLG_FILE).press(DID_CANCEL);
        Command(CMD_RUN);
        EXPECT_TRUE(script.finished());
    }
    EXPECT_EQ(runSessionId, 0u);
    {
        ModalScript script;
        script.onMessageBox().answer(MBID_NO);
        script.onDialog(DLG_RUN_OPTIONS).press(BTN_RUN);
        Command(CMD_RUN);
        EXPECT_TRUE(script.finished());
    }
    WaitForRun();
    EXPECT_FALSE(fs::exists(fs::path(folder) / "made-by-a-shell"));
    EXPECT_EQ(WinQueryWindowTextLength(hwndEdit), 17);
}

// What reaches the session manager for each set of options.
TEST(RunParameters, TextAndStartRecordForEachCase)
{
    struct Case {
        const char* name;
        const char* file;
        const char* arguments;
        ULONG exit;
        ULONG pm;
        const char* parameters;
        USHORT type;
    } cases[] = {
        {"exit shell", "/home/u/a.cmd", "", 1, 0, "/C \"/home/u/a.cmd\"", SSF_TYPE_DEFAULT},
        {"continue shell", "/home/u/a.cmd", "", 0, 0, "/K \"/home/u/a.cmd\"", SSF_TYPE_DEFAULT},
        {"PM forces /C", "/home/u/a.cmd", "", 0, 1, "/C \"/home/u/a.cmd\"", SSF_TYPE_PM},
        {"arguments as typed", "/home/u/a.cmd", " a \"b\" > c | d & $HOME * \\", 1, 0,
         "/C \"/home/u/a.cmd\"  a \"b\" > c | d & $HOME * \\", SSF_TYPE_DEFAULT},
        {"ERROR: is an argument", "/home/u/a.cmd", "ERROR:", 1, 0, "/C \"/home/u/a.cmd\" ERROR:", SSF_TYPE_DEFAULT},
        {"blanks in the path", "/home/u/My Procs/hello world.cmd", "x", 1, 0,
         "/C \"/home/u/My Procs/hello world.cmd\" x", SSF_TYPE_DEFAULT},
        {"quotes in the path", "/home/u/say \"hi\".cmd", "", 1, 0, "/C \"/home/u/say \"\"hi\"\".cmd\"", SSF_TYPE_DEFAULT},
        {"untitled", "", "rm -rf x", 0, 0, "/K ", SSF_TYPE_DEFAULT},
        {"untitled as PM", "", "", 1, 1, "/C ", SSF_TYPE_PM},
    };
    const std::string savedFile = fileName;
    for (const Case& test : cases) {
        SetFileName(test.file);
        std::strcpy(runArguments, test.arguments);
        exitShell = test.exit;
        startAsPM = test.pm;
        char parameters[kRunParameterSize];
        EXPECT_TRUE(BuildRunParameters(parameters, sizeof parameters)) << test.name;
        EXPECT_STREQ(parameters, test.parameters) << test.name;
        startData = STARTDATA {};
        PrepareRunStart(parameters);
        EXPECT_STREQ(startData.PgmName, "cmd.exe") << test.name;
        EXPECT_STREQ(startData.PgmTitle, test.file) << test.name;
        EXPECT_EQ(reinterpret_cast<const char*>(startData.PgmInputs), parameters) << test.name;
        EXPECT_EQ(startData.SessionType, test.type) << test.name;
        EXPECT_EQ(startData.PgmControl, SSF_CONTROL_MAXIMIZE) << test.name;
        EXPECT_EQ(startData.FgBg, SSF_FGBG_FORE) << test.name;
        EXPECT_EQ(startData.Related, SSF_RELATED_CHILD) << test.name;
        EXPECT_EQ(startData.InheritOpt, SSF_INHERTOPT_PARENT) << test.name;
        EXPECT_EQ(startData.TraceOpt, SSF_TRACEOPT_NONE) << test.name;
    }
    // The longest path there is, every character a quote, with the longest
    // arguments: it fits.
    SetFileName(std::string(255, '"').c_str());
    std::memset(runArguments, 'a', 79);
    runArguments[79] = '\0';
    char parameters[kRunParameterSize];
    EXPECT_TRUE(BuildRunParameters(parameters, sizeof parameters));
    EXPECT_EQ(std::strlen(parameters), kRunParameterSize - 1);
    SetFileName(savedFile.c_str());
    runArguments[0] = '\0';
    exitShell = 1;
    startAsPM = 0;
    startData = STARTDATA {};
}

// Real runs: in a terminal window ("Exit shell" closes it when the procedure
// ends) and as a desktop program; the path holds blanks and quotes, the
// arguments every character a shell would act on.
TEST_F(RunProcedureTest, ProceduresRunForRealWithTheirArgumentsUntouched)
{
    struct Case {
        const char* file;
        ULONG pm;
    } cases[] = {
        {"My Procs/hello world.cmd", 0},
        {"it's \"quoted\"/run me.cmd", 0},
        {"My Procs/as program.cmd", 1},
    };
    const std::string arguments = "'a' \"b\" > out | wc & c; $HOME * \\d";
    StartProgram();
    bool skipped = false;
    for (const Case& test : cases) {
        if (!test.pm && !HaveDisplay()) {
            skipped = true;
            continue;
        }
        const fs::path procedure = fs::path(folder) / test.file;
        fs::create_directories(procedure.parent_path());
        WriteFile(procedure.string(), kReporter);
        fs::remove(procedure.parent_path() / "result.txt");
        SetFileName(procedure.c_str());
        startAsPM = test.pm;
        RunWith([&](ModalScript::Step& step) { step.check(RUN_EXIT_SHELL, true).setText(RUN_ARGUMENTS, arguments).press(BTN_RUN); });
        WaitForRun();
        EXPECT_EQ(ReadFile((procedure.parent_path() / "result.txt").string()),
                  "[" + arguments + "]\n" + procedure.parent_path().string() + "\na command\nSYSTEM 0\n") << test.file;
        EXPECT_FALSE(fs::exists(procedure.parent_path() / "out")) << test.file << ": a shell redirected";
    }
    if (skipped) GTEST_SKIP() << "no X display: run under xvfb-run -a to test runs in a terminal window";
}

// A file or folder name is only a name: "$(...)", backquotes, ';', quotes and
// newlines in it run nothing, for a REXX procedure and for any other program
// alike, as a desktop program and in a terminal window. Only the file runs,
// and it gets the argument typed.
TEST_F(RunProcedureTest, NothingInAFileOrFolderNameRuns)
{
    const char* const hostile[] = {"$(touch pwned)", "`touch pwned`", "a;touch pwned;b", "it's \"q\" & x",
                                   "new\ntouch pwned\n"};
    const char* const kScript = "#!/bin/sh\nprintf '%s|%s\\n' \"$#\" \"$1\" > result.txt\n";
    struct Case {
        std::string folderName;
        std::string fileName;
        ULONG pm;
    };
    std::vector<Case> cases;
    for (const char* name : hostile) {
        for (const char* ending : {".cmd", ".sh"}) {
            cases.push_back({name, std::string("p") + ending, 1});
            cases.push_back({"plain", name + std::string(ending), 1});
        }
    }
    if (HaveDisplay()) {
        cases.push_back({"$(touch pwned);`touch pwned`", "x\n$(touch pwned).sh", 0});
        cases.push_back({"a\"b';touch pwned", "`touch pwned`.cmd", 0});
    }
    StartProgram();
    for (const Case& test : cases) {
        const std::string name = test.folderName + "/" + test.fileName + (test.pm ? " as program" : " in a terminal");
        const fs::path procedure = fs::path(folder) / "runs" / test.folderName / test.fileName;
        fs::create_directories(procedure.parent_path());
        const bool rexx = procedure.extension() == ".cmd";
        WriteFile(procedure.string(), rexx ? "parse arg all\r\ncall lineout 'result.txt', '1|'all\r\n" : kScript);
        fs::permissions(procedure, fs::perms::owner_all);
        fs::remove(procedure.parent_path() / "result.txt");
        SetFileName(procedure.c_str());
        startAsPM = test.pm;
        RunWith([](ModalScript::Step& step) { step.check(RUN_EXIT_SHELL, true).setText(RUN_ARGUMENTS, "x").press(BTN_RUN); });
        WaitForRun();
        EXPECT_EQ(ReadFile((procedure.parent_path() / "result.txt").string()), "1|x\n") << name;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
            EXPECT_NE(entry.path().filename(), "pwned") << name << ": a name ran as a command in " << entry.path().parent_path();
        fs::remove_all(fs::path(folder) / "runs");
    }
    if (!HaveDisplay()) GTEST_SKIP() << "no X display: run under xvfb-run -a to test runs in a terminal window";
}

// F9 while the last run still goes asks first: Cancel leaves it running and
// starts nothing; OK stops it with what it started, and the new run starts.
// The run still going at exit is stopped with what it started. In a terminal
// window and as a desktop program alike.
TEST_F(RunProcedureTest, AStillRunningProcedureIsStoppedOnlyWhenTheUserSaysSo)
{
    const fs::path fifo = fs::path(folder) / "ready";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const fs::path procedure = fs::path(folder) / "held.cmd";
    WriteFile(procedure.string(),
              "parse arg run\r\n"
              "address system 'sleep 300 & echo $! >> pids.'run\r\n"
              "address system 'sh -c \"trap \\\"\\\" HUP TERM; exec sleep 301\" & echo $! >> pids.'run\r\n"
              "address system 'echo ready >> " + fifo.string() + "'\r\n"
              "address system 'sleep 302'\r\n");
    auto pidsOf = [&](const std::string& run) {
        std::vector<pid_t> pids;
        std::ifstream list(fs::path(folder) / ("pids." + run));
        for (pid_t pid; list >> pid;) pids.push_back(pid);
        return pids;
    };
    auto runWithQuestion = [&](const std::string& run, ULONG answer) {
        ModalScript script;
        script.onDialog(DLG_RUN_OPTIONS).setText(RUN_ARGUMENTS, run).press(BTN_RUN);
        script.onMessageBox().expectText(kStopQuestion).expectTitle("").expectStyle(MB_OKCANCEL | MB_ERROR | MB_MOVEABLE).answer(answer);
        Command(CMD_RUN);
        EXPECT_TRUE(script.finished());
    };
    bool skipped = false;
    for (ULONG pm : {0u, 1u}) {
        if (!pm && !HaveDisplay()) {
            skipped = true;
            continue;
        }
        const std::string kind = pm ? "program" : "terminal";
        SCOPED_TRACE(kind);
        StartProgram(procedure.string());
        startAsPM = pm;
        RunWith([&](ModalScript::Step& step) { step.setText(RUN_ARGUMENTS, kind + "1").press(BTN_RUN); });
        ASSERT_EQ(ReadFromRun(fifo), "ready\n");
        const ULONG first = runSessionId;
        const std::vector<pid_t> firstPids = pidsOf(kind + "1");
        ASSERT_EQ(firstPids.size(), 2u);

        runWithQuestion(kind + "2", MBID_CANCEL);
        EXPECT_EQ(runSessionId, first);
        STATUSDATA status {6, SET_SESSION_UNCHANGED, SET_SESSION_UNCHANGED};
        EXPECT_EQ(DosSetSession(first, &status), NO_ERROR);
        for (pid_t pid : firstPids) EXPECT_TRUE(ProcessExists(pid));

        runWithQuestion(kind + "3", MBID_OK);
        EXPECT_NE(DosSetSession(first, &status), NO_ERROR);
        for (pid_t pid : firstPids) EXPECT_FALSE(ProcessExists(pid)) << pid << " outlived the stop";
        ASSERT_NE(runSessionId, first);
        ASSERT_EQ(ReadFromRun(fifo), "ready\n");
        const std::vector<pid_t> thirdPids = pidsOf(kind + "3");
        ASSERT_EQ(thirdPids.size(), 2u);

        StopProgram();
        for (pid_t pid : thirdPids) EXPECT_FALSE(ProcessExists(pid)) << pid << " outlived the program";
    }
    if (skipped) GTEST_SKIP() << "no X display: run under xvfb-run -a to test runs in a terminal window";
}

// The program is ended from outside while it asks whether to stop the run
// still going: the question left open is no answer, so the run goes on until
// the program's end takes it, and no new run starts.
TEST_F(RunProcedureTest, AStopQuestionOpenWhenTheProgramIsEndedStopsAndStartsNothing)
{
    const fs::path fifo = fs::path(folder) / "ready";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const fs::path procedure = fs::path(folder) / "held.cmd";
    WriteFile(procedure.string(),
              "parse arg run\r\n"
              "address system 'sleep 300 & echo $! >> pids.'run\r\n"
              "address system 'echo ready >> " + fifo.string() + "'\r\n"
              "address system 'sleep 302'\r\n");
    StartProgram(procedure.string());
    startAsPM = 1;
    RunWith([](ModalScript::Step& step) { step.setText(RUN_ARGUMENTS, "first").press(BTN_RUN); });
    ASSERT_EQ(ReadFromRun(fifo), "ready\n");
    const ULONG first = runSessionId;
    std::ifstream list(fs::path(folder) / "pids.first");
    pid_t sleeper = 0;
    ASSERT_TRUE(list >> sleeper);

    ModalScript script;
    script.onDialog(DLG_RUN_OPTIONS).setText(RUN_ARGUMENTS, "second").press(BTN_RUN);
    script.onMessageBox().expectText(kStopQuestion).run([](HWND) { raise(SIGTERM); });
    Command(CMD_RUN);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(runSessionId, first);
    STATUSDATA status {6, SET_SESSION_UNCHANGED, SET_SESSION_UNCHANGED};
    EXPECT_EQ(DosSetSession(first, &status), NO_ERROR) << "the run was stopped";
    EXPECT_TRUE(ProcessExists(sleeper));
    EXPECT_FALSE(fs::exists(fs::path(folder) / "pids.second")) << "a new run started";
    StopProgram();
    EXPECT_FALSE(ProcessExists(sleeper)) << "the run outlived the program";
}

// A session that cannot start (no terminal program to be found) is reported.
TEST_F(RunProcedureTest, ARunThatCannotStartIsReported)
{
    OpenProcedure("p.cmd", "say 'never'\r\n");
    const std::string path = std::getenv("PATH");
    const fs::path empty = fs::path(folder) / "empty";
    fs::create_directories(empty);
    setenv("PATH", empty.c_str(), 1);
    ModalScript script;
    script.onDialog(DLG_RUN_OPTIONS).check(RUN_START_AS_PM, false).press(BTN_RUN);
    script.onMessageBox().expectText("Failed to load debug session.").expectTitle("Quillet").answer(MBID_OK);
    Command(CMD_RUN);
    setenv("PATH", path.c_str(), 1);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(runSessionId, 0u);
}

TEST_F(RunProcedureTest, HelpButtonsShowTheirPanels)
{
    fs::copy_file(fs::read_symlink("/proc/self/exe").parent_path() / "QUILLET.HLP", fs::path(folder) / "QUILLET.HLP");
    StartProgram();
    ASSERT_EQ(helpAvailable, 1u);
    struct Case {
        USHORT command;
        ULONG dialog;
        USHORT close;
        int panel;
    } cases[] = {
        {CMD_RUN, DLG_RUN_OPTIONS, DID_CANCEL, HELP_RUN},
        {CMD_REXXTRY, DLG_REXXTRY, BTN_CLOSE, HELP_REXXTRY_DIALOG},
    };
    for (const Case& test : cases) {
        EXPECT_EQ(HelpPanelOfDialog(test.command, test.dialog, test.close), test.panel);
    }
}

}  // namespace
