// Compile, Build, the errors of a run and Go to Line in the real program:
// real Regina checks and runs, real files in a temporary folder, the dialogs
// answered as a user would.
#include "AppFixture.h"

#include "EditControl.h"
#include "FileContents.h"

#include "editing/GoToLine.h"
#include "procedures/CompileCommands.h"
#include "procedures/RexxErrors.h"
#include "resources/ids.h"
#include "state/Document.h"
#include "state/EditorState.h"

#include "pm/dosprivate.h"
#include "pm/mle.h"
#include "pm/session.h"
#include "pm/testhooks.h"

#include <QApplication>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

bool HaveDisplay() { return std::getenv("DISPLAY") != nullptr; }

// What dialog 1800 showed.
struct Shown {
    std::string title;
    std::string summary;
    std::string list;
};

std::string ItemText(HWND dialog, USHORT id) { return WindowText(WinWindowFromID(dialog, id)); }

LONG LineOf(IPT point)
{
    return static_cast<LONG>(LONGFROMMR(WinSendMsg(hwndEdit, MLM_LINEFROMCHAR, MPFROMLONG(static_cast<ULONG>(point)), nullptr)));
}

IPT StartOfLine(LONG line)
{
    return static_cast<IPT>(LONGFROMMR(WinSendMsg(hwndEdit, MLM_CHARFROMLINE, MPFROMLONG(static_cast<ULONG>(line)), nullptr)));
}

// Output and exit status of a shell command.
std::pair<std::string, int> RunShell(const std::string& command)
{
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return {"", -1};
    char chunk[512];
    while (std::fgets(chunk, sizeof chunk, pipe) != nullptr) output += chunk;
    return {output, pclose(pipe)};
}

std::string Quoted(const std::string& path) { return "'" + path + "'"; }

class CompileTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // Private folders go into the test's own temporary folder, where the
        // test can see that they are gone again.
        for (const char* name : {"TMPDIR", "XDG_RUNTIME_DIR"}) {
            const char* value = std::getenv(name);
            saved.push_back(value ? std::optional<std::string>(value) : std::nullopt);
        }
        temporary = folder + "/runtime";
        fs::create_directories(temporary);
        fs::permissions(temporary, fs::perms::owner_all);
        setenv("XDG_RUNTIME_DIR", temporary.c_str(), 1);
        setenv("TMPDIR", temporary.c_str(), 1);
    }
    void TearDown() override
    {
        if (runSessionId != 0) DosStopSession(STOP_SESSION_SPECIFIED, runSessionId);
        AppFixture::TearDown();
        const char* names[] = {"TMPDIR", "XDG_RUNTIME_DIR"};
        for (std::size_t i = 0; i < saved.size(); ++i) {
            if (saved[i]) setenv(names[i], saved[i]->c_str(), 1);
            else unsetenv(names[i]);
        }
        runSessionId = 0;
        exitShell = 1;
        startAsPM = 0;
        runArguments[0] = '\0';
    }

    std::string Procedure(const std::string& name, const std::string& text)
    {
        const std::string path = folder + "/" + name;
        WriteFile(path, text);
        return path;
    }
    // Replaces the editor's text as typing would, unsaved.
    void Type(const std::string& text)
    {
        SelectText(0, TextLength());
        WinSendMsg(hwndEdit, MLM_INSERT, MPFROMP(text.c_str()), nullptr);
    }
    bool PrivateFoldersLeft() const
    {
        for (const auto& entry : fs::directory_iterator(temporary))
            if (entry.path().filename().string().rfind("quillet-", 0) == 0) return true;
        return false;
    }
    // Runs a command that opens dialog 1800, reads it and ends it with Ok.
    Shown CommandShowing(USHORT command, std::function<void(HWND)> beforeOk = {})
    {
        Shown shown;
        ModalScript script;
        script.onDialog(DLG_COMPILE).run([&](HWND dialog) {
            shown = {WindowText(dialog), ItemText(dialog, COMPILE_SUMMARY), ItemText(dialog, COMPILE_ERRORS)};
            if (beforeOk) beforeOk(dialog);
        }).press(DID_OK);
        Command(command);
        EXPECT_TRUE(script.finished()) << "dialog 1800 did not open";
        return shown;
    }

    std::vector<std::optional<std::string>> saved;
    std::string temporary;
};

