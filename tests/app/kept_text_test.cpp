// The text kept when the program is ended from outside: offered at the next
// start whatever the document's name, one file per run that is never found
// half-written, for the user's eyes only, and never a reason for the start
// to hang or the end to wait.
#include "AppFixture.h"

#include "EditControl.h"
#include "FileContents.h"

#include "editing/FileCommands.h"
#include "editing/Recovery.h"
#include "framework/PMApp.h"
#include "state/Document.h"
#include "state/EditorState.h"

#include "pm/dosuser.h"
#include "pm/mle.h"
#include "pm/profile.h"
#include "pm/testhooks.h"

#include "resources/ids.h"

#include <QTimer>

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;

const std::string offerQuestion =
    "Quillet was ended before a changed text was saved, and kept that text. Open it? No throws it away.";

bool Changed() { return LONGFROMMR(WinSendMsg(hwndEdit, MLM_QUERYCHANGED, nullptr, nullptr)) != 0; }

void Type(const std::string& text) { WinSendMsg(hwndEdit, MLM_INSERT, MPFROMP(text.c_str()), nullptr); }

mode_t ModeOf(const fs::path& path)
{
    struct stat info {};
    lstat(path.c_str(), &info);
    return info.st_mode & 07777;
}

class KeptTextTest : public AppFixture {
protected:
    fs::path QuilletKept() const { return fs::path(folder) / "kept"; }
    fs::path StateKept() const { return fs::path(folder) / "state" / "quillet"; }

    static std::vector<fs::path> Units(const fs::path& at)
    {
        std::vector<fs::path> units;
        std::error_code ignored;
        for (const auto& entry : fs::directory_iterator(at, ignored))
            if (entry.path().extension() == ".kept") units.push_back(entry.path());
        return units;
    }

    // SIGTERM, as a logout or `kill` sends it, and the end of the process.
    void EndFromOutside()
    {
        raise(SIGTERM);
        PmPumpMessages();
        {
            ModalScript none;  // no question while the session ends
            StopProgram();
            EXPECT_TRUE(none.finished());
        }
        ResetEditorState();  // the next start is a new process
    }

    // The offer names the document (or says it is untitled) and the time.
    static void ExpectOffer(ModalScript& script, const std::string& shownName, ULONG answer)
    {
        script.onMessageBox()
            .expectTitle("Quillet")
            .run([shownName](HWND box) {
                const std::string text = MessageBoxText(box);
                EXPECT_EQ(text.rfind(offerQuestion + "\n\nFile: " + shownName + ". Kept: ", 0), 0u) << text;
                EXPECT_NE(text.find(" 20"), std::string::npos) << "the time it was kept: " << text;
            })
            .answer(answer);
    }

    void Discard()
    {
        WinSendMsg(hwndEdit, MLM_SETCHANGED, MPFROMSHORT(FALSE), nullptr);
        StopProgram();
        ResetEditorState();
    }
};

