// The REXX book from the editor: F10 starts the viewer at the book's start,
// maximized; Ctrl+F1 starts it at the selected word in a normal window. The
// started viewer is the real one; the test reads what it was given from the
// system's view of the process.
#include "AppFixture.h"

#include "state/EditorState.h"
#include "sessions/session_table.h"

#include "pm/mle.h"
#include "pm/testhooks.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

std::vector<std::string> NulSeparated(const std::string& file)
{
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::vector<std::string> parts;
    std::string part;
    for (char c : bytes) {
        if (c == '\0') {
            parts.push_back(part);
            part.clear();
        } else {
            part += c;
        }
    }
    return parts;
}

struct StartedViewer {
    std::vector<std::string> arguments;  // without the program itself
    std::string program;
    std::string windowState;
};

class RexxBookTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        // The viewer keeps its index in the cache folder; the test's own.
        setenv("XDG_CACHE_HOME", folder.c_str(), 1);
        viewSessionId = 0;
    }

    void TearDown() override
    {
        AppFixture::TearDown();  // the main window stops the last viewer
        viewSessionId = 0;
        unsetenv("XDG_CACHE_HOME");
    }

    void Select(const std::string& text)
    {
        WinSendMsg(hwndEdit, MLM_INSERT, MPFROMP(text.c_str()), nullptr);
        WinSendMsg(hwndEdit, MLM_SETSEL, MPFROMLONG(0), MPFROMLONG(static_cast<ULONG>(text.size())));
    }

    void Press(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        PmPumpMessages();
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr) << "no widget has the focus";
        QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
        PmPumpMessages();
    }

    StartedViewer Viewer() const
    {
        StartedViewer viewer;
        pm::Session* session = pm::SessionTable::Instance().Find(viewSessionId);
        if (session == nullptr) return viewer;
        const std::string proc = "/proc/" + std::to_string(session->group.Leader());
        // The start returns as the new program's exec begins; until the exec
        // is through, the system shows no command line for it.
        std::vector<std::string> argv = NulSeparated(proc + "/cmdline");
        for (int tries = 0; argv.empty() && tries < 500; ++tries) {
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
            argv = NulSeparated(proc + "/cmdline");
        }
        if (argv.empty()) return viewer;
        viewer.program = argv.front();
        viewer.arguments.assign(argv.begin() + 1, argv.end());
        for (const std::string& variable : NulSeparated(proc + "/environ")) {
            if (variable.rfind("PM_SESSION_WINDOW=", 0) == 0) viewer.windowState = variable.substr(18);
        }
        return viewer;
    }
};

TEST_F(RexxBookTest, F10OpensTheBookAtItsStartMaximized)
{
    StartProgram();
    Press(Qt::Key_F10);
    ASSERT_NE(viewSessionId, 0u);
    const StartedViewer viewer = Viewer();
    EXPECT_TRUE(viewer.program.ends_with("/system/view.exe")) << viewer.program;
    EXPECT_EQ(viewer.arguments, std::vector<std::string>{"rexx"});
    EXPECT_EQ(viewer.windowState, "maximized");
}

TEST_F(RexxBookTest, CtrlF1OpensTheBookAtTheSelectedWordInANormalWindow)
{
    StartProgram();
    Select("SAY");
    Press(Qt::Key_F1, Qt::ControlModifier);
    ASSERT_NE(viewSessionId, 0u);
    const StartedViewer viewer = Viewer();
    EXPECT_EQ(viewer.arguments, (std::vector<std::string>{"rexx", "SAY"}));
    EXPECT_EQ(viewer.windowState, "normal");
}

TEST_F(RexxBookTest, CtrlF1WithoutASelectionStartsNothing)
{
    StartProgram();
    WinSendMsg(hwndEdit, MLM_INSERT, MPFROMP("say 'hello'"), nullptr);
    Press(Qt::Key_F1, Qt::ControlModifier);
    EXPECT_EQ(viewSessionId, 0u);
}

// The viewer's parameters hold 80 bytes: "rexx", a blank and 74 characters.
TEST_F(RexxBookTest, SelectionsAreShapedToFitTheViewersParameters)
{
    struct Case {
        const char* name;
        std::string selection;
        std::vector<std::string> arguments;
    };
    const std::string longWord(200, 'x');
    const Case cases[] = {
        {"a selection that fits is passed whole", "parse arg", {"rexx", "parse", "arg"}},
        {"line ends become blanks", "SysFileTree\r\nSysMkDir", {"rexx", "SysFileTree", "SysMkDir"}},
        {"a long selection gives its first word", "  SysFileTree('*', 'files.', 'FO') " + std::string(80, 'y'),
         {"rexx", "SysFileTree('*',"}},
        {"a first word too long is cut to the room", longWord + " more", {"rexx", std::string(74, 'x')}},
    };
    StartProgram();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WinSendMsg(hwndEdit, MLM_SETSEL, MPFROMLONG(0), MPFROMLONG(100000));
        WinSendMsg(hwndEdit, MLM_CLEAR, nullptr, nullptr);
        Select(c.selection);
        Command(1001);
        EXPECT_EQ(Viewer().arguments, c.arguments);
        DosStopSession(STOP_SESSION_SPECIFIED, viewSessionId);
    }
}

} // namespace
