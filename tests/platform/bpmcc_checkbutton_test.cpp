// BorCheck and BorRadio: check states through BM_SETCHECK and BM_QUERYCHECK,
// automatic toggling, radio groups, and BN_CLICKED to the owner.
#include "bpmcc_test_fixture.h"

namespace bpmcc_test {
namespace {

// Drives the check box and radio button classes under the fixture's owner window and compares two
// readings of their state: what BM_QUERYCHECK answers now, and what the log kept in checkAtNotify.
// The second one shows the order of things, because OwnerProc asks the sender for its state while
// it is still handling WM_CONTROL. Clicks and keys go in as Qt events on the widget, while
// BM_SETCHECK sets a state directly. The log is shared by the tests and emptied in SetUp, so
// indexes into it count from the start of the running test.
ULONG QueryCheck(HWND hwnd)
{
    return LONGFROMMR(WinSendMsg(hwnd, BM_QUERYCHECK, nullptr, nullptr));
}

TEST_F(BpmccTest, SetCheckAndQueryCheckRoundTrip)
{
    for (PCSZ className : {WC_BORCHECK, WC_BORRADIO}) {
        const ULONG style = className == WC_BORCHECK ? BBS_AUTOCHECKBOX : BBS_AUTORADIOBUTTON;
        const HWND hwnd = Create(className, "~Case sensitive", style | WS_GROUP, 103);
        ASSERT_NE(hwnd, 0u) << className;
        EXPECT_EQ(QueryCheck(hwnd), 0u) << className;
        // BM_SETCHECK answers the state it replaces.
        EXPECT_EQ(LONGFROMMR(WinSendMsg(hwnd, BM_SETCHECK, MPFROMSHORT(1), nullptr)), 0u) << className;
        EXPECT_EQ(QueryCheck(hwnd), 1u) << className;
        EXPECT_EQ(LONGFROMMR(WinSendMsg(hwnd, BM_SETCHECK, MPFROMSHORT(0), nullptr)), 1u) << className;
        EXPECT_EQ(QueryCheck(hwnd), 0u) << className;
        // Both passes use id 103 under the same owner, so the first control goes before the second
        // is created.
        WinDestroyWindow(hwnd);
    }
    // Setting a state is not a click: the owner hears nothing.
    PmPumpMessages();
    EXPECT_TRUE(Log().empty());
}

TEST_F(BpmccTest, AutoCheckBoxTogglesBeforeNotifying)
{
    const HWND hwnd = Create(WC_BORCHECK, "Prompt on replace", BBS_AUTOCHECKBOX | WS_GROUP, 104);
    Click(hwnd);
    // The notification is logged during the click itself, so the queue need not be pumped before
    // counting.
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_EQ(Log()[0].msg, WM_CONTROL);
    EXPECT_EQ(Log()[0].id, 104);
    EXPECT_EQ(Log()[0].codeOrSource, BN_CLICKED);
    // The box went from 0 to 1 before the owner was told; toggling afterwards would have left 0
    // here.
    EXPECT_EQ(Log()[0].checkAtNotify, 1u);

    SendKey(pm::WidgetOf(hwnd), QEvent::KeyPress, Qt::Key_Space);
    SendKey(pm::WidgetOf(hwnd), QEvent::KeyRelease, Qt::Key_Space);
    ASSERT_EQ(Log().size(), 2u);
    EXPECT_EQ(Log()[1].checkAtNotify, 0u);
    EXPECT_EQ(QueryCheck(hwnd), 0u);
}

TEST_F(BpmccTest, AutoRadioChecksItselfAndClearsItsGroupOnly)
{
    // One group: a push button, two BorRadio and a platform radio button;
    // then a second group with one BorRadio.
    Create(WC_BORBTN, "~Help", BBS_PUSHBUTTON | WS_GROUP | WS_TABSTOP, 998, 10);
    // Create places each control below the earlier ones, so creation order decides the groups:
    // this one runs from the push button to 103, and WS_GROUP on 106 starts the next.
    const HWND none = Create(WC_BORRADIO, "~None", BBS_AUTORADIOBUTTON | WS_TABSTOP, 101, 60);
    const HWND all = Create(WC_BORRADIO, "~All", BBS_AUTORADIOBUTTON | WS_TABSTOP, 102, 80);
    const HWND platformRadio = Create(WC_BUTTON, "~Selected", BS_AUTORADIOBUTTON, 103, 100);
    const HWND otherGroup = Create(WC_BORRADIO, "Forward", BBS_AUTORADIOBUTTON | WS_GROUP, 106, 120);
    ASSERT_NE(platformRadio, 0u);
    // These give the click something to clear: 101 and 103 lie in its group, while 106 lies past
    // the end and must keep its check.
    WinSendMsg(none, BM_SETCHECK, MPFROMSHORT(1), nullptr);
    WinSendMsg(platformRadio, BM_SETCHECK, MPFROMSHORT(1), nullptr);
    WinSendMsg(otherGroup, BM_SETCHECK, MPFROMSHORT(1), nullptr);

    Click(all);
    EXPECT_EQ(QueryCheck(all), 1u);
    EXPECT_EQ(QueryCheck(none), 0u);
    EXPECT_EQ(QueryCheck(platformRadio), 0u);
    EXPECT_EQ(QueryCheck(otherGroup), 1u);
    // Only the clicked button reports; the two that lost their check tell the owner nothing.
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_EQ(Log()[0].id, 102);
    EXPECT_EQ(Log()[0].codeOrSource, BN_CLICKED);
    EXPECT_EQ(Log()[0].checkAtNotify, 1u);

    // A checked radio button clicked again stays checked and still reports.
    Click(all);
    EXPECT_EQ(QueryCheck(all), 1u);
    EXPECT_EQ(Log().size(), 2u);
}

TEST_F(BpmccTest, RadioButtonsThatEachStartAGroupStayIndependent)
{
    const HWND forward = Create(WC_BORRADIO, "Forward", BBS_AUTORADIOBUTTON | WS_GROUP, 106, 10);
    const HWND backward = Create(WC_BORRADIO, "Backward", BBS_AUTORADIOBUTTON | WS_GROUP, 107, 30);
    WinSendMsg(forward, BM_SETCHECK, MPFROMSHORT(1), nullptr);
    Click(backward);
    EXPECT_EQ(QueryCheck(forward), 1u);
    EXPECT_EQ(QueryCheck(backward), 1u);
}

TEST_F(BpmccTest, OwnerMayDestroyTheControlThatNotifiesIt)
{
    const HWND hwnd = Create(WC_BORCHECK, "Change All", BBS_AUTOCHECKBOX | WS_GROUP, 105);
    // The control is destroyed inside its own notification, while the click is still being
    // delivered. OwnerProc logs before it calls this handler, so the entry is there to check
    // afterwards.
    OnControl() = [](HWND owner, USHORT id) { WinDestroyWindow(WinWindowFromID(owner, id)); };
    Click(hwnd);
    PmPumpMessages();
    EXPECT_FALSE(WinIsWindow(hab_, hwnd));
    ASSERT_EQ(Log().size(), 1u);
    EXPECT_EQ(Log()[0].id, 105);
}

}  // namespace
}  // namespace bpmcc_test
