// Message boxes: texts, titles, icons, buttons and their results, the keys,
// and the owner disabled while the box is open.
#include "ModalScript.h"
#include "WmFixture.h"

#include "pm/testhooks.h"

#include <QApplication>
#include <gtest/gtest-spi.h>
#include <QKeyEvent>
#include <QTest>
#include <QWindow>
#include <QWidget>

#include "window/wm.h"

namespace {

// Opens message boxes and checks what they show, what they return and how they treat their owner.
// WinMessageBox blocks until the box is answered, so a test builds its ModalScript first; the
// script's steps run while the box is open and inspect it, press a button or send a key. After the
// call the test compares the returned id and usually calls finished on the script. Where a key may
// leave the box open, the step then posts a made-up command or presses Yes, so that the call
// returns.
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
        // A new box is opened for each button, so a style with three buttons is shown three times
        // and the return value of each is tested.
        for (ULONG pressed : c.buttons) {
            ModalScript script;
            script.onMessageBox().run([&](HWND box) {
                // Ids outside the expected set are tried too, so a button too many fails as well
                // as a missing one.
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

// Sends a key straight to the focused widget without going through the window system. If Qt has no
// focused widget, or one that belongs to no window known to pm, the key goes to the box's own
// widget instead.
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

// Esc reaches the box through whichever of its buttons has the focus, as a
// user's key does: it answers Cancel, or the only answer a box has, and
// leaves a box without either open.
TEST_F(MessageBoxTest, EscapeOnAnyFocusedButtonAnswersCancelOrTheOnlyButton)
{
    // An id that no button in the table has. The call returns it only if the key left the box
    // open, which turns "still open" into a value that can be compared.
    constexpr USHORT kStillOpen = 0x7777;
    struct Case {
        const char* name;
        ULONG style;
        ULONG expected;
    } cases[] = {
        {"OK", MB_OK, MBID_OK},
        {"OK with Help", MB_OK | MB_HELP, MBID_OK},
        {"OK/Cancel", MB_OKCANCEL, MBID_CANCEL},
        {"Yes/No/Cancel", MB_YESNOCANCEL, MBID_CANCEL},
        {"Retry/Cancel", MB_RETRYCANCEL, MBID_CANCEL},
        {"Enter", MB_ENTER, MBID_ENTER},
        {"Cancel", MB_CANCEL, MBID_CANCEL},
        {"Yes/No", MB_YESNO, kStillOpen},
        {"Abort/Retry/Ignore", MB_ABORTRETRYIGNORE, kStillOpen},
    };
    for (const Case& c : cases) {
        // The loop has no end condition of its own: it runs until focused is past the last button.
        // An OK/Cancel box is opened three times, with focused 0 and 1 for its buttons and 2 to
        // find that there are no more.
        for (std::size_t focused = 0;; ++focused) {
            SCOPED_TRACE(std::string(c.name) + ", button " + std::to_string(focused));
            ModalScript script;
            bool focusedExists = false;
            script.onMessageBox().run([&](HWND box) {
                std::vector<HWND> buttons;
                // Walks the box's children from the top of the stacking order; children of other
                // classes do not count as buttons.
                for (HWND child = WinQueryWindow(box, QW_TOP); child; child = WinQueryWindow(child, QW_NEXT))
                    if (pm::ClassNameOf(child) == "#3") buttons.push_back(child);
                focusedExists = focused < buttons.size();
                if (focusedExists) {
                    WinSetFocus(HWND_DESKTOP, buttons[focused]);
                    PmPumpMessages();
                    QWidget* focus = QApplication::focusWidget();
                    ASSERT_TRUE(focus && pm::WindowOfWidget(focus) == buttons[focused]);
                    // Through the window system, as a user's key arrives: the
                    // focused widget gets it first.
                    QTest::keyClick(focus->window()->windowHandle(), Qt::Key_Escape);
                    PmPumpMessages();
                }
                // The first answer counts: a box that Esc answered ignores
                // this command, one that Esc left open returns it.
                WinPostMsg(box, WM_COMMAND, MPFROMSHORT(kStillOpen), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
            });
            ULONG result = WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "t", "", 1, c.style);
            // In this last round no key was sent and the posted command answered the box, so its
            // result says nothing about Esc.
            if (!focusedExists) break;
            EXPECT_EQ(result, c.expected);
            EXPECT_TRUE(script.finished());
        }
    }
}

// The underlined letter of a button answers with it, even while another
// button has the focus; a letter of no button leaves the box open. (With Alt,
// Qt's own shortcut of the button clicks it, later, from a timer.)
TEST_F(MessageBoxTest, AButtonsLetterAnswersWithThatButton)
{
    constexpr USHORT kStillOpen = 0x7777;
    struct Case {
        const char* name;
        ULONG style;
        int key;
        Qt::KeyboardModifiers modifiers;
        ULONG expected;
    } cases[] = {
        {"n in a Yes/No box", MB_YESNO, Qt::Key_N, Qt::NoModifier, MBID_NO},
        {"Y in a Yes/No/Cancel box", MB_YESNOCANCEL | MB_DEFBUTTON3, Qt::Key_Y, Qt::ShiftModifier, MBID_YES},
        {"i in an Abort/Retry/Ignore box", MB_ABORTRETRYIGNORE, Qt::Key_I, Qt::NoModifier, MBID_IGNORE},
        {"q, the letter of no button", MB_YESNO, Qt::Key_Q, Qt::NoModifier, kStillOpen},
    };
    // MB_DEFBUTTON3 makes Cancel the default in the Y case, so a result of MBID_YES must come from
    // the letter and not from the default button.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ModalScript script;
        script.onMessageBox().run([&](HWND box) {
            PmPumpMessages();
            QWidget* focus = QApplication::focusWidget();
            ASSERT_TRUE(focus && pm::ClassNameOf(pm::WindowOfWidget(focus)) == "#3") << "no button has the focus";
            QTest::keyClick(focus->window()->windowHandle(), c.key, c.modifiers);
            PmPumpMessages();
            // Posted after the key has been handled, so an answer from the letter comes first, and
            // this command is what the box returns when the letter matched nothing.
            WinPostMsg(box, WM_COMMAND, MPFROMSHORT(kStillOpen), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
        });
        EXPECT_EQ(WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "t", "", 1, c.style), c.expected);
        EXPECT_TRUE(script.finished());
    }
}

TEST_F(MessageBoxTest, EscapeDoesNotAnswerAYesNoBox)
{
    ModalScript script;
    int calls = 0;
    script.onMessageBox().run([&](HWND box) {
        SendKey(box, Qt::Key_Escape);
        // SendKey has delivered Esc by now; the pump also handles any command it may have posted,
        // so a wrong answer would show in the visibility check.
        PmPumpMessages();
        ++calls;
        EXPECT_TRUE(WinIsWindowVisible(box));
        PmPressButton(WinWindowFromID(box, MBID_YES));
    });
    EXPECT_EQ(WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "t", "", 1, MB_YESNO), MBID_YES);
    EXPECT_EQ(calls, 1);
}

// Disabled, not greyed out: the owner keeps the look of an enabled window,
// while no key or click reaches it.
TEST_F(MessageBoxTest, TheOwnerIsDisabledWhileTheBoxIsOpen)
{
    HWND owner = CreateLoggingWindow(HWND_DESKTOP, WS_VISIBLE, 0, 0, 100, 100);
    ModalScript script;
    script.onMessageBox()
        .run([this, owner](HWND) {
            // The disabled state is kept apart from Qt's: WinIsWindowEnabled says no while the
            // widget stays enabled, since Qt would draw a disabled widget grey. Qt therefore does
            // not block the input itself, and the log has to show that none got through.
            EXPECT_FALSE(WinIsWindowEnabled(owner));
            EXPECT_TRUE(pm::WidgetOf(owner)->isEnabled());
            QTest::keyClick(pm::WidgetOf(owner), Qt::Key_A);
            QTest::mouseClick(pm::WidgetOf(owner), Qt::LeftButton);
            PmPumpMessages();
            EXPECT_TRUE(Received(WM_CHAR).empty());
            EXPECT_TRUE(Received(WM_BUTTON1DOWN).empty());
        })
        .answer(MBID_OK);
    WinMessageBox(HWND_DESKTOP, owner, "t", "", 1, MB_OK);
    EXPECT_TRUE(WinIsWindowEnabled(owner));
    const std::vector<LoggedMessage> enables = Received(WM_ENABLE);
    // One FALSE when the owner is disabled for the box, one TRUE when it is given back.
    ASSERT_EQ(enables.size(), 2u);
    EXPECT_EQ(enables[0].mp1, FALSE);
    EXPECT_EQ(enables[1].mp1, TRUE);
    // The same key now arrives, which shows that the empty log above came from the disabling and
    // not from a window that gets no keys.
    QTest::keyClick(pm::WidgetOf(owner), Qt::Key_A);
    PmPumpMessages();
    EXPECT_FALSE(Received(WM_CHAR).empty());
}

TEST_F(MessageBoxTest, AnUnscriptedBoxFailsTheScriptInsteadOfHanging)
{
    // Yes and No alone: the close button does nothing to such a box.
    for (ULONG style : {MB_OKCANCEL, MB_YESNO}) {
        SCOPED_TRACE(style);
        // Declared outside the inner block, because the script is destroyed before the result is
        // checked.
        ULONG result;
        {
            ModalScript script;
            // No step: the script reports the box and ends it unanswered.
            ::testing::TestPartResultArray failures;
            {
                ::testing::ScopedFakeTestPartResultReporter reporter(
                    ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &failures);
                // The script reports the unexpected box as a test failure. The reporter catches it
                // in failures for the length of this call, so it can be counted afterwards and
                // does not fail this test.
                result = WinMessageBox(HWND_DESKTOP, HWND_DESKTOP, "t", "", 1, style);
            }
            EXPECT_EQ(failures.size(), 1);
            EXPECT_FALSE(script.finished());
        }
        // The ended box yields MBID_ERROR and not a button id, also for Yes/No, which has no
        // Cancel to fall back on.
        EXPECT_EQ(result, MBID_ERROR);
    }
}

}  // namespace