// Names of every kind come back: none, blanks, letters beyond ASCII, and
// the longest a name may be. The text comes back byte for byte, changed,
// under its name, and the kept file goes.
TEST_F(KeptTextTest, AKeptTextIsOfferedAndGivenBackWhateverItsName)
{
    const std::string deep = folder + "/" + std::string(100, 'd') + "/" + std::string(60, 'e');
    struct Case {
        const char* what;
        std::string path;  // empty: untitled
    };
    const std::vector<Case> cases = {
        {"untitled", ""},
        {"blanks", folder + "/my first proc.cmd"},
        {"letters beyond ASCII", folder + "/Prüfung ÄÖÜ ß 名前.cmd"},
        {"255 bytes", deep + "/" + std::string(255 - deep.size() - 5, 'n') + ".cmd"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        ASSERT_LE(test.path.size(), 255u);
        if (!test.path.empty()) {
            fs::create_directories(fs::path(test.path).parent_path());
            WriteFile(test.path, "say 1\r\n");
        }
        StartProgram(test.path);
        ASSERT_STREQ(fileName, test.path.c_str());
        Type("/* \xc3\xa4 edited \xff */\n\n");
        const std::string typed = EditText();
        EndFromOutside();
        ASSERT_EQ(Units(QuilletKept()).size(), 1u);
        if (!test.path.empty()) {
            EXPECT_EQ(ReadFile(test.path), "say 1\r\n") << "the file itself is untouched";
        }

        ModalScript script;
        // The name as it is, not the title's upper case.
        ExpectOffer(script, test.path.empty() ? "<untitled>" : test.path, MBID_YES);
        StartProgram();
        EXPECT_TRUE(script.finished());
        EXPECT_EQ(EditText(), typed);
        EXPECT_STREQ(fileName, test.path.c_str());
        EXPECT_TRUE(Changed());
        EXPECT_TRUE(Units(QuilletKept()).empty()) << "taken, it is no longer kept";
        Discard();
    }
}

// A procedure in OS/2's code page is kept in it and comes back as a code
// page 850 document, whose bytes a UTF-8 reading could take for other
// characters ("\xc3\xa9" is two characters in 850 and one in UTF-8). A text
// kept by the earlier version of the note, which names no code page, is read
// in the code page its bytes are in.
TEST_F(KeptTextTest, ATextKeepsItsCodePage)
{
    const std::string path = folder + "/os2.cmd";
    WriteFile(path, "/* \xc9\xcd\xbb */\r\nsay '\x82'\r\n");
    StartProgram(path);
    WinSendMsg(hwndEdit, MLM_SETSEL, MPFROMLONG(0), MPFROMLONG(0));
    Type("\xe2\x94\x9c\xc2\xae");  // the characters of the bytes C3 A9
    const std::string typed = EditText();
    ASSERT_EQ(typed, "\xc3\xa9/* \xc9\xcd\xbb */\r\nsay '\x82'\r\n");
    EndFromOutside();
    std::vector<fs::path> units = Units(QuilletKept());
    ASSERT_EQ(units.size(), 1u);
    const std::string unit = ReadFile(units[0].string());
    {
        ModalScript script;
        ExpectOffer(script, path, MBID_YES);
        StartProgram();
        EXPECT_TRUE(script.finished());
    }
    EXPECT_EQ(LONGFROMMR(WinSendMsg(hwndEdit, MLM_QUERYCODEPAGE, nullptr, nullptr)), CP_850);
    EXPECT_EQ(EditText(), typed);
    Discard();

    // The same text under the earlier note: its bytes are not UTF-8 (the
    // frame), so they are read in 850 all the same.
    std::string earlier = unit;
    earlier.replace(0, earlier.find('\n'), "QUILLET KEPT TEXT 2");
    std::size_t line = 0;
    for (int i = 0; i < 5; ++i) line = earlier.find('\n', line) + 1;
    ASSERT_EQ(earlier.substr(line, 4), "850\n");
    earlier.erase(line, 4);
    WriteFile((QuilletKept() / "0-1-1.kept").string(), earlier);
    {
        ModalScript script;
        ExpectOffer(script, path, MBID_YES);
        StartProgram();
        EXPECT_TRUE(script.finished());
    }
    EXPECT_EQ(LONGFROMMR(WinSendMsg(hwndEdit, MLM_QUERYCODEPAGE, nullptr, nullptr)), CP_850);
    EXPECT_EQ(EditText(), typed);
    Discard();
}

// No throws the text away, and a text is offered once only.
TEST_F(KeptTextTest, NoThrowsTheKeptTextAway)
{
    StartProgram();
    Type("unsaved");
    EndFromOutside();
    {
        ModalScript script;
        ExpectOffer(script, "<untitled>", MBID_NO);
        StartProgram();
        EXPECT_TRUE(script.finished());
    }
    EXPECT_EQ(EditText(), "");
    EXPECT_FALSE(Changed());
    EXPECT_TRUE(Units(QuilletKept()).empty());
    StopProgram();
    ResetEditorState();
    ModalScript none;
    StartProgram();
    EXPECT_TRUE(none.finished());
}

// Only the user may read a kept text: the file is 0600 in a 0700 folder,
// also where the folder was there before with wider permissions, and also
// under a umask that would give everyone read access.
TEST_F(KeptTextTest, OnlyTheUserCanReadAKeptText)
{
    fs::create_directories(QuilletKept());
    fs::permissions(QuilletKept(), fs::perms::all);
    const mode_t previousMask = umask(0);
    StartProgram();
    Type("private");
    EndFromOutside();
    umask(previousMask);
    ASSERT_EQ(Units(QuilletKept()).size(), 1u);
    EXPECT_EQ(ModeOf(QuilletKept()), 0700u);
    EXPECT_EQ(ModeOf(Units(QuilletKept())[0]), 0600u);
}

// Without a Quillet folder the text goes to the user's state folder, made
// for the user alone, and is offered from there.
TEST_F(KeptTextTest, WithoutAQuilletFolderTheTextIsKeptInTheStateFolder)
{
    const std::string missing = folder + "/no such folder";
    PrfWriteProfileString(HINI_USERPROFILE, "Quillet", "Directory", missing.c_str());
    auto start = [&](ModalScript& script) {
        // The settings file cannot be opened in a folder that is not there.
        script.onMessageBox().expectText("Failed to open INI file.").answer(MBID_OK);
    };
    {
        ModalScript script;
        start(script);
        StartProgram();
        EXPECT_TRUE(script.finished());
    }
    Type("no folder");
    EndFromOutside();
    ASSERT_EQ(Units(StateKept()).size(), 1u);
    EXPECT_EQ(ModeOf(StateKept()), 0700u);
    EXPECT_EQ(ModeOf(Units(StateKept())[0]), 0600u);
    EXPECT_FALSE(fs::exists(missing)) << "the Quillet folder is not made up";

    ModalScript script;
    start(script);
    ExpectOffer(script, "<untitled>", MBID_YES);
    StartProgram();
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(EditText(), "no folder");
    ModalScript atExit;
    atExit.onMessageBox().expectText("Failed to open INI file.").answer(MBID_OK);
    Discard();
    EXPECT_TRUE(atExit.finished());
}

// A text that cannot be kept anywhere is said on standard error; the
// program still ends without a box.
TEST_F(KeptTextTest, ATextThatCannotBeKeptIsSaidOnStandardError)
{
    WriteFile(QuilletKept().string(), "a file where the folder would be");
    setenv("XDG_STATE_HOME", (folder + "/blocked/state").c_str(), 1);
    WriteFile(folder + "/blocked", "a file where a folder would be");
    StartProgram();
    Type("nowhere to go");
    testing::internal::CaptureStderr();
    EndFromOutside();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("A changed text could not be kept in " + QuilletKept().string()), std::string::npos) << said;
    EXPECT_NE(said.find("A changed text could not be kept in " + folder + "/blocked/state/quillet"), std::string::npos)
        << said;
}

