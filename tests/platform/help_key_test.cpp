// F1: the help table's panel for the highlighted menu item or the focused
// control, the application's say when the table has none, the dialog's Help
// button, and the extended help when nothing else applies.
#include "help_test_fixture.h"

#include "window/wm.h"

#include <QAction>
#include <QMenu>
#include <QTest>

namespace {

using namespace help_test;

// Finds a pull-down at any depth below the frame by the id that its menu action carries as data,
// or gives null. An action without data reads as 0, so 0 is no usable id here.
QMenu* Pulldown(HWND frame, USHORT id)
{
    for (QMenu* menu : pm::WidgetOf(frame)->findChildren<QMenu*>())
        if (menu->menuAction()->data().toUInt() == id) return menu;
    return nullptr;
}

// Looks at the menu's own items only, not at those of its submenus; null when none has the id.
QAction* ItemOf(QMenu* menu, USHORT id)
{
    for (QAction* action : menu->actions())
        if (action->data().toUInt() == id) return action;
    return nullptr;
}

// The key goes straight to the widget, whichever one has the focus. Pumping afterwards lets posted
// messages arrive before the caller looks at the help window.
void PressF1(QWidget* widget)
{
    QTest::keyClick(widget, Qt::Key_F1);
    PmPumpMessages();
}

class HelpKeyTest : public HelpTest {
protected:
    void SetUp() override
    {
        HelpTest::SetUp();
        help = CreateHelp();
        ASSERT_NE(help, 0u);
        frame = CreateFrame(&client);
        ASSERT_NE(frame, 0u);
        ASSERT_TRUE(WinAssociateHelpInstance(help, frame));
        // F1 is handled for the active window, so the frame is made active before each test.
        WinSetActiveWindow(HWND_DESKTOP, frame);
        PmPumpMessages();
    }

    void TearDown() override
    {
        // The frame goes first, while the help instance it may be tied to still exists; the base
        // class then destroys the instances.
        WinDestroyWindow(frame);
        HelpTest::TearDown();
    }

    // Opens the pull-down, highlights item (none for 0) and presses F1 in it.
    void F1InMenu(USHORT pulldown, USHORT item)
    {
        QMenu* menu = Pulldown(frame, pulldown);
        // The fatal checks leave this helper only; the calling test goes on.
        ASSERT_NE(menu, nullptr);
        menu->popup(QPoint(50, 50));
        PmPumpMessages();
        // With item 0 the menu is open but nothing in it is highlighted, and F1 then concerns the
        // pull-down itself.
        if (item) {
            ASSERT_NE(ItemOf(menu, item), nullptr);
            menu->setActiveAction(ItemOf(menu, item));
        }
        PressF1(menu);
        // Closes the menu, so the next case does not start with one open.
        menu->hide();
        PmPumpMessages();
    }

    HWND help = 0;
    HWND frame = 0;
    HWND client = 0;
};

TEST_F(HelpKeyTest, F1InAnOpenMenuShowsThePanelOfTheHighlightedItem)
{
    const struct {
        USHORT pulldown, item, panel;
    } cases[] = {{100, 102, 12}, {100, 101, 11}, {100, 0, 10}};
    // Item 0 expects panel 10, that of pull-down 100. As the table answers each of these cases,
    // the application must not be asked.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "item " << c.item);
        F1InMenu(c.pulldown, c.item);
        EXPECT_EQ(ShownPanel(help), c.panel);
        EXPECT_TRUE(Received(HM_HELPSUBITEM_NOT_FOUND).empty());
    }
}

TEST_F(HelpKeyTest, AnItemWithoutAPanelIsOfferedToTheApplicationThenGetsTheExtendedHelp)
{
    // Item 199 is in the menu but has no panel in the help table.
    F1InMenu(100, 199);
    std::vector<LoggedMessage> asked = Received(HM_HELPSUBITEM_NOT_FOUND);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].hwnd, client);
    EXPECT_EQ(static_cast<LONG>(asked[0].mp1), HLPM_MENU);
    // The high half of the second parameter holds the item's id, the first parameter says that it
    // is a menu.
    EXPECT_EQ(SHORT2FROMMP(MPFROMLONG(asked[0].mp2)), 199);
    // The logging client shows no help of its own in reply, so the frame's extended help follows.
    EXPECT_EQ(ShownPanel(help), 50);
}

