// Frame windows: the standard window with its menu bar, accelerators, title,
// client and the close button.
#include "WmFixture.h"

#include "pm/testhooks.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMenuBar>
#include <QWidget>

#include "window/wm.h"

namespace {

// Drives one standard frame window through window calls and through its Qt widgets, then checks
// the messages logged on the way. SetUp builds the frame with menu and accelerators, shows it and
// empties the log, so a test sees just what it caused itself. Commands are posted, not sent:
// PressKey pumps the queue after the key, and a test that triggers a menu item has to pump before
// it reads the log. The 300 passed at creation selects the resources; the last test asks for 301
// and gets no frame.
class FrameTest : public WmFixture {
protected:
    void SetUp() override
    {
        WmFixture::SetUp();
        ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER | FCF_ACCELTABLE;
        frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, kLoggingClass, "Test frame", 0, 0, 300, &client);
        ASSERT_NE(frame, 0u);
        ASSERT_TRUE(WinSetWindowPos(frame, HWND_TOP, 50, 50, 400, 300, SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE));
        // Messages from creating, sizing and activating the frame are delivered first and then
        // dropped with the log; the other way round, the tests would count them.
        PmPumpMessages();
        log.clear();
    }

    // The frame, its menus and their data go with the test.
    void TearDown() override
    {
        if (frame != 0) WinDestroyWindow(frame);
        WmFixture::TearDown();
    }

    // Sends the key to the widget with the focus, or to the client's widget when no widget has it.
    // sendEvent handles the key before it returns, but the command it causes is still in the
    // queue, so the pump is what brings it into the log.
    void PressKey(int key, Qt::KeyboardModifiers modifiers, const QString& text = {})
    {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : pm::WidgetOf(client);
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QCoreApplication::sendEvent(target, &press);
        PmPumpMessages();
    }

    // Lists the command ids in the order they were logged; an id is the low 16 bits of mp1.
    std::vector<ULONG> Commands() const
    {
        std::vector<ULONG> commands;
        for (const LoggedMessage& entry : Received(WM_COMMAND)) commands.push_back(entry.mp1 & 0xffff);
        return commands;
    }

    HWND frame = 0;
    HWND client = 0;
};

TEST_F(FrameTest, FrameHasTitleClientAndMenuAndTheClientFillsIt)
{
    EXPECT_EQ(WinWindowFromID(frame, FID_CLIENT), client);
    EXPECT_NE(WinWindowFromID(frame, FID_MENU), 0u);
    EXPECT_EQ(pm::WidgetOf(frame)->windowTitle(), "Test frame");
    WinSetWindowText(frame, "Renamed");
    EXPECT_EQ(pm::WidgetOf(frame)->windowTitle(), "Renamed");

    QWidget* clientWidget = pm::WidgetOf(client);
    QWidget* frameWidget = pm::WidgetOf(frame);
    auto* menuBar = frameWidget->findChild<QMenuBar*>();
    ASSERT_NE(menuBar, nullptr);
    EXPECT_EQ(clientWidget->width(), 400);
    // The menu bar takes its height out of the frame's 300: a bar of 22 leaves the client 278.
    EXPECT_EQ(clientWidget->height(), 300 - menuBar->height());

    log.clear();
    WinSetWindowPos(frame, HWND_TOP, 0, 0, 500, 350, SWP_SIZE);
    PmPumpMessages();
    EXPECT_EQ(clientWidget->width(), 500);
    EXPECT_EQ(clientWidget->height(), 350 - menuBar->height());
    std::vector<LoggedMessage> sizes = Received(WM_SIZE);
    ASSERT_FALSE(sizes.empty());
    // The last entry is checked because a resize may log more than one WM_SIZE. Its mp2 holds the
    // width in the low half and the height in the high half.
    EXPECT_EQ(sizes.back().hwnd, client);
    EXPECT_EQ(sizes.back().mp2, MAKELONG(500, static_cast<USHORT>(350 - menuBar->height())));
}

TEST_F(FrameTest, MenuItemsShowMnemonicsAndKeyHints)
{
    HWND menu = WinWindowFromID(frame, FID_MENU);
    char text[64];
    // The low half names item 101, the high half gives the buffer size. The returned text keeps
    // the tilde as its mnemonic mark, while the Qt menu bar uses an ampersand.
    ASSERT_GT(LONGFROMMR(WinSendMsg(menu, MM_QUERYITEMTEXT, MPFROM2SHORT(101, sizeof text), text)), 0u);
    EXPECT_STREQ(text, "~New\tCtrl+n");
    auto* menuBar = pm::WidgetOf(frame)->findChild<QMenuBar*>();
    ASSERT_EQ(menuBar->actions().size(), 2);
    EXPECT_EQ(menuBar->actions()[0]->text(), "&File");
}

TEST_F(FrameTest, OpeningAPulldownSendsInitMenuWithItsIdAndItsMenuWindow)
{
    ASSERT_TRUE(PmOpenMenu(frame, 100));
    std::vector<LoggedMessage> inits = Received(WM_INITMENU);
    ASSERT_EQ(inits.size(), 1u);
    EXPECT_EQ(inits[0].hwnd, client);
    EXPECT_EQ(inits[0].mp1 & 0xffff, 100u);
    HWND pulldown = inits[0].mp2;
    EXPECT_NE(pulldown, 0u);
    // The pull-down is a menu window that takes item attributes.
    EXPECT_TRUE(WinSendMsg(pulldown, MM_SETITEMATTR, MPFROM2SHORT(101, TRUE), MPFROM2SHORT(MIA_DISABLED, MIA_DISABLED)));
    EXPECT_EQ(SHORT1FROMMR(WinSendMsg(pulldown, MM_QUERYITEMATTR, MPFROM2SHORT(101, TRUE), MPFROMSHORT(MIA_DISABLED))),
              MIA_DISABLED);
}

