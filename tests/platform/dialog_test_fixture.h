// Shared pieces of the dialog manager's tests: an owner window, a dialog
// procedure that logs what it gets and can be told what to do, and keys
// typed into whatever holds the focus.
#pragma once

#include "ModalScript.h"
#include "WmFixture.h"

#include "pm/testhooks.h"
#include "pm/win.h"
#include "window/wm.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

namespace dialog_test {

struct DialogMessage {
    ULONG msg;
    ULONG mp1;
    ULONG mp2;
};

inline std::vector<DialogMessage>& DialogLog()
{
    static std::vector<DialogMessage> log;
    return log;
}

// What the test's dialog procedure does with a message before, or instead
// of, the default processing; nullopt passes it on.
using Behaviour = std::function<std::optional<MRESULT>(HWND, ULONG, MPARAM, MPARAM)>;

inline Behaviour& CurrentBehaviour()
{
    static Behaviour behaviour;
    return behaviour;
}

inline MRESULT TestDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    DialogLog().push_back({msg, LONGFROMMP(mp1), LONGFROMMP(mp2)});
    if (CurrentBehaviour())
        if (std::optional<MRESULT> result = CurrentBehaviour()(hwnd, msg, mp1, mp2)) return *result;
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

inline std::vector<DialogMessage> Logged(ULONG msg)
{
    std::vector<DialogMessage> found;
    for (const DialogMessage& entry : DialogLog())
        if (entry.msg == msg) found.push_back(entry);
    return found;
}

// Types a key into the widget that holds the focus, as the keyboard would:
// Qt's shortcut handling sees it first, then the widget and its parents.
inline void Type(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    PmPumpMessages();
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr) << "no widget has the focus";
    QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
}

inline USHORT FocusedId()
{
    PmPumpMessages();
    HWND focus = WinQueryFocus(HWND_DESKTOP);
    return focus ? WinQueryWindowUShort(focus, QWS_ID) : 0;
}

inline bool Checked(HWND dialog, USHORT id)
{
    return LONGFROMMR(WinSendDlgItemMsg(dialog, id, BM_QUERYCHECK, nullptr, nullptr)) == 1;
}

class DialogTest : public WmFixture {
protected:
    void SetUp() override
    {
        WmFixture::SetUp();
        DialogLog().clear();
        CurrentBehaviour() = nullptr;
        owner = CreateLoggingWindow(HWND_DESKTOP, WS_VISIBLE, 100, 100, 300, 200);
        ASSERT_NE(owner, 0u);
        WinSetActiveWindow(HWND_DESKTOP, owner);
        PmPumpMessages();
    }

    void TearDown() override
    {
        CurrentBehaviour() = nullptr;
        WinDestroyWindow(owner);
        PmPumpMessages();
        WmFixture::TearDown();
    }

    ULONG RunDialog(ULONG id, PVOID createParams = nullptr)
    {
        return WinDlgBox(HWND_DESKTOP, owner, TestDlgProc, 0, id, createParams);
    }

    HWND owner = 0;
};

}  // namespace dialog_test
