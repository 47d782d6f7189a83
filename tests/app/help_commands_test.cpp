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

// Each entry of the main window's help subtable, as the user reaches it: F1
// with its pull-down open and the item highlighted (or none, for the
// pull-down itself).
TEST_F(HelpCommandsTest, F1OnEveryMenuItemOfTheHelpTableShowsItsPanel)
{
    StartProgram();
    ASSERT_EQ(helpAvailable, 1u);
    // Text, changed, selected and copied, so that no item of the table is
    // greyed: Qt highlights no greyed item.
    const char text[] = "say 'hello'";
    WinSendMsg(hwndEdit, MLM_INSERT, MPFROMP(text), nullptr);
    WinSendMsg(hwndEdit, MLM_SETSEL, MPFROMLONG(0), MPFROMLONG(5));
    Command(CMD_COPY);
    searchAgainEnabled = 1;  // as after a search
    const USHORT table[][2] = {
        {100, 2210}, {101, 2220}, {102, 2230}, {103, 2260}, {110, 2240}, {111, 2250}, {200, 2310},
        {201, 2320}, {202, 2330}, {203, 2340}, {204, 2350}, {205, 2360}, {225, 2370}, {226, 2380},
        {601, 2420}, {602, 2430}, {605, 2440}, {500, 2710}, {750, 2520}, {510, 2730}, {700, 2510},
        {800, 2610}, {900, 2910}, {903, 2920}, {902, 2930}, {901, 2950}, {950, 2970}, {998, 2960},
    };
    for (const auto& [item, panel] : table) {
        SCOPED_TRACE(testing::Message() << "item " << item);
        Dismiss();
        WinSendMsg(hwndEdit, MLM_SETSEL, MPFROMLONG(0), MPFROMLONG(5));
        QMenu* menu = PulldownOf(item);
        ASSERT_NE(menu, nullptr);
        WinSetActiveWindow(HWND_DESKTOP, Frame());
        PmPumpMessages();
        menu->popup(QPoint(50, 50));
        PmPumpMessages();
        if (menu->menuAction()->data().toUInt() != item) {
            for (QAction* action : menu->actions())
                if (action->data().toUInt() == item) menu->setActiveAction(action);
            ASSERT_NE(menu->activeAction(), nullptr);
            ASSERT_EQ(menu->activeAction()->data().toUInt(), item);
        }
        QTest::keyClick(menu, Qt::Key_F1);
        PmPumpMessages();
        menu->hide();
        PmPumpMessages();
        EXPECT_EQ(ShownPanel(), panel);
    }
}

// F1 in each dialog goes to the control with the focus, as a key does, and
// shows the panel of the dialog's Help button.
TEST_F(HelpCommandsTest, F1InEachDialogShowsItsPanel)
{
    StartProgram();
    ASSERT_EQ(helpAvailable, 1u);
    const struct {
        USHORT command;
        ULONG dialog;
        USHORT close;
        USHORT panel;
    } cases[] = {
        {CMD_OPEN, DLG_FILE, DID_CANCEL, HELP_OPEN},
        {CMD_IMPORT, DLG_FILE, DID_CANCEL, HELP_OPEN},
        {CMD_SAVE_AS, DLG_FILE, DID_CANCEL, HELP_SAVE_AS},
        {CMD_SEARCH, DLG_SEARCH, DID_CANCEL, HELP_SEARCH},
        {CMD_FONTS, DLG_FONT, DID_CANCEL, HELP_FONTS},
        {CMD_COLORS, DLG_COLORS, DID_CANCEL, HELP_COLORS},
        {CMD_PREFERENCES, DLG_PREFERENCES, DID_CANCEL, HELP_PREFERENCES},
        {CMD_RUN, DLG_RUN_OPTIONS, DID_CANCEL, HELP_RUN},
        {CMD_REXXTRY, DLG_REXXTRY, BTN_CLOSE, HELP_REXXTRY_DIALOG},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "command " << c.command);
        Dismiss();
        USHORT shown = 0;
        bool dialogOpen = false;
        ModalScript script;
        script.onDialog(c.dialog).run([&](HWND dialog) {
            // As the user clicks into it, back from the help window.
            WinSetActiveWindow(HWND_DESKTOP, dialog);
            PmPumpMessages();
            const HWND focus = WinQueryFocus(HWND_DESKTOP);
            ASSERT_NE(focus, 0u);
            HWND top = focus;
            while (top && top != dialog) top = WinQueryWindow(top, QW_PARENT);
            ASSERT_EQ(top, dialog) << "the focus is in the dialog";
            QTest::keyClick(pm::WidgetOf(focus), Qt::Key_F1);
            PmPumpMessages();

            shown = ShownPanel();
            dialogOpen = WinIsWindowVisible(dialog);
        }).press(c.close);
        Command(c.command);
        EXPECT_TRUE(script.finished());
        EXPECT_EQ(shown, c.panel);
        EXPECT_TRUE(dialogOpen) << "help leaves the dialog open";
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