TEST_F(FrameTest, ItemAttributesReachEveryItemWithTheIdThroughSubmenus)
{
    HWND menu = WinWindowFromID(frame, FID_MENU);
    // Both "On" and "Off" submenus carry id 766; searching submenus finds items inside them.
    EXPECT_TRUE(WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(774, TRUE), MPFROM2SHORT(MIA_DISABLED, MIA_DISABLED)));
    // With FALSE the search stays out of the submenus, so item 774 is not found. Had this call
    // worked, its value 0 would have cleared the disabled bit, and the next check would find the
    // item valid.
    EXPECT_FALSE(WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(774, FALSE), MPFROM2SHORT(MIA_DISABLED, 0)));
    EXPECT_FALSE(WinSendMsg(menu, MM_ISITEMVALID, MPFROM2SHORT(774, TRUE), nullptr));
    EXPECT_TRUE(WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(766, TRUE), MPFROM2SHORT(MIA_DISABLED, MIA_DISABLED)));
    EXPECT_FALSE(WinSendMsg(menu, MM_ISITEMVALID, MPFROM2SHORT(766, TRUE), nullptr));
}

TEST_F(FrameTest, ChoosingAnItemPostsItsCommandToTheClient)
{
    auto* menuBar = pm::WidgetOf(frame)->findChild<QMenuBar*>();
    QAction* fileMenu = menuBar->actions()[0];
    QAction* newItem = fileMenu->menu()->actions()[0];
    newItem->trigger();
    EXPECT_TRUE(Commands().empty());  // posted, not sent
    PmPumpMessages();
    std::vector<LoggedMessage> commands = Received(WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].hwnd, client);
    EXPECT_EQ(commands[0].mp1 & 0xffff, 101u);
    EXPECT_EQ(commands[0].mp2 & 0xffff, CMDSRC_MENU);
}

struct AcceleratorCase {
    const char* name;
    int key;
    Qt::KeyboardModifiers modifiers;
    std::vector<ULONG> expected;
};

TEST_F(FrameTest, AcceleratorsPostTheirCommands)
{
    const AcceleratorCase cases[] = {
        {"plain virtual key", Qt::Key_F9, Qt::NoModifier, {750}},
        {"shifted virtual key", Qt::Key_F1, Qt::ShiftModifier, {901}},
        {"virtual key without its shift", Qt::Key_F1, Qt::NoModifier, {}},
        {"alt and a lower-case letter", Qt::Key_X, Qt::AltModifier, {199}},
        {"alt and an upper-case letter", Qt::Key_X, Qt::AltModifier | Qt::ShiftModifier, {199}},
        {"ctrl and a letter", Qt::Key_N, Qt::ControlModifier, {101}},
        {"ctrl shift and a letter the table has in lower case only", Qt::Key_N,
         Qt::ControlModifier | Qt::ShiftModifier, {}},
        {"a letter alone", Qt::Key_X, Qt::NoModifier, {}},
    };
    for (const AcceleratorCase& c : cases) {
        log.clear();
        PressKey(c.key, c.modifiers);
        EXPECT_EQ(Commands(), c.expected) << c.name;
    }
    std::vector<LoggedMessage> commands = Received(WM_COMMAND);
}

TEST_F(FrameTest, AcceleratorsKeepWorkingAfterAModalLoop)
{
    // WinMessageBox does not return until the box is answered, so the hook has to be set first; it
    // runs while the box is open and presses OK. It is removed afterwards so that it does not
    // answer later boxes.
    PmSetModalHook([](HWND box, void*) { PmPressButton(WinWindowFromID(box, MBID_OK)); }, nullptr);
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, client, "modal", "", 1, MB_OK), MBID_OK);
    PmSetModalHook(nullptr, nullptr);
    EXPECT_TRUE(pm::WidgetOf(frame)->isEnabled());
    log.clear();
    PressKey(Qt::Key_F9, Qt::NoModifier);
    EXPECT_EQ(Commands(), std::vector<ULONG>{750});
}

TEST_F(FrameTest, TheCloseButtonAsksTheClientAndDestroysNothing)
{
    pm::WidgetOf(frame)->close();
    PmPumpMessages();
    std::vector<LoggedMessage> closes = Received(WM_CLOSE);
    ASSERT_EQ(closes.size(), 1u);
    EXPECT_EQ(closes[0].hwnd, client);
    EXPECT_TRUE(WinIsWindow(hab, frame));
    EXPECT_TRUE(WinIsWindowVisible(frame));
    // The default processing of WM_CLOSE ends the loop.
    QMSG message;
    // WinGetMsg returns FALSE when it takes WM_QUIT from the queue.
    EXPECT_FALSE(WinGetMsg(hab, &message, 0, 0, 0));
}

TEST_F(FrameTest, FrameCreationFailsWithoutItsMenuResource)
{
    // The accelerator flag is left out, so the menu is the resource that is missing under 301.
    ULONG flags = FCF_TITLEBAR | FCF_MENU;
    HWND newClient = 0;
    EXPECT_EQ(WinCreateStdWindow(HWND_DESKTOP, 0, &flags, kLoggingClass, "", 0, 0, 301, &newClient), 0u);
    EXPECT_EQ(newClient, 0u);
}

}  // namespace