// A kept text that does not read back as it was written is never offered,
// nor is anything in the folder that is not a plain file: a link to an
// endless device or a pipe must not hold the start up. An unchanged text is
// not kept at all.
TEST_F(KeptTextTest, ADamagedOrForeignKeptTextIsNeverOffered)
{
    StartProgram();
    Type("one\ntwo\n");
    EndFromOutside();
    std::vector<fs::path> units = Units(QuilletKept());
    ASSERT_EQ(units.size(), 1u);
    const std::string whole = ReadFile(units[0].string());
    fs::resize_file(units[0], whole.size() - 3);
    fs::create_symlink("/dev/zero", QuilletKept() / "0-1-1.kept");
    ASSERT_EQ(mkfifo((QuilletKept() / "0-1-2.kept").c_str(), 0600), 0);
    // More text than its note says.
    WriteFile((QuilletKept() / "0-1-3.kept").string(), whole + "more than the note says");
    {
        ModalScript none;
        StartProgram();
        EXPECT_TRUE(none.finished());
        EXPECT_EQ(EditText(), "");
    }
    StopProgram();
    ResetEditorState();

    for (const fs::path& unit : Units(QuilletKept())) fs::remove(unit);
    StartProgram();
    raise(SIGTERM);  // nothing changed
    PmPumpMessages();
    StopProgram();
    EXPECT_TRUE(Units(QuilletKept()).empty());
}

