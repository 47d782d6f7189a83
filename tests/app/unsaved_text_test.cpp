// Unsaved text is never lost: not to Cancel at exit, not to a Yes whose save
// did not happen, and not to Undo right after a load. The text kept when the
// program is ended from outside has tests of its own.
#include "AppFixture.h"

#include "EditControl.h"
#include "FileContents.h"

#include "state/EditorState.h"

#include "pm/mle.h"
#include "pm/stddlg.h"
#include "pm/testhooks.h"

#include "resources/ids.h"

#include <filesystem>
#include <string>

#include <sys/mount.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const char* const changedQuestion = "The file has changed, do you want to save it?";

bool Changed() { return LONGFROMMR(WinSendMsg(hwndEdit, MLM_QUERYCHANGED, nullptr, nullptr)) != 0; }

bool QuitIsQueued()
{
    QMSG message;
    return WinPeekMsg(hab, &message, 0, WM_QUIT, WM_QUIT, PM_NOREMOVE) != FALSE;
}

class UnsavedTextTest : public AppFixture {
protected:
    std::string Path(const std::string& name) const { return folder + "/" + name; }

    void Type(const std::string& text) { WinSendMsg(hwndEdit, MLM_INSERT, MPFROMP(text.c_str()), nullptr); }

    static void Answer(ModalScript& script, ULONG mbid)
    {
        script.onMessageBox().expectText(changedQuestion).answer(mbid);
    }
    static void CancelSaveAs(ModalScript& script)
    {
        script.onDialog(DLG_FILE).expectTitle("Save File").press(DID_CANCEL_PB);
    }
    // Close as the window manager's close button or Alt+F4 sends it.
    void Close()
    {
        WinPostMsg(Frame(), WM_SYSCOMMAND, MPFROMSHORT(SC_CLOSE), MPFROM2SHORT(CMDSRC_MENU, FALSE));
        PmPumpMessages();
    }
    void Exit() { Command(CMD_EXIT); }
};

// Cancel, and Yes whose Save As is cancelled, keep the program, the text and
// its changed mark, whether the user chose Exit or closed the window.
TEST_F(UnsavedTextTest, ExitAndCloseEndNothingWhileTheTextWouldBeLost)
{
    StartProgram();
    Type("unsaved");
    for (bool viaClose : {false, true}) {
        SCOPED_TRACE(viaClose ? "Close" : "Exit");
        for (bool saveAsCancelled : {false, true}) {
            ModalScript script;
            if (saveAsCancelled) {
                Answer(script, MBID_YES);
                CancelSaveAs(script);
            } else {
                Answer(script, MBID_CANCEL);
            }
            viaClose ? Close() : Exit();
            EXPECT_TRUE(script.finished());
            EXPECT_FALSE(QuitIsQueued());
            EXPECT_TRUE(WinIsWindowVisible(Frame()));
            EXPECT_EQ(EditText(), "unsaved");
            EXPECT_TRUE(Changed());
        }
    }
    // No ends the loop, and the question is not asked a second time.
    {
        ModalScript script;
        Answer(script, MBID_NO);
        Exit();
        EXPECT_TRUE(script.finished());
        EXPECT_TRUE(QuitIsQueued());
    }
    ModalScript none;
    StopProgram();
    EXPECT_TRUE(none.finished());
    EXPECT_TRUE(fs::exists(Path("QUILLET.INI"))) << "the settings are saved when the program ends";
}

TEST_F(UnsavedTextTest, YesWithSaveAsCancelledKeepsTheTextBeforeNewAndOpen)
{
    WriteFile(Path("other.cmd"), "other");
    StartProgram();
    Type("unsaved");
    for (USHORT command : {USHORT(CMD_NEW), USHORT(CMD_OPEN)}) {
        ModalScript script;
        Answer(script, MBID_YES);
        CancelSaveAs(script);  // Open shows no file dialog after that
        Command(command);
        EXPECT_TRUE(script.finished()) << command;
        EXPECT_EQ(EditText(), "unsaved") << command;
        EXPECT_TRUE(Changed()) << command;
        EXPECT_STREQ(fileName, "") << command;
    }
}

// A Yes whose write fails on a full disk: message 9, and the program, the
// text and the old file all stay.
TEST_F(UnsavedTextTest, YesWithAFailedWriteAtExitKeepsTheProgramRunning)
{
    const std::string mountPoint = Path("small");
    fs::create_directories(mountPoint);
    if (geteuid() != 0 || mount("tmpfs", mountPoint.c_str(), "tmpfs", 0, "size=64k") != 0)
        GTEST_SKIP() << "mounting a small tmpfs needs root (or CAP_SYS_ADMIN); the full-disk case was not run";
    struct Unmount {
        std::string at;
        ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
    } unmount{mountPoint};
    const std::string file = mountPoint + "/proc.cmd";
    WriteFile(file, "old text");
    WriteFile(mountPoint + "/filler", std::string(40000, 'f'));

    StartProgram(file);
    Type(std::string(60000, 'x'));
    ModalScript script;
    Answer(script, MBID_YES);
    script.onMessageBox().expectText("Cannot write to file.").answer(MBID_OK);
    Exit();
    EXPECT_TRUE(script.finished());
    EXPECT_FALSE(QuitIsQueued());
    EXPECT_TRUE(Changed());
    EXPECT_EQ(ReadFile(file), "old text");
    // Leave without the question: the text is not what this test keeps.
    WinSendMsg(hwndEdit, MLM_SETCHANGED, MPFROMSHORT(FALSE), nullptr);
    StopProgram();
}

// Loading a file is not an edit: Undo is greyed and does nothing, after Open
// and at start alike. Import inserts into the user's text and stays undoable.
TEST_F(UnsavedTextTest, UndoCannotTakeBackALoad)
{
    WriteFile(Path("a.cmd"), "say 'a'\r\n");
    WriteFile(Path("b.cmd"), "say 'b'\r\n");
    StartProgram(Path("a.cmd"));
    auto undoable = [] { return SHORT1FROMMR(WinSendMsg(hwndEdit, MLM_QUERYUNDO, nullptr, nullptr)) != 0; };
    EXPECT_FALSE(undoable()) << "at start";
    {
        ModalScript script;
        script.onDialog(DLG_FILE).setText(DID_FILENAME_ED, Path("b.cmd")).press(DID_OK_PB);
        Command(CMD_OPEN);
        EXPECT_TRUE(script.finished());
    }
    EXPECT_FALSE(undoable()) << "after Open";
    WinSendMsg(hwndEdit, MLM_UNDO, nullptr, nullptr);
    EXPECT_EQ(EditText(), "say 'b'\r\n");
    EXPECT_FALSE(Changed());
    {
        ModalScript script;
        script.onDialog(DLG_FILE).setText(DID_FILENAME_ED, Path("a.cmd")).press(DID_OK_PB);
        Command(CMD_IMPORT);
        EXPECT_TRUE(script.finished());
    }
    EXPECT_TRUE(undoable()) << "after Import";
    WinSendMsg(hwndEdit, MLM_UNDO, nullptr, nullptr);
    EXPECT_EQ(EditText(), "say 'b'\r\n");
}

}  // namespace