// Compile checks the text in the editor, saved or not, and only that: the
// file on disk is not read, nothing runs, the text stays as changed as it
// was, and the private copy is gone afterwards.
TEST_F(CompileTest, CompileChecksTheEditorsTextAsItIsNow)
{
    const std::string good = "/* sum */\r\nsay 1 + 2\r\n";
    const std::string bad = "/* sum */\r\nsay 'checked'\r\nx = 3 +\r\n";
    struct Case {
        const char* name;
        const char* file;      // nullptr: untitled
        std::string onDisk;
        std::optional<std::string> typed;
        const char* summary;
        const char* list;
    } cases[] = {
        {"saved and correct", "sum.cmd", good, std::nullopt, "No errors in SUM.CMD.", ""},
        {"changed, with an error", "sum.cmd", good, bad, "1 error in SUM.CMD.", "Line 3: Error 64.1: Syntax error"},
        {"changed, the error mended", "sum.cmd", bad, good, "No errors in SUM.CMD.", ""},
        {"untitled", nullptr, "", bad, "1 error in <untitled>.", "Line 3: Error 64.1: Syntax error"},
        {"bytes that are not UTF-8", "latin.cmd", "say 'caf\xe9'\r\n/* \xff\xfe */\r\nsay (\r\n", std::nullopt,
         "1 error in LATIN.CMD.", "Line 3: Error 36: Unmatched \"(\" in expression"},
        {"an unmatched quote", "q.cmd", "say 1\r\nsay \"open\r\n", std::nullopt, "1 error in Q.CMD.",
         "Line 2: Error 6.3: Unmatched double quote (\")"},
        {"empty", nullptr, "", std::string(), "No errors in <untitled>.", ""},
        {"comments only", "c.cmd", "/* nothing */\r\n\r\n", std::nullopt, "No errors in C.CMD.", ""},
    };
    for (const Case& test : cases) {
        const std::string path = test.file ? Procedure(test.file, test.onDisk) : "";
        // A procedure that ran would leave this file.
        const std::string ranMark = folder + "/ran.txt";
        SetFileName("");
        StartProgram(path);
        if (test.typed) Type(test.typed->empty() ? "" : *test.typed + "call lineout '" + ranMark + "', 'ran'\r\n");
        const LONG changedBefore = LONGFROMMR(WinSendMsg(hwndEdit, MLM_QUERYCHANGED, nullptr, nullptr));
        const Shown shown = CommandShowing(CMD_COMPILE);
        EXPECT_EQ(shown.title, "Compile") << test.name;
        EXPECT_EQ(shown.summary, test.summary) << test.name;
        EXPECT_EQ(shown.list, test.list) << test.name;
        EXPECT_EQ(LONGFROMMR(WinSendMsg(hwndEdit, MLM_QUERYCHANGED, nullptr, nullptr)), changedBefore) << test.name;
        if (test.file) {
            EXPECT_EQ(ReadFile(path), test.onDisk) << test.name;
        }
        EXPECT_FALSE(fs::exists(ranMark)) << test.name << ": the text ran";
        EXPECT_FALSE(PrivateFoldersLeft()) << test.name;
        WinSendMsg(hwndEdit, MLM_SETCHANGED, MPFROMSHORT(FALSE), nullptr);
        StopProgram();
    }
}

// Ok with the caret of the list on an error selects that line in the editor,
// the caret at its start; on a line that names no line of the text, Ok only
// closes the dialog.
TEST_F(CompileTest, OkOnAnErrorLeadsToItsLine)
{
    StartProgram(Procedure("bad.cmd", "say 1\r\nsay 2\r\nsay (\r\nsay 4\r\n"));
    SelectText(0, 0);
    CommandShowing(CMD_COMPILE);
    EXPECT_EQ(CursorPoint(), StartOfLine(2));
    EXPECT_EQ(LineOf(AnchorPoint()), 2);
    EXPECT_EQ(SelectedText(), "say (");

    // The list starts on its first line; moved off it, Ok moves nothing.
    SelectText(0, 0);
    CommandShowing(CMD_COMPILE, [](HWND dialog) {
        const HWND list = WinWindowFromID(dialog, COMPILE_ERRORS);
        WinSetWindowText(list, "Line 3: Error 36: Unmatched \"(\" in expression\nnot an error");
        const IPT second = static_cast<IPT>(LONGFROMMR(WinSendMsg(list, MLM_CHARFROMLINE, MPFROMLONG(1), nullptr)));
        WinSendMsg(list, MLM_SETSEL, MPFROMLONG(static_cast<ULONG>(second)), MPFROMLONG(static_cast<ULONG>(second)));
    });
    EXPECT_EQ(CursorPoint(), 0);
    EXPECT_EQ(AnchorPoint(), 0);
}