// Texts of several runs are offered one after the other, oldest first, and
// a second Yes first asks about the text the first one brought back.
TEST_F(KeptTextTest, TextsOfEndedRunsAreOfferedOldestFirst)
{
    StartProgram();
    Type("first");
    EndFromOutside();
    std::vector<fs::path> units = Units(QuilletKept());
    ASSERT_EQ(units.size(), 1u);
    // As if a program long gone had kept it, long ago.
    std::string first = ReadFile(units[0].string());
    fs::remove(units[0]);
    const std::size_t timeStart = first.find('\n') + 1;
    first.replace(timeStart, first.find('\n', timeStart) - timeStart, "1000000000");
    StartProgram();
    Type("second");
    EndFromOutside();
    WriteFile((QuilletKept() / "0-1-1.kept").string(), first);
    ASSERT_EQ(Units(QuilletKept()).size(), 2u);

    ModalScript script;
    ExpectOffer(script, "<untitled>", MBID_YES);
    ExpectOffer(script, "<untitled>", MBID_YES);
    script.onMessageBox().expectText("The file has changed, do you want to save it?").answer(MBID_NO);
    StartProgram();
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(EditText(), "second");
    EXPECT_TRUE(Units(QuilletKept()).empty());
    Discard();
}

// Programs of their own, ended from outside as a logout ends them: each is
// this test program run again, which starts the editor, types, puts
// something on the screen and waits for the user.
class EndedProgram {
public:
    // folder: the program's Quillet folder; what: what it shows when told to
    // end ("nothing", "question", "dialog", "file dialog", "keeps and waits").
    EndedProgram(const std::string& folder, const std::string& what)
    {
        int ready[2];
        if (pipe(ready) != 0) return;
        char self[1024];
        const ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
        if (length <= 0) return;
        self[length] = '\0';
        // Everything the child needs is made before the fork: after it, only
        // exec.
        std::vector<std::string> environment;
        for (char** variable = environ; *variable; ++variable) environment.emplace_back(*variable);
        environment.push_back("QUILLET_ENDED_CHILD=" + folder + "|" + what + "|" + std::to_string(ready[1]));
        std::vector<char*> envp;
        for (std::string& variable : environment) envp.push_back(variable.data());
        envp.push_back(nullptr);
        const std::string filter = "--gtest_filter=KeptTextTest.EndedChildRun";
        const std::string errors = folder + "/stderr-" + what;
        pid_ = fork();
        if (pid_ == 0) {
            const int error = open(errors.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
            if (error >= 0) {
                dup2(error, 1);
                dup2(error, 2);
            }
            close(ready[0]);
            execle(self, self, filter.c_str(), static_cast<char*>(nullptr), envp.data());
            _exit(127);
        }
        close(ready[1]);
        ready_ = ready[0];
    }
    ~EndedProgram()
    {
        if (pid_ > 0 && !ended_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
        if (ready_ >= 0) close(ready_);
    }

    // True once the program shows what it should and waits.
    bool WaitUntilReady()
    {
        pollfd wait{ready_, POLLIN, 0};
        char byte;
        return pid_ > 0 && poll(&wait, 1, 60000) == 1 && read(ready_, &byte, 1) == 1;
    }
    void Signal(int number) { kill(pid_, number); }
    // Whether it ended within limit, and how.
    bool Ended(std::chrono::milliseconds limit, int& status)
    {
        const int handle = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
        if (handle < 0) return false;
        pollfd wait{handle, POLLIN, 0};
        const bool ended = poll(&wait, 1, static_cast<int>(limit.count())) == 1;
        close(handle);
        if (ended) {
            waitpid(pid_, &status, 0);
            ended_ = true;
        }
        return ended;
    }

private:
    pid_t pid_ = -1;
    int ready_ = -1;
    bool ended_ = false;
};

bool readySaid = false;
int readyHandle = -1;

void SayReady()
{
    if (readySaid) return;
    readySaid = true;
    const char byte = 'r';
    if (write(readyHandle, &byte, 1) != 1) std::abort();
}

// The modal window is up and waits for the user: say so once, then let it
// wait as it would for a person.
void ReadyWhenShown(HWND, void*)
{
    PmSetModalHook(nullptr, nullptr);
    SayReady();
}

// SIGTERM may reach any thread of the program; the program's own handler
// is called as before, and the work below learns that it came.
volatile sig_atomic_t termArrived = 0;
struct sigaction programTerm {};

void NoteTerm(int number)
{
    termArrived = 1;
    programTerm.sa_handler(number);
}

// Says ready from inside long work, the first time the work lets the window
// system in once ready() holds, and stays there until SIGTERM has arrived,
// so that the signal always finds the work going on.
void ReadyInsideLongWork(std::function<bool()> ready)
{
    if (!ready()) {
        QTimer::singleShot(0, [ready] { ReadyInsideLongWork(ready); });
        return;
    }
    SayReady();
    while (!termArrived) poll(nullptr, 0, 1);
}

void AnswerYes(HWND box, void*)
{
    PmSetModalHook(nullptr, nullptr);
    PmPressButton(WinWindowFromID(box, MBID_YES));
}

// A reload of a large new version in place of the changed text, or a save
// of a large text, going on when the program is told to end.
// A procedure of many ordinary lines: thousands of transfers to cut short.
// The work is held where it stands until the signal has come, so its size
// only has to be more than one transfer; keeping it at the end costs time.
std::string LargeProcedure(char letter)
{
    const std::string line = "say '" + std::string(50, letter) + "'\r\n";
    std::string text;
    while (text.size() < (8u << 20)) text += line;
    return text;
}

void StartLongWork(const std::string& dir, const std::string& what)
{
    const std::string path = dir + "/big.cmd";
    PmSetKeepAliveInterval(0);
    struct sigaction noting {};
    noting.sa_handler = NoteTerm;
    sigemptyset(&noting.sa_mask);
    noting.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &noting, &programTerm);
    if (what == "long open") {
        std::ofstream(path, std::ios::binary | std::ios::trunc) << LargeProcedure('z');
        QTimer::singleShot(0, [path] {
            // As Open does once the user has let the typed text go.
            WinSendMsg(hwndEdit, MLM_SETCHANGED, MPFROMSHORT(FALSE), nullptr);
            ClearDocument();
            SetFileName(path.c_str());
            QTimer::singleShot(0, [] { ReadyInsideLongWork([] { return true; }); });
            LoadFile(hwndClient, path.c_str());
        });
    } else if (what.rfind("long save", 0) == 0) {
        Type(LargeProcedure('x'));
        SetFileName(path.c_str());
        QTimer::singleShot(0, [] {
            QTimer::singleShot(0, [] { ReadyInsideLongWork([] { return true; }); });
            SaveFile(hwndClient);
        });
    } else {
        SetFileName(path.c_str());
        AcceptDiskVersion(true);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << LargeProcedure('y');
        PmSetModalHook(&AnswerYes, nullptr);
        ReadyInsideLongWork([] { return HIUSHORT(LONGFROMMR(WinSendMsg(hwndEdit, MLM_QUERYUNDO, nullptr, nullptr))) == MLM_IMPORT; });
        WinPostMsg(hwndClient, WM_ACTIVATE, MPFROMSHORT(TRUE), nullptr);
    }
}

TEST_F(KeptTextTest, EndedChildRun)
{
    const char* given = std::getenv("QUILLET_ENDED_CHILD");
    if (!given) GTEST_SKIP() << "runs only as the program that the tests of the end from outside start";
    const std::string spec = given;
    const std::size_t first = spec.find('|');
    const std::size_t second = spec.rfind('|');
    const std::string dir = spec.substr(0, first);
    const std::string what = spec.substr(first + 1, second - first - 1);
    readyHandle = std::stoi(spec.substr(second + 1));
    setenv("USER_INI", (dir + "/user.ini").c_str(), 1);
    setenv("XDG_STATE_HOME", (dir + "/state").c_str(), 1);
    PrfWriteProfileString(HINI_USERPROFILE, "Quillet", "Directory", dir.c_str());
    GuardUnscriptedModals(false);
    if (what == "offer") {
        // The kept text of an earlier run is offered as the program starts.
        PmSetModalHook(&ReadyWhenShown, nullptr);
        StartProgram();
        application->Run();
        StopProgram();
        return;
    }
    {
        ModalScript script;
        if (fs::is_directory(dir + "/QUILLET.INI")) script.onMessageBox().expectText("Failed to open INI file.").answer(MBID_OK);
        StartProgram();
        ASSERT_TRUE(script.finished());
    }
    Type("kept when " + what);
    if (what.rfind("long ", 0) == 0) {
        StartLongWork(dir, what);
        application->Run();
        // A reload cut short leaves the text it was replacing; an open cut
        // short leaves no name that a save could write part of a file to.
        if (what == "long reload") {
            EXPECT_EQ(EditText(), "kept when " + what);
        }
        if (what == "long open") {
            EXPECT_STREQ(fileName, "");
            EXPECT_EQ(LONGFROMMR(WinSendMsg(hwndEdit, MLM_QUERYCHANGED, nullptr, nullptr)), 0u);
        }
        WinSendMsg(hwndEdit, MLM_SETCHANGED, MPFROMSHORT(FALSE), nullptr);
        StopProgram();
        return;
    }
    if (what == "keeps and waits") {
        ASSERT_TRUE(KeepUnsavedText());
    }
    const std::map<std::string, USHORT> commands = {
        {"question", CMD_NEW}, {"dialog", CMD_ABOUT}, {"file dialog", CMD_IMPORT}};
    if (commands.count(what)) {
        PmSetModalHook(&ReadyWhenShown, nullptr);
        WinPostMsg(hwndClient, WM_COMMAND, MPFROMSHORT(commands.at(what)), MPFROM2SHORT(CMDSRC_MENU, TRUE));
    } else {
        SayReady();
    }
    application->Run();
    // A question left open is no answer: New has not emptied the text.
    EXPECT_EQ(EditText(), "kept when " + what);
    StopProgram();
}

class EndFromOutsideTest : public KeptTextTest {
protected:
    // Starts a program that shows what, ends it with SIGTERM, and expects it
    // gone within two seconds with its text kept.
    void EndWhileShowing(const std::string& what, const std::function<void()>& afterEnd = [] {})
    {
        SCOPED_TRACE(what);
        EndedProgram program(folder, what);
        ASSERT_TRUE(program.WaitUntilReady());
        const auto told = std::chrono::steady_clock::now();
        program.Signal(SIGTERM);
        int status = 0;
        ASSERT_TRUE(program.Ended(std::chrono::milliseconds(2000), status)) << "still running 2 s after SIGTERM";
        const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - told);
        RecordProperty("end_ms_" + what, static_cast<int>(took.count()));
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
            << "the program did not end by its own way out: " << ReadFile(folder + "/stderr-" + what);
        afterEnd();
        TakeBackKeptText("kept when " + what);
    }

