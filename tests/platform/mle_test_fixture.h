// Shared pieces of the edit control tests: a real WC_MLE window, created as
// the main window creates its edit control, under an owner that logs the
// control's notifications, and helpers that move text in and out through the
// transfer buffer the way file loading and saving do.
#pragma once

#include "mle/mle_widget.h"
#include "window/wm.h"

#include "pm/mle.h"
#include "pm/testhooks.h"
#include "pm/win.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>

#include <string>
#include <vector>

namespace mle_test {

inline std::vector<USHORT>& Notifications()
{
    static std::vector<USHORT> codes;
    return codes;
}

inline MRESULT OwnerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_CONTROL && SHORT1FROMMP(mp1) == 257) {
        Notifications().push_back(SHORT2FROMMP(mp1));
        return nullptr;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

class MleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        hab_ = WinInitialize(0);
        ASSERT_NE(hab_, 0u);
        hmq_ = WinCreateMsgQueue(hab_, 0);
        ASSERT_NE(hmq_, 0u);
        ASSERT_TRUE(WinRegisterClass(hab_, "MleTestOwner", OwnerProc, 0, 0));
        owner_ = WinCreateWindow(HWND_DESKTOP, "MleTestOwner", "", WS_VISIBLE, 100, 100, 500, 400, 0, HWND_TOP, 1,
                                 nullptr, nullptr);
        ASSERT_NE(owner_, 0u);
        mle_ = CreateMle(MLS_HSCROLL | MLS_VSCROLL);
        ASSERT_NE(mle_, 0u);
        Notifications().clear();
    }

    void TearDown() override
    {
        WinDestroyWindow(owner_);
        PmPumpMessages();
        WinDestroyMsgQueue(hmq_);
        WinTerminate(hab_);
    }

    HWND CreateMle(ULONG style)
    {
        return WinCreateWindow(owner_, WC_MLE, "", WS_VISIBLE | style, 0, 0, 480, 380, owner_, HWND_TOP, 257,
                               nullptr, nullptr);
    }

    ULONG Send(ULONG msg, MPARAM mp1 = nullptr, MPARAM mp2 = nullptr) const
    {
        return LONGFROMMR(WinSendMsg(mle_, msg, mp1, mp2));
    }

    pm::MleWidget* Widget() const { return qobject_cast<pm::MleWidget*>(pm::WidgetOf(mle_)); }

    // Imports text at the insertion point in chunks of chunkSize bytes, as
    // file loading does. Returns the insertion point afterwards.
    IPT Import(const std::string& text, std::size_t chunkSize = 4096, IPT point = -1)
    {
        std::vector<char> buffer(chunkSize);
        for (std::size_t done = 0; done < text.size(); done += chunkSize) {
            const std::size_t count = std::min(chunkSize, text.size() - done);
            std::copy_n(text.data() + done, count, buffer.data());
            Send(MLM_SETIMPORTEXPORT, buffer.data(), MPFROMLONG(static_cast<ULONG>(count)));
            EXPECT_EQ(Send(MLM_IMPORT, &point, MPFROMLONG(static_cast<ULONG>(count))), count);
        }
        return point;
    }

    // Exports the whole text in chunks of chunkSize bytes, as saving does.
    std::string Export(std::size_t chunkSize = 4096) const
    {
        std::vector<char> buffer(chunkSize);
        Send(MLM_SETIMPORTEXPORT, buffer.data(), MPFROMLONG(static_cast<ULONG>(chunkSize)));
        std::string text;
        IPT point = 0;
        for (;;) {
            ULONG count = static_cast<ULONG>(chunkSize);
            const ULONG copied = Send(MLM_EXPORT, &point, &count);
            if (copied == 0)
                break;
            EXPECT_EQ(count, chunkSize - copied);
            text.append(buffer.data(), copied);
        }
        return text;
    }

    std::string SelectedText() const
    {
        char buffer[256] = {};
        Send(MLM_QUERYSELTEXT, buffer);
        return buffer;
    }

    void Select(IPT anchor, IPT cursor) const
    {
        Send(MLM_SETSEL, MPFROMLONG(static_cast<ULONG>(anchor)), MPFROMLONG(static_cast<ULONG>(cursor)));
    }

    // A key as the user presses it, with the text the keyboard would give.
    void PressKey(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier, const QString& text = QString()) const
    {
        QWidget* widget = pm::WidgetOf(mle_);
        QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
        QApplication::sendEvent(widget, &release);
    }

    void Type(const QString& text) const
    {
        for (QChar character : text)
            PressKey(character.unicode(), Qt::NoModifier, QString(character));
    }

    HAB hab_ = 0;
    HMQ hmq_ = 0;
    HWND owner_ = 0;
    HWND mle_ = 0;
};

}  // namespace mle_test
