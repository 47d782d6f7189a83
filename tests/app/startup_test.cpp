// Start-up and end of the program: the title, the main window and its edit
// control, the failure paths, and the ways out of the loop.
#include "AppFixture.h"

#include "framework/PMApp.h"
#include "framework/TWindow.h"
#include "state/Document.h"
#include "state/EditorState.h"
#include "mainwin/TMyWindow.h"

#include "pm/dos.h"
#include "pm/mle.h"
#include "pm/testhooks.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "window/wm.h"

// Declared outside the unnamed namespace below; inside it, the name would mean another function,
// local to this file, and the link would fail.
int QuilletMain(int argc, char* argv[]);

namespace {

class StartupTest : public AppFixture {};

TEST_F(StartupTest, WithoutAFileTheWindowOpensUntitledWithItsEditControl)
{
    StartProgram();
    EXPECT_EQ(Title(), "Quillet for OS/2 - <untitled>");
    EXPECT_TRUE(WinIsWindowVisible(Frame()));
    ASSERT_NE(hwndEdit, 0u);
    EXPECT_EQ(WinQueryWindow(hwndEdit, QW_PARENT), Client());
    // The edit control covers the whole client.
    RECTL client;
    WinQueryWindowRect(Client(), &client);
    SWP edit;
    WinQueryWindowPos(hwndEdit, &edit);
    EXPECT_EQ(edit.x, 0);
    EXPECT_EQ(edit.y, 0);
    // The client rectangle starts at 0, 0, so its upper right corner is also its width and height
    // and can be compared with the size of the edit control.
    EXPECT_EQ(edit.cx, client.xRight);
    EXPECT_EQ(edit.cy, client.yTop);
    // Default placement: 20, 10, 600 by 400.
    SWP frame;
    WinQueryWindowPos(Frame(), &frame);
    EXPECT_EQ(frame.x, 20);
    EXPECT_EQ(frame.y, 10);
    EXPECT_EQ(frame.cx, 600);
    EXPECT_EQ(frame.cy, 400);
}

TEST_F(StartupTest, TheTitleShowsTheFullPathInUpperCaseAndTheNameKeepsItsCase)
{
    std::ofstream(folder + "/Proc.cmd") << "say 'hi'\r\n";
    // The program gets a bare name, so the full path in the title has to come from the current
    // directory. This changes the directory for the whole process.
    std::filesystem::current_path(folder);
    StartProgram("Proc.cmd");
    std::string upper = folder + "/PROC.CMD";
    // The cast matters because toupper is undefined for a negative char, which a byte above 127
    // can be.
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(Title(), "Quillet for OS/2 - " + upper);
    EXPECT_EQ(std::string(fileName), folder + "/Proc.cmd");
}

TEST_F(StartupTest, EveryLetterOfTheNameIsUpperCaseInTheTitle)
{
    StartProgram();
    const std::string path = folder + "/café ñ.cmd";
    // Called directly with a path for which no file was made; the title and fileName follow at
    // once. toupper works byte by byte and cannot raise é or ñ, so the expected name is written
    // out in capitals.
    SetFileName(path.c_str());
    std::string upper = folder;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_EQ(Title(), "Quillet for OS/2 - " + upper + "/CAFÉ Ñ.CMD");
    EXPECT_STREQ(fileName, path.c_str());
}

// A path of two-byte letters, cut for the title, is cut between letters.
TEST_F(StartupTest, ALongPathIsCutBetweenLetters)
{
    StartProgram();
    for (const std::string& padding : {std::string(""), std::string("x")}) {
        std::string path = "/" + padding;
        while (path.size() < 245) path += "é";
        // Lengths count bytes, and é takes two. The loop stops at 245 bytes without padding and at
        // 246 with it, so this gives 252 and 253, too long for the title once its 19 bytes of
        // heading are added.
        path += "/é.cmd";
        SetFileName(path.c_str());
        const std::string title = Title();
        const std::string shown = title.substr(std::string("Quillet for OS/2 - ...").size());
        ASSERT_FALSE(shown.empty());
        // In UTF-8 the later bytes of a letter have 10 as their top bits. É is C3 89: C3 gives C0
        // under the mask and may come first, 89 gives 80 and may not.
        EXPECT_NE(static_cast<unsigned char>(shown[0]) & 0xc0, 0x80) << "starts inside a letter";
        EXPECT_EQ(shown.substr(shown.size() - 7), "/É.CMD");
        EXPECT_EQ(shown.find("é"), std::string::npos);
    }
}

// A path longer than the title has room for loses its start, not its name.
TEST_F(StartupTest, ALongPathKeepsItsFileNameInTheTitle)
{
    StartProgram();
    // 1 + 230 + 14 = 245 bytes, and the heading of 19 makes 264. The title holds 255, so after the
    // three dots there is room for the last 233 bytes of the path.
    std::string path = "/" + std::string(230, 'd') + "/Long-Name.cmd";
    SetFileName(path.c_str());
    const std::string title = Title();
    EXPECT_EQ(title.size(), 255u);
    EXPECT_EQ(title.rfind("Quillet for OS/2 - ...", 0), 0u) << title;
    EXPECT_EQ(title.substr(title.size() - 14), "/LONG-NAME.CMD");
    // Only the title is shortened; fileName must keep the whole path, since it names the real
    // file.
    EXPECT_STREQ(fileName, path.c_str());
}

TEST_F(StartupTest, ResizingKeepsTheEditControlCoveringTheClient)
{
    StartProgram();
    for (auto [cx, cy] : {std::pair{800, 500}, std::pair{300, 200}}) {
        // With SWP_SIZE alone the position and HWND_TOP are ignored. Growing first and shrinking
        // next shows that the edit control follows both ways.
        WinSetWindowPos(Frame(), HWND_TOP, 0, 0, cx, cy, SWP_SIZE);
        PmPumpMessages();
        RECTL client;
        WinQueryWindowRect(Client(), &client);
        SWP edit;
        WinQueryWindowPos(hwndEdit, &edit);
        EXPECT_EQ(client.xRight, cx);
        EXPECT_EQ(edit.x, 0);
        EXPECT_EQ(edit.y, 0);
        EXPECT_EQ(edit.cx, client.xRight);
        EXPECT_EQ(edit.cy, client.yTop);
    }
}

TEST_F(StartupTest, FocusGivenToTheClientMovesOnToTheEditControl)
{
    StartProgram();
    WinSetFocus(HWND_DESKTOP, Client());
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), Client());
    QMSG message;
    // The client does not pass the focus on at once but posts itself a message to do so.
    // PM_NOREMOVE leaves that message queued, so the pump below can still deliver it and move the
    // focus.
    ASSERT_TRUE(WinPeekMsg(hab, &message, Client(), WM_USER + 100, WM_USER + 100, PM_NOREMOVE));
    PmPumpMessages();
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), hwndEdit);
}