    // The next start offers the untitled text kept, and Yes gives it back.
    void TakeBackKeptText(const std::string& expected)
    {
        ModalScript script;
        ExpectOffer(script, "<untitled>", MBID_YES);
        StartProgram();
        EXPECT_TRUE(script.finished());
        EXPECT_EQ(EditText(), expected);
        Discard();
    }
};

// Whatever is on the screen, SIGTERM ends the program within two seconds,
// with no box on the way out and the text kept. A question left open is not
// taken as an answer: New does not empty the text.
TEST_F(EndFromOutsideTest, TheProgramEndsInTimeWhateverIsOnTheScreen)
{
    for (const char* what : {"nothing", "question", "dialog", "file dialog"}) EndWhileShowing(what);
}

// The program told to end while it offers a kept text: the offer was not
// answered, so the kept text stays for the next start.
TEST_F(EndFromOutsideTest, AnOfferLeftUnansweredAtTheEndKeepsTheKeptText)
{
    for (const std::string what : {"nothing", "offer"}) {
        SCOPED_TRACE(what);
        EndedProgram program(folder, what);
        ASSERT_TRUE(program.WaitUntilReady());
        program.Signal(SIGTERM);
        int status = 0;
        ASSERT_TRUE(program.Ended(std::chrono::milliseconds(2000), status)) << "still running 2 s after SIGTERM";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(folder + "/stderr-" + what);
    }
    TakeBackKeptText("kept when nothing");
}

