// What the window system itself is told and shows, on a real X screen
// (1024 x 768, with a window manager): the title of a box with an empty
// title, and where the help window opens.
#include "AppFixture.h"
#include "XScreen.h"

#include "framework/Help.h"
#include "framework/MessageBoxes.h"
#include "state/EditorState.h"

#include "help/help_query.h"
#include "pm/testhooks.h"
#include "window/wm.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

class WindowSystemX11Test : public AppFixture {};


// The title the window manager shows, as the X server holds it.
std::string NetWmName(QWidget* widget)
{
    const std::string command = "xprop -id " + std::to_string(widget->winId()) + " _NET_WM_NAME";
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[512];
        while (fgets(buffer, sizeof buffer, pipe)) output += buffer;
        pclose(pipe);
    }
    return output;
}

TEST_F(WindowSystemX11Test, ABoxWithAnEmptyTitleShowsAnEmptyTitleBar)
{
    StartProgram();
    ASSERT_EQ(QGuiApplication::platformName(), "xcb");
    ModalScript script;
    std::string shown;
    script.onMessageBox().run([&](HWND box) {
        ASSERT_TRUE(Framed(pm::WidgetOf(box)));
        shown = NetWmName(pm::WidgetOf(box));
    }).answer(MBID_CANCEL);
    ShowMessageBox(Client(), "The file has changed, do you want to save it?", "", MB_YESNOCANCEL | MB_ICONQUESTION,
                   FALSE);
    EXPECT_TRUE(script.finished());
    // xprop prints the property as _NET_WM_NAME(UTF8_STRING) = "...".
    ASSERT_NE(shown.find("_NET_WM_NAME"), std::string::npos) << shown;
    const std::string value = shown.substr(shown.find('"') + 1, shown.rfind('"') - shown.find('"') - 1);
    EXPECT_EQ(value.find_first_not_of(' '), std::string::npos) << shown;
    std::printf("box title as X holds it: %s", shown.c_str());
}

TEST_F(WindowSystemX11Test, TheHelpWindowOpensWhollyOnTheScreen)
{
    fs::copy_file(fs::read_symlink("/proc/self/exe").parent_path() / "QUILLET.HLP", folder + "/QUILLET.HLP");
    StartProgram();
    ASSERT_EQ(helpAvailable, 1u);
    ASSERT_TRUE(Framed(pm::WidgetOf(Frame())));
    Command(902);  // General Help
    QWidget* help = pm::help::HelpWidgetOf(hwndHelp);
    ASSERT_NE(help, nullptr);
    ASSERT_TRUE(Framed(help));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    ASSERT_EQ(screen.size(), QSize(1024, 768));
    const QRect decorated = help->frameGeometry();
    std::printf("help window frame at %d,%d %dx%d\n", decorated.x(), decorated.y(), decorated.width(),
                decorated.height());
    EXPECT_TRUE(screen.contains(decorated)) << "help window frame at " << decorated.x() << "," << decorated.y() << " "
                                            << decorated.width() << "x" << decorated.height();
}

}  // namespace
