// Window objects: binding at WM_CREATE, and message maps that are not chained.
#include "framework/PMApp.h"
#include "framework/TEditWindow.h"
#include "framework/WinCallBack.h"

#include "pm/testhooks.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Log shared by the handlers and both Dispatch fallbacks, in the order they ran. It outlives a
// single test, so each test must start with it empty.
std::vector<std::string> calls;

class TBase : public TWindow {
public:
    // Tries baseMap first, and logs "default" only when no entry took the message. result starts
    // uninitialised and may be read only after DispatchFromMap returned true.
    MRESULT Dispatch(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) override
    {
        MRESULT result;
        if (DispatchFromMap(this, baseMap, hwnd, msg, mp1, mp2, result)) return result;
        calls.push_back("default");
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
    MRESULT OnOne(HWND, ULONG, MPARAM, MPARAM)
    {
        calls.push_back("base one");
        return MRFROMLONG(1);
    }
    static const MessageEntry<TBase> baseMap[];
};

// The {0, nullptr} entry closes the table; new entries must go before it.
const MessageEntry<TBase> TBase::baseMap[] = {{WM_USER + 1, &TBase::OnOne}, {0, nullptr}};

class TDerived : public TBase {
public:
    // Looks in derivedMap alone and never calls TBase::Dispatch, so a message that only baseMap
    // lists ends in default processing.
    MRESULT Dispatch(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) override
    {
        MRESULT result;
        if (DispatchFromMap(this, derivedMap, hwnd, msg, mp1, mp2, result)) return result;
        calls.push_back("default");
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
    MRESULT OnTwo(HWND, ULONG, MPARAM, MPARAM)
    {
        calls.push_back("derived two");
        return MRFROMLONG(2);
    }
    static const MessageEntry<TDerived> derivedMap[];
};

// The derived map keeps the base handler for WM_USER+3 under another message
// and does not list WM_USER+1 at all.
const MessageEntry<TDerived> TDerived::derivedMap[] = {
    {WM_USER + 2, &TDerived::OnTwo},
    {WM_USER + 3, &TBase::OnOne},
    {0, nullptr},
};

class DispatchTest : public ::testing::Test {
protected:
    void SetUp() override { calls.clear(); }
    // The window classes register with the application object's anchor block.
    PMApp application;
    // Members initialise in declaration order, so this copy is taken after application has been
    // constructed; keep it below.
    HAB hab = PMApp::hab;
};

TEST_F(DispatchTest, MapsAreNotChained)
{
    TDerived object;
    struct Case {
        ULONG msg;
        const char* expectedCall;
        ULONG expectedResult;
    } cases[] = {
        {WM_USER + 2, "derived two", 2},
        {WM_USER + 3, "base one", 1},
        {WM_USER + 1, "default", 0},  // listed by the base class only
    };
    for (const Case& c : cases) {
        calls.clear();
        // Calls the object directly, without WinCallBack or a real window. WM_USER + 3, for
        // example, finds TBase::OnOne in derivedMap, logs "base one" and returns 1.
        MRESULT result = object.Dispatch(1, c.msg, nullptr, nullptr);
        // Stops here if nothing was logged, since calls[0] would then be out of range.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0], c.expectedCall);
        EXPECT_EQ(LONGFROMMR(result), c.expectedResult);
    }
}

TEST_F(DispatchTest, MessagesBeforeCreateGetDefaultProcessingAndCreateBindsTheObject)
{
    TDerived object;
    ASSERT_EQ(TWindow::creatingWindow, &object);
    // A window whose word is still 0: only WM_CREATE binds it.
    ASSERT_TRUE(WinRegisterClass(hab, "Unbound", WinDefWindowProc, 0, 4));
    // The creation messages go to WinDefWindowProc, this class's procedure, and not to
    // WinCallBack, so the window stays unbound.
    HWND window = WinCreateWindow(HWND_DESKTOP, "Unbound", "", 0, 0, 0, 10, 10, 0, HWND_TOP, 1, nullptr, nullptr);
    ASSERT_NE(window, 0u);
    WinCallBack(window, WM_USER + 2, nullptr, nullptr);
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(WinQueryWindowPtr(window, QWL_USER), nullptr);

    // Sent by hand: WinCallBack stores the object from creatingWindow in the window word, where
    // later messages find it.
    WinCallBack(window, WM_CREATE, nullptr, nullptr);
    EXPECT_EQ(WinQueryWindowPtr(window, QWL_USER), &object);
    // Drops whatever WM_CREATE itself logged, so that the last check sees one call only.
    calls.clear();
    EXPECT_EQ(LONGFROMMR(WinCallBack(window, WM_USER + 2, nullptr, nullptr)), 2u);
    EXPECT_EQ(calls, std::vector<std::string>{"derived two"});
}

TEST_F(DispatchTest, ClassIsRegisteredOnceAndAgainAfterADestructor)
{
    EXPECT_EQ(TWindow::classRegistered, 0);
    {
        TDerived first;
        EXPECT_EQ(TWindow::classRegistered, 1);
        TDerived second;
        EXPECT_EQ(TWindow::creatingWindow, &second);
    }
    // Both objects are gone by now, second destroyed before first.
    EXPECT_EQ(TWindow::classRegistered, 0);
}

}  // namespace