TEST_F(HelpKeyTest, F1WithNoMenuOpenShowsTheExtendedHelp)
{
    PressF1(pm::WidgetOf(client));
    EXPECT_EQ(ShownPanel(help), 50);
}

TEST_F(HelpKeyTest, F1WithoutAnAssociationShowsNothing)
{
    ASSERT_TRUE(WinAssociateHelpInstance(0, frame));
    PressF1(pm::WidgetOf(client));
    // Not merely hidden: the help window was never made.
    EXPECT_FALSE(State(help).exists);
}

TEST_F(HelpKeyTest, F1InADialogOfTheHelpTableShowsThePanelOfTheFocusedControl)
{
    HWND dialog = WinLoadDlg(HWND_DESKTOP, client, WinDefDlgProc, 0, 7420, nullptr);
    ASSERT_NE(dialog, 0u);
    const struct {
        USHORT focus, panel;
    } cases[] = {{301, 61}, {302, 60}};  // 302 has no panel: the dialog's extended help
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "focus on " << c.focus);
        // The panel shown in the round before may have left the help window active.
        WinSetActiveWindow(HWND_DESKTOP, dialog);  // back from the help window, as the user clicks
        HWND control = WinWindowFromID(dialog, c.focus);
        ASSERT_TRUE(WinSetFocus(HWND_DESKTOP, control));
        PmPumpMessages();
        // The result depends on the focused control, so a focus that did not move must stop the
        // test here.
        ASSERT_EQ(WinQueryFocus(HWND_DESKTOP), control);
        PressF1(pm::WidgetOf(control));
        EXPECT_EQ(ShownPanel(help), c.panel);
    }
    WinDestroyWindow(dialog);
}

// A dialog procedure gets no pointer to the test, so these two carry the instance and the wanted
// behaviour to it. They are set before the dialog is loaded.
HWND helpForDialog = 0;
bool swallowHelpButton = false;

MRESULT HelpButtonDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    // The command of the Help button, 998, ends here in both modes. WinDefDlgProc would dismiss
    // the dialog on WM_COMMAND, and the test expects it to stay open.
    if (msg == WM_COMMAND && SHORT1FROMMP(mp1) == 998) {
        if (!swallowHelpButton) WinSendMsg(helpForDialog, HM_DISPLAY_HELP, MPFROMSHORT(12), MPFROMLONG(HM_RESOURCEID));
        return nullptr;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

TEST_F(HelpKeyTest, F1InAnotherDialogShowsWhatItsHelpButtonShows)
{
    helpForDialog = help;
    for (bool swallow : {false, true}) {
        SCOPED_TRACE(swallow ? "the Help button shows nothing" : "the Help button shows panel 12");
        swallowHelpButton = swallow;
        // Hides the window, so ShownPanel starts at 0 and the panel of the first round cannot pass
        // for the result of the second.
        WinSendMsg(help, HM_DISMISS_WINDOW, nullptr, nullptr);
        HWND dialog = WinLoadDlg(HWND_DESKTOP, client, HelpButtonDlgProc, 0, 7430, nullptr);
        ASSERT_NE(dialog, 0u);
        WinSetActiveWindow(HWND_DESKTOP, dialog);
        WinSetFocus(HWND_DESKTOP, WinWindowFromID(dialog, 301));
        PmPumpMessages();
        PressF1(pm::WidgetOf(WinWindowFromID(dialog, 301)));
        // When the button brings up nothing, help falls back to the extended help of the frame,
        // panel 50; otherwise panel 12 stands.
        EXPECT_EQ(ShownPanel(help), swallow ? 50 : 12);
        EXPECT_TRUE(WinIsWindowVisible(dialog)) << "help leaves the dialog open";
        WinDestroyWindow(dialog);
    }
}

}  // namespace