// A long open, reload or save is cut short: the program ends by its own way
// out within two seconds. A save leaves the old file whole and nothing beside
// it; a reload in place of changed text keeps that text, not part of the
// file; part of a file opened is neither kept nor asked about.
TEST_F(EndFromOutsideTest, ALongOpenReloadOrSaveIsCutShort)
{
    const std::string big = folder + "/big.cmd";
    const std::string linked = folder + "/linked.cmd";
    for (const std::string what : {"long open", "long reload", "long save", "long save in place"}) {
        SCOPED_TRACE(what);
        WriteFile(big, "say 'old'\r\n");
        // A file with a second name is written in place, after a backup.
        if (what == "long save in place") fs::create_hard_link(big, linked);
        std::set<std::string> before;
        for (const auto& entry : fs::directory_iterator(folder)) before.insert(entry.path().filename().string());
        {
            EndedProgram program(folder, what);
            ASSERT_TRUE(program.WaitUntilReady());
            program.Signal(SIGTERM);
            int status = 0;
            ASSERT_TRUE(program.Ended(std::chrono::milliseconds(2000), status))
                << "still running 2 s after SIGTERM: " << ReadFile(folder + "/stderr-" + what);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
                << "the program did not end by its own way out: " << ReadFile(folder + "/stderr-" + what);
        }
        if (what == "long open") {
            EXPECT_TRUE(Units(QuilletKept()).empty());
            EXPECT_EQ(ReadFile(folder + "/stderr-" + what).find("The file has changed"), std::string::npos)
                << "asked about part of a file on the way out";
        } else if (what.rfind("long save", 0) == 0) {
            EXPECT_EQ(ReadFile(big), "say 'old'\r\n");
            if (what == "long save in place") {
                EXPECT_EQ(ReadFile(linked), "say 'old'\r\n");
                EXPECT_EQ(fs::hard_link_count(big), 2u);
            }
            for (const auto& entry : fs::directory_iterator(folder)) {
                const std::string name = entry.path().filename().string();
                EXPECT_TRUE(before.count(name) || name == "stderr-" + what || name == "kept")
                    << "left behind: " << name;
            }
            fs::remove(linked);
        } else {
            ModalScript script;
            ExpectOffer(script, big, MBID_YES);
            // The kept text was based on the old version.
            script.onMessageBox().answer(MBID_NO);
            StartProgram();
            EXPECT_TRUE(script.finished());
            EXPECT_EQ(EditText(), "kept when " + what);
        }
        Discard();
        for (const fs::path& unit : Units(QuilletKept())) fs::remove(unit);
    }
}