// Build writes the image beside the procedure; regina -e runs it with the
// same output and exit code as the procedure itself. The source is never
// touched; a faulty procedure builds nothing.
TEST_F(CompileTest, BuildWritesAnImageThatRunsAsTheProcedureDoes)
{
    const std::string text = "/* sum */\r\nparse arg a b .\r\nsay 'sum:' a + b\r\nsay 'arg:' arg(1)\r\nexit 3\r\n";
    const std::string path = Procedure("sum.cmd", text);
    StartProgram(path);
    const Shown shown = CommandShowing(CMD_BUILD);
    const std::string image = folder + "/sum.rxi";
    EXPECT_EQ(shown.title, "Build");
    EXPECT_EQ(shown.summary, "No errors in SUM.CMD.");
    EXPECT_EQ(shown.list, "Image: " + image + "\nRun it with:\n    regina -e " + image + " arguments");
    ASSERT_TRUE(fs::exists(image));
    EXPECT_EQ(ReadFile(path), text);
    const auto fromImage = RunShell("regina -e " + Quoted(image) + " 2 5 ' \"x\"  y' 2>&1");
    EXPECT_EQ(fromImage, RunShell("regina " + Quoted(path) + " 2 5 ' \"x\"  y' 2>&1"));
    EXPECT_EQ(fromImage.first, "sum: 7\narg: 2 5  \"x\"  y\n");
    EXPECT_EQ(WEXITSTATUS(fromImage.second), 3);
    EXPECT_FALSE(PrivateFoldersLeft());
    StopProgram();

    // The command shown runs the image as it stands, whatever the name.
    fs::create_directories(folder + "/my procs");
    const std::string odd = Procedure("my procs/it's.cmd", text);
    StartProgram(odd);
    const Shown oddShown = CommandShowing(CMD_BUILD);
    const std::string prefix = "    regina -e ";
    const std::size_t at = oddShown.list.find(prefix);
    ASSERT_NE(at, std::string::npos) << oddShown.list;
    std::string shownCommand = oddShown.list.substr(at + 4);
    shownCommand.replace(shownCommand.rfind(" arguments"), std::string::npos, " 4 6");
    EXPECT_EQ(RunShell(shownCommand).first, "sum: 10\narg: 4 6\n") << shownCommand;
    StopProgram();

    const std::string faulty = "say 'start'\r\ndo i = 1 to 3\r\nsay i\r\n";
    const std::string faultyPath = Procedure("loop.cmd", faulty);
    StartProgram(faultyPath);
    const Shown errors = CommandShowing(CMD_BUILD);
    EXPECT_EQ(errors.title, "Build");
    EXPECT_EQ(errors.summary, "1 error in LOOP.CMD.");
    EXPECT_EQ(errors.list, "Line 3: Error 14: Incomplete DO/SELECT/IF");
    EXPECT_FALSE(fs::exists(folder + "/loop.rxi"));
    EXPECT_EQ(ReadFile(faultyPath), faulty);
}

