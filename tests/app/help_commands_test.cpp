// The program's help: created at start from the settings folder, the Help
// menu's commands, the dialogs' panels, and what happens without a library.
#include "AppFixture.h"

#include "FileContents.h"

#include "framework/PMApp.h"
#include "state/EditorState.h"
#include "mainwin/TMyWindow.h"
#include "framework/Help.h"

#include "help/help_query.h"
#include "window/wm.h"

#include "resources/ids.h"

#include "pm/help.h"
#include "pm/mle.h"
#include "pm/testhooks.h"

#include <QAction>
#include <QMenu>
#include <QTest>

#include <filesystem>
#include <functional>
#include <vector>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

std::string BuiltLibrary() { return (fs::read_symlink("/proc/self/exe").parent_path() / "QUILLET.HLP").string(); }

class HelpCommandsTest : public AppFixture {
protected:
    pm::help::HelpWindowState Shown() { PmPumpMessages(); return pm::help::QueryHelpWindow(hwndHelp); }

    // The library panel the help window shows, 0 for none.
    USHORT ShownPanel()
    {
        const pm::help::HelpWindowState state = Shown();
        return state.visible && !state.page.usingHelp ? state.page.panel : 0;
    }

    void Dismiss() { WinSendMsg(hwndHelp, HM_DISMISS_WINDOW, nullptr, nullptr); }

    // The menu's pull-down that holds the item id (or is it), or 0.
    QMenu* PulldownOf(USHORT id)
    {
        for (QMenu* menu : pm::WidgetOf(Frame())->findChildren<QMenu*>()) {
            if (menu->menuAction()->data().toUInt() == id) return menu;
            for (QAction* action : menu->actions())
                if (!action->menu() && action->data().toUInt() == id) return menu;
        }
        return nullptr;
    }
};

TEST_F(HelpCommandsTest, TheLibraryInTheSettingsFolderServesTheHelpMenuAndTheDialogs)
{
    fs::copy_file(BuiltLibrary(), folder + "/QUILLET.HLP");
    StartProgram();
    ASSERT_EQ(helpAvailable, 1u);
    EXPECT_EQ(WinQueryHelpInstance(Frame()), hwndHelp);

    Command(902);  // General Help: the frame's extended help
    auto state = Shown();
    EXPECT_TRUE(state.visible);
    EXPECT_EQ(state.page.panel, 2100);
    EXPECT_EQ(state.title.find("Quillet Help") != std::string::npos, true) << state.title;

    Command(903);  // Using Help: the manager's own panel
    EXPECT_TRUE(Shown().page.usingHelp);

    Command(901);  // Help Index
    EXPECT_EQ(Shown().navigator, pm::help::Navigator::Index);

    ShowDialogHelp(2250);
    EXPECT_EQ(Shown().page.panel, 2250);
    EXPECT_FALSE(Shown().page.usingHelp);
}

// The file dialog's Help button shows the panel of the dialog's kind.
TEST_F(HelpCommandsTest, TheFileDialogsHelpButtonShowsItsPanel)
{
    StartProgram();
    ASSERT_EQ(helpAvailable, 1u);
    struct Case {
        USHORT command;
        USHORT panel;
    } cases[] = {{102, 2230}, {103, 2230}, {111, 2250}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        ModalScript script;
        script.onDialog(100).press(998).run([&](HWND) {
            PmPumpMessages();
            EXPECT_EQ(pm::help::QueryHelpWindow(hwndHelp).page.panel, c.panel);
        }).press(DID_CANCEL);
        Command(c.command);
        EXPECT_TRUE(script.finished());
    }
}

// Whatever stands at the library's place, start-up neither hangs nor reads
// without end: a FIFO without a writer and a device give message 10.
TEST_F(HelpCommandsTest, AFifoOrADeviceAsTheLibraryGivesMessageTen)
{
    const std::string library = folder + "/QUILLET.HLP";
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"a FIFO", [&] { ASSERT_EQ(mkfifo(library.c_str(), 0600), 0); }},
        {"/dev/zero", [&] { fs::create_symlink("/dev/zero", library); }},
    };
    for (const auto& [what, make] : cases) {
        SCOPED_TRACE(what);
        fs::remove(library);
        make();
        ModalScript script;
        script.onMessageBox().expectText("Failed to load help manager.").answer(MBID_OK);
        StartProgram();
        EXPECT_TRUE(script.finished());
        EXPECT_EQ(helpAvailable, 0u);
        StopProgram();
    }
}

TEST_F(HelpCommandsTest, ADamagedLibraryGivesMessageTenAndLeavesHelpUnavailable)
{
    WriteFile(folder + "/QUILLET.HLP", "this is not a help library");
    ModalScript script;
    script.onMessageBox().expectTitle("Quillet").expectText("Failed to load help manager.").answer(MBID_OK);
    StartProgram();
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(helpAvailable, 0u);
    // The commands and the dialogs' help do nothing and say nothing.
    for (USHORT command : {901, 902, 903}) Command(command);
    ShowDialogHelp(2230);
    ShowHelpIndex();
    EXPECT_FALSE(pm::help::QueryHelpWindow(hwndHelp).visible);
    EXPECT_EQ(script.boxes().size(), 1u);
    // Shift+F1 is command 901 through the accelerator table: nothing either.
    WinPostMsg(Client(), WM_COMMAND, MPFROMSHORT(901), MPFROM2SHORT(CMDSRC_ACCELERATOR, FALSE));
    PmPumpMessages();
    EXPECT_EQ(script.boxes().size(), 1u);
}

}  // namespace