// A settings file that cannot be written is said on standard error at the
// end from outside; the box of an exit the user asked for would hold the
// end up.
TEST_F(EndFromOutsideTest, AnUnwritableSettingsFileIsSaidOnStandardError)
{
    fs::create_directories(folder + "/QUILLET.INI");
    EndWhileShowing("nothing", [&] {
        EXPECT_NE(ReadFile(folder + "/stderr-nothing").find("Failed to open INI file."), std::string::npos);
        fs::remove_all(folder + "/QUILLET.INI");
    });
}

// Two programs ended together (a logout ends every program at once) each
// keep their own text, and both are offered in turn.
TEST_F(EndFromOutsideTest, TwoProgramsEndedTogetherKeepBothTexts)
{
    EndedProgram one(folder, "nothing");
    EndedProgram two(folder, "question");
    ASSERT_TRUE(one.WaitUntilReady());
    ASSERT_TRUE(two.WaitUntilReady());
    one.Signal(SIGTERM);
    two.Signal(SIGTERM);
    int status = 0;
    ASSERT_TRUE(one.Ended(std::chrono::milliseconds(2000), status));
    ASSERT_TRUE(two.Ended(std::chrono::milliseconds(2000), status));
    ASSERT_EQ(Units(QuilletKept()).size(), 2u);

    std::vector<std::string> offered;
    ModalScript script;
    auto take = [&](HWND) { offered.push_back(EditText()); };
    ExpectOffer(script, "<untitled>", MBID_YES);
    ExpectOffer(script, "<untitled>", MBID_YES);
    script.onMessageBox().expectText("The file has changed, do you want to save it?").run(take).answer(MBID_NO);
    StartProgram();
    EXPECT_TRUE(script.finished());
    offered.push_back(EditText());
    std::sort(offered.begin(), offered.end());
    EXPECT_EQ(offered, (std::vector<std::string>{"kept when nothing", "kept when question"}));
    Discard();
}