// A changed text is offered for saving first, as Run does: Cancel builds
// nothing, Yes builds what was saved. An image that exists is replaced only
// after the question, and never when it is the procedure itself.
TEST_F(CompileTest, BuildAsksBeforeItSavesOrReplaces)
{
    const std::string path = Procedure("p.cmd", "say 'old'\r\n");
    const std::string image = folder + "/p.rxi";
    StartProgram(path);
    Type("say 'new'\r\n");
    {
        ModalScript script;
        script.onMessageBox().expectText("The file has changed, do you want to save it?").answer(MBID_CANCEL);
        Command(CMD_BUILD);
        EXPECT_TRUE(script.finished());
        EXPECT_FALSE(fs::exists(image));
    }
    {
        ModalScript script;
        script.onMessageBox().answer(MBID_YES);
        script.onDialog(DLG_COMPILE).press(DID_OK);
        Command(CMD_BUILD);
        EXPECT_TRUE(script.finished());
        EXPECT_EQ(ReadFile(path), "say 'new'\r\n");
        EXPECT_EQ(RunShell("regina -e " + Quoted(image)).first, "new\n");
    }
    WriteFile(image, "kept");
    for (ULONG answer : {MBID_NO, MBID_CANCEL}) {
        ModalScript script;
        script.onMessageBox().expectText("The file exist. Do you want to overwrite it?").answer(answer);
        Command(CMD_BUILD);
        EXPECT_TRUE(script.finished());
        EXPECT_EQ(ReadFile(image), "kept");
    }
    {
        ModalScript script;
        script.onMessageBox().answer(MBID_YES);
        script.onDialog(DLG_COMPILE).press(DID_OK);
        Command(CMD_BUILD);
        EXPECT_TRUE(script.finished());
        EXPECT_EQ(RunShell("regina -e " + Quoted(image)).first, "new\n");
    }
    // The image's name reaching the procedure itself.
    fs::remove(image);
    fs::create_symlink(path, image);
    {
        ModalScript script;
        script.onMessageBox().expectText("The image would take the place of the procedure itself. Nothing was written.")
            .answer(MBID_OK);
        Command(CMD_BUILD);
        EXPECT_TRUE(script.finished());
        EXPECT_EQ(ReadFile(path), "say 'new'\r\n");
    }
}

TEST(ImageName, BesideTheProcedureAndNeverItsOwnName)
{
    const struct {
        const char* path;
        const char* image;
    } cases[] = {
        {"/a/sum.cmd", "/a/sum.rxi"},
        {"/a/SUM.CMD", "/a/SUM.rxi"},
        {"/a/tool", "/a/tool.rxi"},
        {"/a.b/tool", "/a.b/tool.rxi"},
        {"/a/.hidden", "/a/.hidden.rxi"},
        {"/a/x.rxi", "/a/x.rxi.rxi"},
    };
    for (const auto& test : cases) EXPECT_EQ(ImageNameFor(test.path), test.image) << test.path;
}

// Regina's reports as it writes them, in its own words or in another
// language, about the file checked or another one.
TEST(RexxErrorReports, AreReadByTheirLayout)
{
    const std::string path = "/p/a \"q\", line 9: x.cmd";
    const struct {
        const char* name;
        std::string output;
        std::vector<RexxError> errors;
    } cases[] = {
        {"run-time error after its traceback",
         "     2 +++ say 1 + \"a\"\nError 41 running \"" + path + "\", line 2: Bad arithmetic conversion\n",
         {{"", 2, "41", "Bad arithmetic conversion"}}},
        {"parse error named by its second line",
         "Error 64 running \"" + path + "\": [Syntax error while parsing]\nError 64.1: [Syntax error at line 3]\n",
         {{"", 3, "64.1", "Syntax error"}}},
        {"another language",
         "Fehler 6 w\xe4hrend des Ausf\xfchrens von \"" + path + "\", Zeile 1: Fehlendes Ende\nFehler 6.3: Fehlendes zweites Anf\xfchrungszeichen (\")\n",
         {{"", 1, "6.3", "Fehlendes zweites Anf\xfchrungszeichen (\")"}}},
        {"another file", "Error 41 running \"/p/ext.cmd\", line 5: Bad arithmetic conversion\n",
         {{"/p/ext.cmd", 5, "41", "Bad arithmetic conversion"}}},
        {"nothing but output", "hello\n   +++ RC=41 +++\n", {}},
    };
    for (const auto& test : cases) {
        const std::vector<RexxError> errors = ParseRexxErrors(test.output, path);
        ASSERT_EQ(errors.size(), test.errors.size()) << test.name;
        for (std::size_t i = 0; i < errors.size(); ++i) {
            EXPECT_EQ(errors[i].file, test.errors[i].file) << test.name;
            EXPECT_EQ(errors[i].line, test.errors[i].line) << test.name;
            EXPECT_EQ(errors[i].code, test.errors[i].code) << test.name;
            EXPECT_EQ(errors[i].text, test.errors[i].text) << test.name;
        }
    }
}

