// Opening a file that takes a while to read: the window keeps painting the
// text as it arrives, and what an impatient user does meanwhile (typing,
// Ctrl+O, closing the window) neither reaches the half-loaded text nor
// starts anything once the text is whole.
#include "AppFixture.h"

#include "FileContents.h"

#include "state/EditorState.h"

#include "pm/mle.h"
#include "pm/stddlg.h"
#include "pm/testhooks.h"

#include "window/wm.h"

#include <QApplication>
#include <QEvent>
#include <QTest>
#include <QWidget>

#include <functional>
#include <string>

namespace {

ULONG TextLength() { return LONGFROMMR(WinSendMsg(hwndEdit, MLM_QUERYTEXTLENGTH, nullptr, nullptr)); }

// Sees every paint of the edit control; the first one that shows a partly
// loaded text runs the user's doings.
class PaintWatcher : public QObject {
public:
    PaintWatcher(ULONG fullLength, std::function<void()> whileLoading)
        : fullLength(fullLength), whileLoading(std::move(whileLoading))
    {
        qApp->installEventFilter(this);
    }
    ~PaintWatcher() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || !object->isWidgetType()) return false;
        if (pm::WindowOfWidget(static_cast<QWidget*>(object)) != hwndEdit) return false;
        const ULONG length = TextLength();
        if (length == 0 || length >= fullLength) return false;
        ++paintsWhileLoading;
        if (paintsWhileLoading == 1) whileLoading();
        return false;
    }

    const ULONG fullLength;
    std::function<void()> whileLoading;
    int paintsWhileLoading = 0;
};

// Every call of WinKeepAlive lets the window system in, so that a small file
// shows what a large one does on a slow machine.
struct EveryChunkKeepsAlive {
    EveryChunkKeepsAlive() { PmSetKeepAliveInterval(0); }
    ~EveryChunkKeepsAlive() { PmSetKeepAliveInterval(100); }
};

class LongLoadTest : public AppFixture {};

TEST_F(LongLoadTest, TheWindowPaintsWhileALargeFileLoadsAndTakesNoInputUntilItIsWhole)
{
    std::string text;
    ULONG lines = 0;
    for (; text.size() < 64 * 1024; ++lines) text += "say 'line " + std::to_string(lines) + "'\r\n";
    // The edit control counts a line break as one character.
    const ULONG length = static_cast<ULONG>(text.size()) - lines;
    const std::string path = folder + "/large.cmd";
    WriteFile(path, text);
    StartProgram();
    QWidget* frame = pm::WidgetOf(Frame());
    QWidget* edit = pm::WidgetOf(hwndEdit);

    EveryChunkKeepsAlive keepAlive;
    PaintWatcher watcher(length, [&] {
        QTest::keyClick(edit, Qt::Key_X);
        QTest::keyClick(edit, Qt::Key_O, Qt::ControlModifier);
        frame->close();
    });
    ModalScript script;
    script.onDialog(100).setText(DID_FILENAME_ED, path).press(DID_OK_PB);
    Command(102);
    EXPECT_TRUE(script.finished());  // and no second Open dialog
    EXPECT_GT(watcher.paintsWhileLoading, 0);

    EXPECT_EQ(TextLength(), length);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(hwndEdit, MLM_QUERYCHANGED, nullptr, nullptr)), 0u);
    QMSG quit;
    EXPECT_FALSE(WinPeekMsg(hab, &quit, 0, WM_QUIT, WM_QUIT, PM_NOREMOVE)) << "the close reached the program";
    EXPECT_TRUE(WinIsWindowVisible(Frame()));

    // Once the text is whole, typing works again.
    WinSetFocus(HWND_DESKTOP, hwndEdit);
    PmPumpMessages();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_X);
    PmPumpMessages();
    EXPECT_EQ(TextLength(), length + 1);
    ModalScript atExit;
    atExit.onMessageBox().answer(MBID_NO);
    StopProgram();
}

// Sees whether the edit control was painted before the start-up file's text
// came into it.
class FirstPaintWatcher : public QObject {
public:
    // The program makes its application as it starts; the watcher must be
    // there before that, so the application is made first.
    FirstPaintWatcher()
    {
        pm::EnsureApplication();
        qApp->installEventFilter(this);
    }
    ~FirstPaintWatcher() override { qApp->removeEventFilter(this); }

    bool eventFilter(QObject* object, QEvent* event) override
    {
        if (painted || event->type() != QEvent::Paint || !object->isWidgetType() || hwndEdit == 0) return false;
        if (pm::WindowOfWidget(static_cast<QWidget*>(object)) != hwndEdit) return false;
        painted = true;
        lengthAtFirstPaint = TextLength();
        return false;
    }

    bool painted = false;
    ULONG lengthAtFirstPaint = 0;
};

// A file named at start-up is read into a window that is already on the
// screen: its first paint shows an empty text, and the text follows.
TEST_F(LongLoadTest, TheWindowShowsBeforeTheStartupFileIsRead)
{
    std::string text;
    ULONG lines = 0;
    for (; text.size() < 256 * 1024; ++lines) text += "say 'line " + std::to_string(lines) + "'\r\n";
    const std::string path = folder + "/large.cmd";
    WriteFile(path, text);
    FirstPaintWatcher watcher;
    StartProgram(path);
    EXPECT_TRUE(watcher.painted);
    EXPECT_EQ(watcher.lengthAtFirstPaint, 0u);
    EXPECT_EQ(TextLength(), static_cast<ULONG>(text.size()) - lines);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(hwndEdit, MLM_QUERYCHANGED, nullptr, nullptr)), 0u);
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(hwndEdit, MLM_QUERYUNDO, nullptr, nullptr)), 0);
}

}  // namespace