// A kept text whose program still runs is that program's: it is not offered
// until the program has gone, even by kill -9.
TEST_F(EndFromOutsideTest, AKeptTextOfARunningProgramIsNotOffered)
{
    EndedProgram running(folder, "keeps and waits");
    ASSERT_TRUE(running.WaitUntilReady());
    ASSERT_EQ(Units(QuilletKept()).size(), 1u);
    {
        ModalScript none;
        StartProgram();
        EXPECT_TRUE(none.finished());
    }
    StopProgram();
    ResetEditorState();
    running.Signal(SIGKILL);
    int status = 0;
    ASSERT_TRUE(running.Ended(std::chrono::milliseconds(5000), status));
    TakeBackKeptText("kept when keeps and waits");
}

// kill -9 (or a crash, or a power cut) five seconds after typing stopped:
// the copy kept while the user worked is offered.
TEST_F(EndFromOutsideTest, TextTypedFiveSecondsBeforeKillNineIsOffered)
{
    EndedProgram program(folder, "nothing");
    ASSERT_TRUE(program.WaitUntilReady());
    int status = 0;
    // Nothing to wait for but time itself: the program is given the five
    // seconds, then killed.
    ASSERT_FALSE(program.Ended(std::chrono::milliseconds(5000), status));
    program.Signal(SIGKILL);
    ASSERT_TRUE(program.Ended(std::chrono::milliseconds(5000), status));
    TakeBackKeptText("kept when nothing");
}

// Pumps the program's messages until done() or five seconds have passed.
bool PumpUntil(const std::function<bool()>& done)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        PmPumpMessages();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// The copy kept while the user works goes once the text is saved, and when
// the user answers No at exit.
TEST_F(KeptTextTest, ASavedOrDroppedTextLeavesNothingKept)
{
    const std::string file = folder + "/proc.cmd";
    WriteFile(file, "say 1\r\n");
    StartProgram(file);
    Type("/* mine */ ");
    ASSERT_TRUE(PumpUntil([&] { return Units(QuilletKept()).size() == 1; })) << "kept within five seconds";
    EXPECT_EQ(ModeOf(Units(QuilletKept())[0]), 0600u);
    Command(CMD_SAVE);
    EXPECT_EQ(ReadFile(file), "/* mine */ say 1\r\n");
    EXPECT_TRUE(PumpUntil([&] { return Units(QuilletKept()).empty(); })) << "saved, nothing is kept";

    Type("/* more */ ");
    ASSERT_TRUE(PumpUntil([&] { return Units(QuilletKept()).size() == 1; }));
    ModalScript script;
    script.onMessageBox().expectText("The file has changed, do you want to save it?").answer(MBID_NO);
    Command(CMD_EXIT);
    StopProgram();
    EXPECT_TRUE(script.finished());
    EXPECT_TRUE(Units(QuilletKept()).empty()) << "given up, nothing is kept";
}

}  // namespace