// A run that fails at line 3 reports it once the procedure has ended: in the
// dialog titled "Run", whose Ok selects the line. As a desktop program, and
// in a terminal with "Exit shell" (the window has closed by then) and with
// "Continue shell" (the window stays at the prompt).
TEST_F(CompileTest, ARunThatFailsLeadsToItsLine)
{
    struct Case {
        const char* name;
        ULONG pm;
        ULONG exit;
    } cases[] = {
        {"desktop program", 1, 1},
        {"Exit shell", 0, 1},
        {"Continue shell", 0, 0},
    };
    const std::string path = Procedure("fails.cmd", "/* fails */\r\nsay 'before'\r\nsay 1 + 'a'\r\nsay 'after'\r\n");
    StartProgram(path);
    bool skipped = false;
    for (const Case& test : cases) {
        if (!test.pm && !HaveDisplay()) {
            skipped = true;
            continue;
        }
        startAsPM = test.pm;
        exitShell = test.exit;
        SelectText(0, 0);
        Shown shown;
        ModalScript script;
        script.onDialog(DLG_RUN_OPTIONS).press(BTN_RUN);
        script.onDialog(DLG_COMPILE).run([&](HWND dialog) {
            shown = {WindowText(dialog), ItemText(dialog, COMPILE_SUMMARY), ItemText(dialog, COMPILE_ERRORS)};
        }).press(DID_OK);
        Command(CMD_RUN);
        // The report comes when the procedure ends; the loop waits for it
        // in the message queue, with a bound for a report that never comes.
        bool late = false;
        QTimer::singleShot(60000, [&] {
            late = true;
            WinPostMsg(Client(), WM_NULL, nullptr, nullptr);
        });
        QMSG message {};
        while (!script.finished() && !late && WinGetMsg(hab, &message, 0, 0, 0)) WinDispatchMsg(hab, &message);
        ASSERT_TRUE(script.finished()) << test.name << ": no report";
        EXPECT_EQ(shown.title, "Run") << test.name;
        EXPECT_EQ(shown.summary, "FAILS.CMD ended with an error.") << test.name;
        EXPECT_EQ(shown.list, "Line 3: Error 41: Bad arithmetic conversion") << test.name;
        EXPECT_EQ(CursorPoint(), StartOfLine(2)) << test.name;
        EXPECT_EQ(SelectedText(), "say 1 + 'a'") << test.name;
        DosStopSession(STOP_SESSION_SPECIFIED, runSessionId);
    }
    if (skipped) GTEST_SKIP() << "no X display: run under xvfb-run -a to test runs in a terminal window";
}

// A run that ends normally shows nothing; its channel is there while it
// runs and gone once its end arrived.
TEST_F(CompileTest, ARunThatSucceedsReportsNothing)
{
    const std::string gate = folder + "/gate";
    ASSERT_EQ(mkfifo(gate.c_str(), 0600), 0);
    StartProgram(Procedure("fine.cmd", "call linein '" + gate + "'\r\nsay 'fine'\r\nexit 7\r\n"));
    startAsPM = 1;
    ModalScript script;
    script.onDialog(DLG_RUN_OPTIONS).press(BTN_RUN);
    Command(CMD_RUN);
    ASSERT_TRUE(script.finished());
    EXPECT_TRUE(PrivateFoldersLeft()) << "no channel was made for the run";
    // The procedure waits at the gate until the test lets it end.
    const int opened = open(gate.c_str(), O_WRONLY);
    ASSERT_GE(opened, 0);
    ASSERT_EQ(write(opened, "go\n", 3), 3);
    close(opened);
    RESULTCODES result {};
    PID ended = 0;
    ASSERT_EQ(DosWaitChild(DCWA_PROCESSTREE, DCWW_WAIT, &result, &ended, PmQuerySessionProcess(runSessionId)), NO_ERROR);
    EXPECT_EQ(result.codeResult, 7u);
    PmPumpMessages();
    EXPECT_FALSE(PrivateFoldersLeft()) << "the end of the run did not arrive";
}

