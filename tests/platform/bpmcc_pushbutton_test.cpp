// BorBtn: a press reaches the owner as WM_COMMAND (or WM_HELP) with the
// button's id and CMDSRC_PUSHBUTTON, whether by mouse, Space or BM_CLICK.
#include "bpmcc_test_fixture.h"

namespace bpmcc_test {
namespace {

TEST_F(BpmccTest, MouseClickPostsCommandToOwner)
{
    const HWND hwnd = Create(WC_BORBTN, "~Find", BBS_PUSHBUTTON, 157);
    ASSERT_NE(hwnd, 0u);
    Click(hwnd);
    // Posted, not sent: the owner sees it only from the queue.
    EXPECT_TRUE(Log().empty());
    PmPumpMessages();
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_EQ(Log()[0].msg, WM_COMMAND);
    EXPECT_EQ(Log()[0].id, 157);
    EXPECT_EQ(Log()[0].codeOrSource, CMDSRC_PUSHBUTTON);
    EXPECT_EQ(Log()[0].pointer, TRUE);
}

TEST_F(BpmccTest, SpaceAndClickMessageCommandWithoutPointerFlag)
{
    const HWND hwnd = Create(WC_BORBTN, "~Run", BBS_PUSHBUTTON, 156);
    QWidget* widget = pm::WidgetOf(hwnd);
    SendKey(widget, QEvent::KeyPress, Qt::Key_Space);
    SendKey(widget, QEvent::KeyRelease, Qt::Key_Space);
    WinSendMsg(hwnd, BM_CLICK, MPFROMSHORT(FALSE), nullptr);
    PmPumpMessages();
    ASSERT_EQ(Log().size(), 2u);
    for (const LoggedMessage& message : Log()) {
        EXPECT_EQ(message.msg, WM_COMMAND);
        EXPECT_EQ(message.id, 156);
        EXPECT_EQ(message.codeOrSource, CMDSRC_PUSHBUTTON);
        EXPECT_EQ(message.pointer, FALSE);
    }
}

TEST_F(BpmccTest, HelpStyleSendsHelpInsteadOfCommand)
{
    const HWND hwnd = Create(WC_BORBTN, "Help", BBS_PUSHBUTTON | BBS_HELP, 998);
    Click(hwnd);
    WinSendMsg(hwnd, BM_CLICK, nullptr, nullptr);
    PmPumpMessages();
    ASSERT_EQ(Log().size(), 2u);
    for (const LoggedMessage& message : Log()) {
        EXPECT_EQ(message.msg, WM_HELP);
        EXPECT_EQ(message.id, 998);
        EXPECT_EQ(message.codeOrSource, CMDSRC_PUSHBUTTON);
    }
}

TEST_F(BpmccTest, DisabledButtonSendsNothing)
{
    const HWND hwnd = Create(WC_BORBTN, "~OK", BBS_PUSHBUTTON, 1);
    WinEnableWindow(hwnd, FALSE);
    Click(hwnd);
    WinSendMsg(hwnd, BM_CLICK, nullptr, nullptr);
    PmPumpMessages();
    EXPECT_TRUE(Log().empty());
}

// Qt gives the focus on a click only to widgets whose policy accepts clicks;
// a synthetic click does not reach that code, so the policy is what is seen.
TEST_F(BpmccTest, NoPointerFocusButtonTakesTheFocusOnlyByKeyboard)
{
    const HWND help = Create(WC_BORBTN, "Help", BBS_HELP | BBS_NOPOINTERFOCUS, 998, 10);
    const HWND other = Create(WC_BORBTN, "~Apply", BBS_PUSHBUTTON, 311, 60);
    EXPECT_EQ(pm::WidgetOf(help)->focusPolicy(), Qt::TabFocus);
    EXPECT_EQ(pm::WidgetOf(other)->focusPolicy(), Qt::StrongFocus);
}

TEST_F(BpmccTest, WindowTextShowsItsMnemonicTheQtWay)
{
    const HWND hwnd = Create(WC_BORBTN, "C~hange", BBS_PUSHBUTTON, 158);
    EXPECT_EQ(ButtonWidget(hwnd)->text(), "C&hange");
    WinSetWindowText(hwnd, "Save & ~Quit");
    EXPECT_EQ(ButtonWidget(hwnd)->text(), "Save && &Quit");
    EXPECT_TRUE(LONGFROMMR(WinSendMsg(hwnd, WM_MATCHMNEMONIC, MPFROMSHORT('q'), nullptr)));
    EXPECT_FALSE(LONGFROMMR(WinSendMsg(hwnd, WM_MATCHMNEMONIC, MPFROMSHORT('s'), nullptr)));
    char text[32] = {};
    WinQueryWindowText(hwnd, sizeof text, text);
    EXPECT_STREQ(text, "Save & ~Quit");
}

}  // namespace
}  // namespace bpmcc_test
