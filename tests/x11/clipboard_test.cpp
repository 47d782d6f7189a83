// The clipboard is the desktop's: text copied in Quillet pastes into other
// programs with LF line ends, and their text pastes into Quillet with the
// document's own. xclip plays the other program on the X screen the test
// runs on.
#include "AppFixture.h"

#include "EditControl.h"
#include "FileContents.h"

#include "state/EditorState.h"

#include "pm/mle.h"
#include "pm/testhooks.h"

#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>
#include <QProcess>
#include <QTimer>

#include <string>


namespace {

// Runs an event loop until `done` fires; Qt serves the clipboard meanwhile.
// The timer only keeps a broken run from hanging.
template <typename Sender, typename Signal>
bool WaitFor(Sender* sender, Signal done)
{
    QEventLoop loop;
    QObject::connect(sender, done, &loop, &QEventLoop::quit);
    QTimer::singleShot(20000, &loop, [&loop] { loop.exit(1); });
    return loop.exec() == 0;
}

class X11ClipboardTest : public AppFixture {
protected:
    void StartWith(const std::string& text)
    {
        WriteFile(folder + "/proc.cmd", text);
        StartProgram(folder + "/proc.cmd");
        ASSERT_NE(hwndEdit, 0u);
        ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    }
    void TearDown() override
    {
        if (owner.state() != QProcess::NotRunning) {
            owner.kill();
            owner.waitForFinished();
        }
        WinSendMsg(hwndEdit, MLM_SETCHANGED, MPFROMSHORT(FALSE), nullptr);
        AppFixture::TearDown();
        ForgetDocumentAndSearch();
    }

    // What another program reads from the clipboard.
    static std::string OtherProgramPastes()
    {
        QProcess reader;
        reader.start("xclip", {"-o", "-selection", "clipboard"});
        EXPECT_TRUE(reader.waitForStarted()) << "xclip is missing: scripts/setup.sh installs it";
        if (reader.state() != QProcess::NotRunning) EXPECT_TRUE(WaitFor(&reader, &QProcess::finished));
        return reader.readAllStandardOutput().toStdString();
    }

    // Another program copies text; it owns the clipboard until the test ends.
    void OtherProgramCopies(const std::string& text)
    {
        QClipboard* clipboard = QGuiApplication::clipboard();
        QEventLoop loop;
        QObject::connect(clipboard, &QClipboard::dataChanged, &loop, &QEventLoop::quit);
        QTimer::singleShot(20000, &loop, [&loop] { loop.exit(1); });
        owner.start("xclip", {"-i", "-selection", "clipboard", "-quiet"});
        ASSERT_TRUE(owner.waitForStarted()) << "xclip is missing: scripts/setup.sh installs it";
        owner.write(text.data(), static_cast<qint64>(text.size()));
        owner.closeWriteChannel();
        ASSERT_EQ(loop.exec(), 0) << "the clipboard never changed hands";
        ASSERT_FALSE(clipboard->ownsClipboard());
    }

    QProcess owner;
};

TEST_F(X11ClipboardTest, CopiedAndCutTextReachesOtherProgramsWithLfLineEnds)
{
    StartWith("say '\xC3\xA4'\r\nexit\r\n");
    SelectText(0, TextLength());
    Command(203);
    EXPECT_EQ(OtherProgramPastes(), "say '\xC3\xA4'\nexit\n");
    SelectText(0, 4);
    Command(202);
    EXPECT_EQ(OtherProgramPastes(), "say ");
    EXPECT_EQ(EditText(), "'\xC3\xA4'\r\nexit\r\n");
}

TEST_F(X11ClipboardTest, TextOfOtherProgramsPastesWithTheDocumentsLineEnds)
{
    for (const std::string lineEnd : {"\r\n", "\n"}) {
        SCOPED_TRACE(lineEnd == "\n" ? "LF document" : "CR LF document");
        StartWith("exit" + lineEnd);
        OtherProgramCopies("say 1\nsay '\xC3\xA4'\n");
        PmOpenMenu(Frame(), 200);
        PmPumpMessages();
        EXPECT_EQ(SHORT1FROMMR(WinSendMsg(WinWindowFromID(Frame(), FID_MENU), MM_QUERYITEMATTR, MPFROM2SHORT(204, TRUE),
                                          MPFROMSHORT(MIA_DISABLED))),
                  0)
            << "Paste is offered";
        SelectText(0, 0);
        Command(204);
        EXPECT_EQ(EditText(), "say 1" + lineEnd + "say '\xC3\xA4'" + lineEnd + "exit" + lineEnd);
        owner.kill();
        owner.waitForFinished();
        WinSendMsg(hwndEdit, MLM_SETCHANGED, MPFROMSHORT(FALSE), nullptr);
        StopProgram();
    }
}

}  // namespace