// Sends a press and a release to whichever widget Qt has in focus, so callers must set the focus
// and pump first. sendEvent returns once the event is handled and does not take ownership, so
// events on the stack will do; the pump then delivers what they posted.
void SendKeyToFocus(int key, Qt::KeyboardModifiers modifiers, const QString& text = {})
{
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr);
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(target, &release);
    PmPumpMessages();
}

TEST_F(StartupTest, TypingGoesIntoTheEditControl)
{
    StartProgram();
    WinSetFocus(HWND_DESKTOP, hwndEdit);
    PmPumpMessages();
    SendKeyToFocus(Qt::Key_S, Qt::NoModifier, "s");
    SendKeyToFocus(Qt::Key_A, Qt::NoModifier, "a");
    SendKeyToFocus(Qt::Key_Y, Qt::NoModifier, "y");
    EXPECT_EQ(LONGFROMMR(WinSendMsg(hwndEdit, MLM_QUERYTEXTLENGTH, nullptr, nullptr)), 3u);
    EXPECT_TRUE(WinSendMsg(hwndEdit, MLM_QUERYCHANGED, nullptr, nullptr));
}

// Looks without removing, so the WM_QUIT stays queued and asking changes nothing.
bool QuitIsQueued()
{
    QMSG message;
    return WinPeekMsg(hab, &message, 0, WM_QUIT, WM_QUIT, PM_NOREMOVE) && message.msg == WM_QUIT;
}

