// Controls created on their own in a visible parent that owns them and logs
// their notifications.
#pragma once

#include "WmFixture.h"

#include "pm/testhooks.h"
#include "pm/win.h"
#include "window/wm.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTest>
#include <QWidget>

#include <vector>

namespace controls_test {

// Gives each control test a visible parent window that logs what its controls report, and the
// means to create, focus, type into and click them. Control messages arrive at the parent as
// WM_CONTROL; Notifications unpacks them from the log into id, code and second parameter, and
// Codes keeps just the codes. The input helpers pump the messages before they return, so a test
// can check the outcome on its next line. Type and TypeText act on the focused widget, so Focus
// has to run first.
struct Notification {
    USHORT id;
    USHORT code;
    ULONG mp2;
};

class ControlsTest : public WmFixture {
protected:
    void SetUp() override
    {
        WmFixture::SetUp();
        parent = CreateLoggingWindow(HWND_DESKTOP, WS_VISIBLE, 100, 100, 400, 300);
        ASSERT_NE(parent, 0u);
        // The parent is made active before controls exist, so that a later WinSetFocus works
        // inside an active window.
        WinSetActiveWindow(HWND_DESKTOP, parent);
        PmPumpMessages();
    }

    void TearDown() override
    {
        // Destroying the parent takes its child controls along, so tests need not destroy what
        // they created with Create.
        WinDestroyWindow(parent);
        PmPumpMessages();
        WmFixture::TearDown();
    }

    HWND Create(PCSZ className, ULONG style, LONG x, LONG y, LONG cx, LONG cy, USHORT id = 100, PCSZ text = "",
                PVOID controlData = nullptr)
    {
        HWND hwnd = WinCreateWindow(parent, className, text, style | WS_VISIBLE, x, y, cx, cy, parent, HWND_BOTTOM, id,
                                    controlData, nullptr);
        PmPumpMessages();
        // What the control sent while it was being created is thrown away. The pump comes first;
        // messages still queued would otherwise enter the log after it was cleared.
        log.clear();
        return hwnd;
    }

    std::vector<Notification> Notifications() const
    {
        std::vector<Notification> found;
        // The low word of mp1 is the control's id and the high word the notification code; the
        // meaning of mp2 depends on the control.
        for (const LoggedMessage& entry : Received(WM_CONTROL))
            found.push_back({static_cast<USHORT>(entry.mp1 & 0xffff), static_cast<USHORT>(entry.mp1 >> 16), entry.mp2});
        return found;
    }

    std::vector<USHORT> Codes() const
    {
        std::vector<USHORT> codes;
        for (const Notification& n : Notifications()) codes.push_back(n.code);
        return codes;
    }

    static void Focus(HWND hwnd)
    {
        WinSetFocus(HWND_DESKTOP, hwnd);
        PmPumpMessages();
    }

    static void Type(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* target = QApplication::focusWidget();
        // A failed ASSERT leaves this helper but not the test that called it.
        ASSERT_NE(target, nullptr) << "no widget has the focus";
        QTest::keyClick(target, static_cast<Qt::Key>(key), modifiers);
        PmPumpMessages();
    }

    static void TypeText(const char* text)
    {
        QWidget* target = QApplication::focusWidget();
        ASSERT_NE(target, nullptr) << "no widget has the focus";
        QTest::keyClicks(target, QString::fromUtf8(text));
        PmPumpMessages();
    }

    // The events of a double click, as the window system delivers them.
    static void DoubleClick(QWidget* widget, QPoint position)
    {
        const QPointF local(position);
        for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick,
                                  QEvent::MouseButtonRelease}) {
            // The buttons are those still held after the event, so a release carries none, though
            // the left button caused it.
            Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
            QMouseEvent event(type, local, widget->mapToGlobal(local), Qt::LeftButton, buttons, Qt::NoModifier);
            QApplication::sendEvent(widget, &event);
        }
        PmPumpMessages();
    }

    HWND parent = 0;
};

}  // namespace controls_test