// An error that arrives while another dialog is open waits until that
// dialog has gone, so it never comes between a question and its answer.
TEST_F(CompileTest, AReportWaitsForTheOpenDialog)
{
    const std::string gate = folder + "/gate";
    ASSERT_EQ(mkfifo(gate.c_str(), 0600), 0);
    StartProgram(Procedure("late.cmd", "call linein '" + gate + "'\r\nsay 1 + 'a'\r\n"));
    startAsPM = 1;
    {
        ModalScript script;
        script.onDialog(DLG_RUN_OPTIONS).press(BTN_RUN);
        Command(CMD_RUN);
        ASSERT_TRUE(script.finished());
    }
    bool runShown = false;
    bool shownTooEarly = false;
    ModalScript script;
    script.onDialog(DLG_GOTO_LINE).run([&](HWND) {
        const int opened = open(gate.c_str(), O_WRONLY);
        ASSERT_GE(opened, 0);
        ASSERT_EQ(write(opened, "go\n", 3), 3);
        close(opened);
        DosWaitChild(DCWA_PROCESSTREE, DCWW_WAIT, nullptr, nullptr, PmQuerySessionProcess(runSessionId));
        PmPumpMessages();
        shownTooEarly = runShown;
    }).press(DID_CANCEL);
    script.onDialog(DLG_COMPILE).expectTitle("Run").run([&](HWND dialog) {
        runShown = true;
        EXPECT_EQ(ItemText(dialog, COMPILE_ERRORS), "Line 2: Error 41: Bad arithmetic conversion");
    }).press(DID_OK);
    Command(CMD_GOTO_LINE);
    EXPECT_TRUE(script.finished());
    EXPECT_TRUE(runShown);
    EXPECT_FALSE(shownTooEarly);
    EXPECT_EQ(SelectedText(), "say 1 + 'a'");
}

// The command processor reports only the procedure of the session's own
// command: not what runs later at its prompt, and the procedure cannot see
// the channel's name.
TEST_F(CompileTest, OnlyTheSessionsOwnProcedureReports)
{
    StartProgram();
    const std::string first = Procedure("first.cmd", "call lineout 'seen.txt', '['value('QUILLET_RUN_REPORT',,'ENVIRONMENT')']'\r\n"
                                                     "call lineout 'seen.txt'\r\nsay 1 + 'a'\r\n");
    Procedure("second.cmd", "say 'second'\r\nsay 1 + 'b'\r\n");
    const std::string input = Procedure("input.txt", "./second.cmd\nexit\n");
    char privateDir[256];
    ASSERT_EQ(DosCreatePrivateDir(privateDir, sizeof privateDir), NO_ERROR);
    const std::string pipeName = std::string(privateDir) + "/report";
    HFILE pipe = 0;
    ASSERT_EQ(DosCreateNamedPipe(pipeName.c_str(), &pipe), NO_ERROR);
    std::string variables = "QUILLET_RUN_REPORT=" + pipeName;
    variables.push_back('\0');
    PVOID environment = nullptr;
    ASSERT_EQ(DosBuildEnvironment(variables.c_str(), &environment), NO_ERROR);

    fs::current_path(folder);
    HFILE savedInput = HFILE_NEW;
    HFILE commands = 0;
    ULONG action = 0;
    ASSERT_EQ(DosDupHandle(0, &savedInput), NO_ERROR);
    ASSERT_EQ(DosOpen(input.c_str(), &commands, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS,
                      OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE, nullptr), NO_ERROR);
    HFILE standardInput = 0;
    ASSERT_EQ(DosDupHandle(commands, &standardInput), NO_ERROR);
    std::string inputs = "/K \"" + first + "\"";
    char objectBuffer[100] = {};
    STARTDATA data {};
    data.Length = 60;
    data.Related = SSF_RELATED_CHILD;
    data.FgBg = SSF_FGBG_BACK;
    data.PgmName = const_cast<PSZ>("cmd.exe");
    data.PgmInputs = reinterpret_cast<PBYTE>(inputs.data());
    data.Environment = static_cast<PBYTE>(environment);
    data.InheritOpt = SSF_INHERTOPT_PARENT;
    data.PgmControl = SSF_CONTROL_INVISIBLE;
    data.ObjectBuffer = objectBuffer;
    data.ObjectBuffLen = sizeof objectBuffer;
    ULONG session = 0;
    PID pid = 0;
    const APIRET started = DosStartSession(&data, &session, &pid);
    HFILE restore = 0;
    DosDupHandle(savedInput, &restore);
    DosClose(savedInput);
    DosClose(commands);
    DosFreeMem(environment);
    ASSERT_EQ(started, NO_ERROR) << objectBuffer;
    ASSERT_EQ(DosWaitChild(DCWA_PROCESSTREE, DCWW_WAIT, nullptr, nullptr, pid), NO_ERROR);

    char report[4096];
    ULONG got = 0;
    ASSERT_EQ(DosRead(pipe, report, sizeof report, &got), NO_ERROR);
    const std::string text(report, got);
    const std::size_t newline = text.find('\n');
    ASSERT_NE(newline, std::string::npos) << text;
    EXPECT_EQ(fs::path(text.substr(0, newline)), fs::canonical(first));
    const std::vector<RexxError> errors = ParseRexxErrors(text.substr(newline + 1), text.substr(0, newline));
    ASSERT_EQ(errors.size(), 1u) << text;
    EXPECT_EQ(errors[0].line, 3u);
    EXPECT_EQ(errors[0].code, "41");
    EXPECT_EQ(ReadFile(folder + "/seen.txt"), "[]\n");
    DosClose(pipe);
    EXPECT_EQ(DosDeletePrivateDir(privateDir), NO_ERROR);
}