TEST_F(StartupTest, AltXEndsTheLoop)
{
    StartProgram();
    WinSetFocus(HWND_DESKTOP, hwndEdit);
    PmPumpMessages();
    SendKeyToFocus(Qt::Key_X, Qt::AltModifier);
    EXPECT_TRUE(QuitIsQueued());
    // The key has to act as a command and leave no letter in the text.
    EXPECT_EQ(LONGFROMMR(WinSendMsg(hwndEdit, MLM_QUERYTEXTLENGTH, nullptr, nullptr)), 0u);
}

TEST_F(StartupTest, CloseEndsTheLoopAndLeavesTheWindowToTheDestructor)
{
    StartProgram();
    pm::WidgetOf(Frame())->close();
    PmPumpMessages();
    EXPECT_TRUE(QuitIsQueued());
    // Closing only asks the loop to end. The window stays up until StopProgram, so its handle is
    // kept here to check afterwards that it is gone.
    EXPECT_TRUE(WinIsWindowVisible(Frame()));
    HWND frame = Frame();
    StopProgram();
    EXPECT_FALSE(WinIsWindow(0, frame));
}

// Returning TRUE from WM_CREATE makes the creation of the window fail; all other messages get the
// default handling.
MRESULT RefusingEditControl(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_CREATE) return MRFROMLONG(TRUE);
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

TEST_F(StartupTest, AnEditControlThatCannotBeCreatedGivesOneAlarmAndOneBox)
{
    HMODULE module;
    // StartProgram is not used, because the edit control class has to be replaced after the
    // application object exists and before the main window creates its edit control. The steps
    // must stay in this order.
    ASSERT_EQ(DosLoadModule(loadErrorBuffer, sizeof loadErrorBuffer, "BPMCC", &module), NO_ERROR);
    application = std::make_unique<PMApp>();
    hab = PMApp::hab;
    pm::RegisterSystemClass(WC_MLE, RefusingEditControl, 0, 0);
    ULONG alarms = PmQueryAlarmCount(WA_ERROR);
    ModalScript script;
    script.onMessageBox()
        .expectText("Edit Window not initialized")
        .expectTitle("Error")
        .expectStyle(MB_OK | MB_ICONHAND | MB_MOVEABLE)
        .answer(MBID_OK);
    mainWindow = std::make_unique<TMyWindow>();
    PmPumpMessages();
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(PmQueryAlarmCount(WA_ERROR), alarms + 1);
    EXPECT_EQ(hwndEdit, 0u);
    // The failure is reported but does not end the program: the main window still opens, with its
    // usual title and no edit control.
    EXPECT_TRUE(WinIsWindowVisible(Frame()));
    EXPECT_EQ(Title(), "Quillet for OS/2 - <untitled>");
}

// Earlier tests of the process leave Qt's threads running, and a forked child
// of a threaded process may crash before it gets to the exit looked for; the
// thread-safe style runs the test anew in a fresh process instead.
class FreshProcessDeathTests {
public:
    // The old style is kept and put back by the destructor, so the change lasts only as long as
    // the object and later tests are not affected. It must be made before EXPECT_EXIT, which reads
    // the style.
    FreshProcessDeathTests() : previous_(GTEST_FLAG_GET(death_test_style))
    {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }
    ~FreshProcessDeathTests() { GTEST_FLAG_SET(death_test_style, previous_); }
    FreshProcessDeathTests(const FreshProcessDeathTests&) = delete;
    FreshProcessDeathTests& operator=(const FreshProcessDeathTests&) = delete;

private:
    std::string previous_;
};

TEST(StartupExit, SecondConnectionEndsTheProcessWithCodeOne)
{
    FreshProcessDeathTests style;
    // The block runs in a child process. The constructor of the second object has to end it with
    // code 1; if both were made and the block ran to its end, the test would fail. The empty
    // pattern asks for no error output.
    EXPECT_EXIT(
        {
            PMApp first;
            PMApp second;
        },
        ::testing::ExitedWithCode(1), "");
}

TEST(StartupExit, WindowClassThatCannotBeRegisteredEndsTheProcessWithCodeOne)
{
    // Without the application object there is no anchor block to register with.
    FreshProcessDeathTests style;
    EXPECT_EXIT({ TMyWindow window; }, ::testing::ExitedWithCode(1), "");
}

