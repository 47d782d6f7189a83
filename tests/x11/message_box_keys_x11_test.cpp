// Keys pressed in a message box as a user presses them: xdotool gives the key
// to the X server, which hands it to the focused window (the box's focused
// button), while the modal loop waits for input as it does in the program,
// with no test hook running to wake it.
#include "AppFixture.h"
#include "XScreen.h"

#include "resources/ids.h"
#include "state/EditorState.h"

#include "pm/mle.h"
#include "pm/testhooks.h"
#include "window/wm.h"

#include <QApplication>
#include <QProcess>
#include <QTimer>
#include <QWidget>

#include <string>

namespace {

constexpr USHORT kWatchdogAnswer = 0x7777;

// Answers the next modal window with one key from xdotool, once the window is
// active and one of its buttons has the focus. A box that the key leaves open
// is answered after ten seconds by the watchdog, which the test then sees.
class KeyFromXServer {
public:
    explicit KeyFromXServer(std::string key) : key(std::move(key))
    {
        PmSetModalHook(&KeyFromXServer::Hook, this);
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [this] {
            watchdogFired = true;
            WinPostMsg(box, WM_COMMAND, MPFROMSHORT(kWatchdogAnswer), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
        });
    }
    ~KeyFromXServer()
    {
        watchdog.stop();
        GuardUnscriptedModals(true);
    }

    bool sent = false;
    bool watchdogFired = false;
    std::string boxText;

private:
    static void Hook(HWND hwnd, void* context) { static_cast<KeyFromXServer*>(context)->send(hwnd); }

    void send(HWND hwnd)
    {
        // Called once: the loop then waits with no hook, as it does for a user.
        PmSetModalHook(nullptr, nullptr);
        box = hwnd;
        boxText = MessageBoxText(hwnd);
        QWidget* widget = pm::WidgetOf(hwnd);
        bool ready = Framed(widget) && QTest::qWaitFor([&] {
            QWidget* focus = QApplication::focusWidget();
            return widget->isActiveWindow() && focus && focus->window() == widget &&
                   pm::ClassNameOf(pm::WindowOfWidget(focus)) == "#3";
        }, 10000);
        if (!ready) {
            ADD_FAILURE() << "the box '" << boxText << "' never became active with a focused button";
            WinPostMsg(hwnd, WM_COMMAND, MPFROMSHORT(kWatchdogAnswer), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
            return;
        }
        sent = QProcess::startDetached("xdotool", {"key", QString::fromStdString(key)});
        watchdog.start(10000);
    }

    std::string key;
    HWND box = 0;
    QTimer watchdog;
};

bool QuitIsQueued()
{
    QMSG message;
    return WinPeekMsg(hab, &message, 0, WM_QUIT, WM_QUIT, PM_NOREMOVE) != FALSE;
}

void DropQueuedQuit()
{
    QMSG message;
    while (WinPeekMsg(hab, &message, 0, WM_QUIT, WM_QUIT, PM_REMOVE)) {
    }
}

class MessageBoxKeysX11Test : public AppFixture {};

TEST_F(MessageBoxKeysX11Test, EscapeAnswersABoxWithOnlyOKAtOnce)
{
    KeyFromXServer escape("Escape");
    StartProgram(folder + "/missing.cmd");
    EXPECT_TRUE(escape.sent);
    EXPECT_EQ(escape.boxText, "Cannot open input file.");
    EXPECT_FALSE(escape.watchdogFired) << "Esc left the box open";
    EXPECT_EQ(Title(), "Quillet for OS/2 - <untitled>");
}

TEST_F(MessageBoxKeysX11Test, EscapeCancelsAnOKCancelBoxAtOnce)
{
    StartProgram();
    ASSERT_TRUE(Framed(pm::WidgetOf(Frame())));
    KeyFromXServer escape("Escape");
    const ULONG answer = WinMessageBox(HWND_DESKTOP, Frame(), "Stop it?", "", 1, MB_OKCANCEL | MB_ERROR);
    EXPECT_TRUE(escape.sent);
    EXPECT_FALSE(escape.watchdogFired) << "Esc left the box open";
    EXPECT_EQ(answer, ULONG(MBID_CANCEL));
}

// Esc in the exit question keeps the program; N in the next one ends it.
TEST_F(MessageBoxKeysX11Test, EscapeInTheExitQuestionKeepsTheProgramAndNThenEndsIt)
{
    StartProgram();
    ASSERT_TRUE(Framed(pm::WidgetOf(Frame())));
    WinSendMsg(hwndEdit, MLM_INSERT, MPFROMP("say 'changed'"), nullptr);
    {
        KeyFromXServer escape("Escape");
        Command(CMD_EXIT);
        EXPECT_TRUE(escape.sent);
        EXPECT_EQ(escape.boxText, "The file has changed, do you want to save it?");
        EXPECT_FALSE(escape.watchdogFired) << "Esc left the box open";
        EXPECT_FALSE(QuitIsQueued());
    }
    {
        KeyFromXServer no("n");
        Command(CMD_EXIT);
        EXPECT_TRUE(no.sent);
        EXPECT_EQ(no.boxText, "The file has changed, do you want to save it?");
        EXPECT_FALSE(no.watchdogFired) << "N left the box open";
        EXPECT_TRUE(QuitIsQueued());
    }
    DropQueuedQuit();
}

}  // namespace