// Go to Line: a number puts the caret at the start of that line, a number
// past the end on the last line; anything else is refused with a message and
// moves nothing, and the dialog stays for a better number.
TEST_F(CompileTest, GoToLineGoesToTheLineAsked)
{
    StartProgram(Procedure("four.cmd", "one\r\ntwo\r\nthree\r\nfour"));
    const struct {
        const char* typed;
        LONG line;  // -1: refused
    } cases[] = {{"1", 0}, {"4", 3}, {" 3 ", 2}, {"999999999999999999999", 3}, {"abc", -1}, {"0", -1}, {"-2", -1}, {"", -1}};
    for (const auto& test : cases) {
        SelectText(2, 2);
        ModalScript script;
        if (test.line >= 0) {
            script.onDialog(DLG_GOTO_LINE).expectTitle("Go to Line").setText(GOTO_LINE_NUMBER, test.typed).press(DID_OK);
        } else {
            script.onDialog(DLG_GOTO_LINE).setText(GOTO_LINE_NUMBER, test.typed).run([](HWND dialog) {
                PmPressButton(WinWindowFromID(dialog, DID_OK));
                // The dialog is still there after the message.
                PmPumpMessages();
                PmPressButton(WinWindowFromID(dialog, DID_CANCEL));
            });
            script.onMessageBox()
                .expectText(std::string("'") + test.typed + "' is not a line number. Type a whole number from 1 to 4.")
                .answer(MBID_OK);
        }
        Command(CMD_GOTO_LINE);
        EXPECT_TRUE(script.finished()) << test.typed;
        const IPT expected = test.line >= 0 ? StartOfLine(test.line) : 2;
        EXPECT_EQ(CursorPoint(), expected) << test.typed;
        EXPECT_EQ(AnchorPoint(), expected) << test.typed;
    }
}

// Ctrl+G in the editor opens Go to Line with the caret's line in it.
TEST_F(CompileTest, CtrlGAsksForTheLine)
{
    StartProgram(Procedure("two.cmd", "one\r\ntwo\r\n"));
    SelectText(StartOfLine(1), StartOfLine(1));
    WinSetFocus(HWND_DESKTOP, hwndEdit);
    PmPumpMessages();
    std::string offered;
    ModalScript script;
    script.onDialog(DLG_GOTO_LINE).run([&](HWND dialog) { offered = ItemText(dialog, GOTO_LINE_NUMBER); }).press(DID_CANCEL);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_G, Qt::ControlModifier);
    PmPumpMessages();
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(offered, "2");
    EXPECT_EQ(CursorPoint(), StartOfLine(1));
}

// Every new dialog's Help shows its own panel: Compile's dialog the panel of
// what it reports, Go to Line its own.
TEST_F(CompileTest, HelpButtonsShowTheirPanels)
{
    fs::copy_file(fs::read_symlink("/proc/self/exe").parent_path() / "QUILLET.HLP", fs::path(folder) / "QUILLET.HLP");
    StartProgram(Procedure("ok.cmd", "say 1\r\n"));
    ASSERT_EQ(helpAvailable, 1u);
    const struct {
        USHORT command;
        ULONG dialog;
        USHORT close;
        int panel;
    } cases[] = {
        {CMD_COMPILE, DLG_COMPILE, DID_OK, HELP_COMPILE},
        {CMD_BUILD, DLG_COMPILE, DID_OK, HELP_BUILD},
        {CMD_GOTO_LINE, DLG_GOTO_LINE, DID_CANCEL, HELP_GOTO_LINE_DIALOG},
    };
    for (const auto& test : cases) {
        EXPECT_EQ(HelpPanelOfDialog(test.command, test.dialog, test.close), test.panel);
    }
}

}  // namespace
