// Message boxes: texts, titles, icons, buttons and their results, the keys,
// and the owner disabled while the box is open.
#include "ModalScript.h"
#include "WmFixture.h"

#include "pm/testhooks.h"

#include <QApplication>
#include <gtest/gtest-spi.h>
#include <QKeyEvent>
#include <QWidget>

#include "window/wm.h"

namespace {

class MessageBoxTest : public WmFixture {};

struct ButtonCase {
    ULONG style;
    std::vector<ULONG> buttons;
};

TEST_F(MessageBoxTest, EachStyleHasItsButtonsAndReturnsThePressedOne)
{
    const ButtonCase cases[] = {
        {MB_OK, {MBID_OK}},
        {MB_OKCANCEL, {MBID_OK, MBID_CANCEL}},
        {MB_YESNO, {MBID_YES, MBID_NO}},
        {MB_YESNOCANCEL, {MBID_YES, MBID_NO, MBID_CANCEL}},
        {MB_RETRYCANCEL, {MBID_RETRY, MBID_CANCEL}},
        {MB_ABORTRETRYIGNORE, {MBID_ABORT, MBID_RETRY, MBID_IGNORE}},
    };
    for (const ButtonCase& c : cases) {
        for (ULONG pressed : c.buttons) {
            ModalScript script;
            script.onMessageBox().run([&](HWND box) {
                for (ULONG id : {MBID_OK, MBID_CANCEL, MBID_YES, MBID_NO, MBID_RETRY, MBID_ABORT, MBID_IGNORE}) {
                    bool expected = std::find(c.buttons.begin(), c.buttons.end(), id) != c.buttons.end();
                    EXPECT_EQ(WinWindowFromID(box, static_cast<USHORT>(id)) != 0, expected)
                        << "style " << c.style << " button " << id;
                }
            }).answer(pressed);
            EXPECT_EQ(WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "text", "title", 1, c.style), pressed);
            EXPECT_TRUE(script.finished());
        }
    }
}

TEST_F(MessageBoxTest, ShowsTextTitleAndStyle)
{
    ModalScript script;
    script.onMessageBox()
        .expectText("The file has changed, do you want to save it?")
        .expectTitle("")
        .expectStyle(0x0015)
        .run([](HWND box) { EXPECT_NE(WinWindowFromID(box, MBID_ICONCONTROL), 0u); })
        .answer(MBID_NO);
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "The file has changed, do you want to save it?", "", 100,
                            MB_YESNOCANCEL | MB_ICONQUESTION),
              MBID_NO);
    EXPECT_TRUE(script.finished());
}

TEST_F(MessageBoxTest, ANullTitleReadsError)
{
    ModalScript script;
    script.onMessageBox().expectTitle("Error").answer(MBID_OK);
    WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "x", nullptr, 100, MB_OK);
    EXPECT_TRUE(script.finished());
}

void SendKey(HWND box, int key)
{
    QWidget* target = QApplication::focusWidget();
    if (!target || pm::WindowOfWidget(target) == 0) target = pm::WidgetOf(box);
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(target, &press);
}

struct KeyCase {
    const char* name;
    ULONG style;
    int key;
    ULONG expected;
};

TEST_F(MessageBoxTest, EnterPressesTheDefaultButtonAndEscapeCancels)
{
    const KeyCase cases[] = {
        {"Enter in an OK box", MB_OK, Qt::Key_Return, MBID_OK},
        {"Esc in an OK box", MB_OK, Qt::Key_Escape, MBID_OK},
        {"Esc in an OK/Cancel box", MB_OKCANCEL, Qt::Key_Escape, MBID_CANCEL},
        {"Enter with the second button default", MB_YESNOCANCEL | MB_DEFBUTTON2, Qt::Key_Return, MBID_NO},
        {"Esc in a Yes/No/Cancel box", MB_YESNOCANCEL, Qt::Key_Escape, MBID_CANCEL},
    };
    for (const KeyCase& c : cases) {
        ModalScript script;
        int key = c.key;
        script.onMessageBox().run([key](HWND box) { SendKey(box, key); });
        EXPECT_EQ(WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "t", "", 1, c.style), c.expected) << c.name;
        EXPECT_TRUE(script.finished()) << c.name;
    }
}

TEST_F(MessageBoxTest, EscapeDoesNotAnswerAYesNoBox)
{
    ModalScript script;
    int calls = 0;
    script.onMessageBox().run([&](HWND box) {
        SendKey(box, Qt::Key_Escape);
        PmPumpMessages();
        ++calls;
        EXPECT_TRUE(WinIsWindowVisible(box));
        PmPressButton(WinWindowFromID(box, MBID_YES));
    });
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "t", "", 1, MB_YESNO), MBID_YES);
    EXPECT_EQ(calls, 1);
}

TEST_F(MessageBoxTest, TheOwnerIsDisabledWhileTheBoxIsOpen)
{
    HWND owner = CreateLoggingWindow(HWND_DESKTOP, WS_VISIBLE, 0, 0, 100, 100);
    ModalScript script;
    script.onMessageBox()
        .run([owner](HWND) { EXPECT_FALSE(pm::WidgetOf(owner)->isEnabled()); })
        .answer(MBID_OK);
    WinMessageBox(HWND_DESKTOP, owner, "t", "", 1, MB_OK);
    EXPECT_TRUE(pm::WidgetOf(owner)->isEnabled());
}

TEST_F(MessageBoxTest, AnUnscriptedBoxFailsTheScriptInsteadOfHanging)
{
    ULONG result;
    {
        ModalScript script;
        // No step: the script reports the box and closes it.
        ::testing::TestPartResultArray failures;
        {
            ::testing::ScopedFakeTestPartResultReporter reporter(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
            result = WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "t", "", 1, MB_OKCANCEL);
        }
        EXPECT_EQ(failures.size(), 1);
        EXPECT_FALSE(script.finished());
    }
    EXPECT_EQ(result, MBID_CANCEL);
}

}  // namespace