// main() itself: arguments, the loop and the end through the Exit command.
std::string RunMainAndReadTitle(std::vector<std::string> arguments)
{
    // Static because QApplication keeps references to argc and argv for as long as it lives, which
    // is longer than this call.
    static int argc = 1;
    static char name[] = "quillet";
    static char* noArguments[] = {name, nullptr};
    // The timer needs an application before main makes one; an earlier test
    // may have made it already, and a second one would take the place of the
    // first, with none of the event filters the platform installed on it.
    if (!QCoreApplication::instance()) new QApplication(argc, noArguments);
    std::string title;
    // Set before QuilletMain, which does not return until its loop ends. The timer fires once
    // events are handled there; the title is read first, as the window does not outlive the
    // command posted next.
    QTimer::singleShot(0, [&] {
        title = WindowText(hwndFrame);
        WinPostMsg(hwndClient, WM_COMMAND, MPFROMSHORT(199), MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
    });
    std::vector<char*> argv;
    // The pointers lead into the strings of the parameter, which lives until the return. The
    // closing null follows the convention of argv and is not part of the count passed on.
    for (std::string& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    QuilletMain(static_cast<int>(arguments.size()), argv.data());
    return title;
}

TEST_F(StartupTest, TwoOrMoreArgumentsAreIgnored)
{
    // The program name counts as well, so three strings are two file arguments. Neither file is
    // opened, and fileName stays empty.
    EXPECT_EQ(RunMainAndReadTitle({"quillet", "a.cmd", "b.cmd"}), "Quillet for OS/2 - <untitled>");
    EXPECT_STREQ(fileName, "");
}

// Without BPMCC only the "Load Error" box appears. The library sits beside
// the test program, so the test runs a copy of the program elsewhere.
TEST(StartupLoadError, ChildRun)
{
    // In an ordinary run this test is skipped; it needs the folder and environment that the next
    // test prepares.
    if (!getenv("QUILLET_LOAD_ERROR_CHILD")) GTEST_SKIP() << "runs only as the child of LoadErrorBoxIsAllThatAppears";
    ModalScript script;
    script.onMessageBox()
        .expectText("Could not load BPMCC.DLL, program stopped.")
        .expectTitle("Load Error")
        .expectStyle(MB_OK | MB_ICONHAND | MB_MOVEABLE)
        .answer(MBID_OK);
    char name[] = "quillet";
    char* argv[] = {name, nullptr};
    QuilletMain(1, argv);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(hab, 0u);  // no application object
    EXPECT_EQ(hwndFrame, 0u);
    EXPECT_STREQ(loadErrorBuffer, "BPMCC");
}

TEST(StartupLoadError, LoadErrorBoxIsAllThatAppears)
{
    char self[512];
    // readlink adds no closing zero, so one byte is held back for it.
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    self[n] = '\0';
    auto bin = std::filesystem::path(self).parent_path();
    // The process id keeps runs at the same time out of each other's folder.
    auto folder = std::filesystem::temp_directory_path() / ("quillet-nobpmcc-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(self, folder / "app_tests", std::filesystem::copy_options::overwrite_existing);
    // The platform library has to come along or the copy would not start. BPMCC is left behind,
    // which is the condition under test.
    std::filesystem::copy_file(bin / "libpmplatform.so", folder / "libpmplatform.so",
                               std::filesystem::copy_options::overwrite_existing);
    pid_t child = fork();
    if (child == 0) {
        // Without this variable the child would skip its test and still exit with 0, and this test
        // would pass having checked nothing.
        setenv("QUILLET_LOAD_ERROR_CHILD", "1", 1);
        // Emptied so that BPMCC is not found through a search path inherited from the parent.
        setenv("LIBPATH", "", 1);
        std::string program = (folder / "app_tests").string();
        execl(program.c_str(), program.c_str(), "--gtest_filter=StartupLoadError.ChildRun", nullptr);
        // Reached only when execl fails. _exit leaves at once, without running the rest of the
        // parent's tests in the child, and 127 makes the check below fail.
        _exit(127);
    }
    int status = 0;
    waitpid(child, &status, 0);
    // Only after the wait, since the child runs from this folder, and before the checks, so that a
    // failed one does not leave the folder behind.
    std::filesystem::remove_all(folder);
    // An exit code means something only after a normal end, so a child ended by a signal is caught
    // here first.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the child run failed; run it alone to see why";
}

}  // namespace
