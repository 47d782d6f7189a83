// The dialog manager's keyboard: Tab order, arrows within a group, Enter,
// Esc and mnemonics, typed into real widgets.
#include "dialog_test_fixture.h"

namespace dialog_test {
namespace {

// Types keys into running dialogs and checks where the focus goes, which buttons are clicked and
// how the dialog ends. The keys are typed inside a ModalScript step, while RunDialog is still
// waiting in its modal loop; results are collected there and compared inside the step or after the
// dialog has closed. Where the keys under test don't end the dialog, the step calls WinDismissDlg
// itself, as RunDialog would otherwise not return. The controls of dialog 7101 are known by id:
// entry field 202, radio buttons 211 to 213, check box 221 and push buttons 301, 1, 2 and 998.
struct KeyCase {
    const char* name;
    ULONG dialog;
    USHORT focus;  // the control that has the focus when the key is typed
    int key;
    Qt::KeyboardModifiers modifiers;
    ULONG result;
    USHORT source;  // CMDSRC_ of the WM_COMMAND that ended the dialog
};

TEST_F(DialogTest, KeysThatEndTheDialog)
{
    // The focus decides what a key means. Enter in field 202 goes to the default button, on button
    // 301 to that button. A alone presses 301 from the check box, but from the field it needs Alt,
    // since there it would be typed.
    const KeyCase cases[] = {
        {"Esc cancels", 7101, 202, Qt::Key_Escape, Qt::NoModifier, DID_CANCEL, CMDSRC_ACCELERATOR},
        {"Enter in a field presses the default button", 7101, 202, Qt::Key_Return, Qt::NoModifier, DID_OK,
         CMDSRC_PUSHBUTTON},
        {"Enter presses the focused push button", 7101, 301, Qt::Key_Return, Qt::NoModifier, 301, CMDSRC_PUSHBUTTON},
        {"Enter on a check box presses the default button", 7101, 221, Qt::Key_Enter, Qt::NoModifier, DID_OK,
         CMDSRC_PUSHBUTTON},
        {"Enter without a default button means OK", 7102, 202, Qt::Key_Return, Qt::NoModifier, DID_OK, CMDSRC_OTHER},
        {"Alt and a button's mnemonic press it", 7101, 202, Qt::Key_A, Qt::AltModifier, 301, CMDSRC_PUSHBUTTON},
        {"A button's mnemonic alone, away from the field", 7101, 221, Qt::Key_A, Qt::NoModifier, 301,
         CMDSRC_PUSHBUTTON},
    };
    for (const KeyCase& c : cases) {
        // The log is shared by the cases, and each one expects exactly one WM_COMMAND.
        DialogLog().clear();
        ModalScript script;
        script.onDialog(c.dialog).run([&c](HWND dialog) {
            WinSetFocus(HWND_DESKTOP, WinWindowFromID(dialog, c.focus));
            ASSERT_EQ(FocusedId(), c.focus) << c.name;
            Type(c.key, c.modifiers);
        });
        EXPECT_EQ(RunDialog(c.dialog), c.result) << c.name;
        EXPECT_TRUE(script.finished()) << c.name;
        std::vector<DialogMessage> commands = Logged(WM_COMMAND);
        ASSERT_EQ(commands.size(), 1u) << c.name;
        // The low word of mp1 is the command id, the same number the dialog returns; the low word
        // of mp2 tells what raised it.
        EXPECT_EQ(commands[0].mp1 & 0xffff, c.result) << c.name;
        EXPECT_EQ(commands[0].mp2 & 0xffff, c.source) << c.name;
    }
}

TEST_F(DialogTest, EnterDoesNothingWhileTheDefaultButtonIsDisabled)
{
    ModalScript script;
    script.onDialog(7101).run([](HWND dialog) {
        // Dialog 7102 shows that Enter gives DID_OK when there is no default button. Here there is
        // one, so Enter must not fall back to that.
        WinEnableWindow(WinWindowFromID(dialog, DID_OK), FALSE);
        Type(Qt::Key_Return);
        PmPumpMessages();
        EXPECT_TRUE(WinIsWindowVisible(dialog));
        EXPECT_TRUE(Logged(WM_COMMAND).empty()) << "neither the button nor a DID_OK of its own";
        WinDismissDlg(dialog, 0);
    });
    EXPECT_EQ(RunDialog(7101), 0u);
}

TEST_F(DialogTest, TabVisitsTheTabStopsInTemplateOrderSkippingDisabledOnes)
{
    std::vector<USHORT> forward;
    std::vector<USHORT> backward;
    ModalScript script;
    script.onDialog(7101).run([&](HWND dialog) {
        // Button 301 comes between 221 and 1 in the template; once disabled it has to be missing
        // from the sequence.
        WinEnableWindow(WinWindowFromID(dialog, 301), FALSE);
        forward.push_back(FocusedId());
        // Seven steps go once round the dialog and one further: from 202 over 211, 221, 1, 2 and
        // 998 back to 202, then to 211.
        for (int i = 0; i < 7; ++i) {
            Type(Qt::Key_Tab);
            forward.push_back(FocusedId());
        }
        for (int i = 0; i < 2; ++i) {
            // Qt reports Shift+Tab as a key of its own, Key_Backtab. From 211 the first step goes
            // back to 202 and the second wraps round to 998.
            Type(Qt::Key_Backtab, Qt::ShiftModifier);
            backward.push_back(FocusedId());
        }
        WinDismissDlg(dialog, 0);
    });
    RunDialog(7101);
    // The radio group is entered at its tab stop; 212 and 213 have none.
    EXPECT_EQ(forward, (std::vector<USHORT>{202, 211, 221, 1, 2, 998, 202, 211}));
    EXPECT_EQ(backward, (std::vector<USHORT>{202, 998}));
    EXPECT_TRUE(script.finished());
}

TEST_F(DialogTest, ArrowsMoveWithinTheGroupAndCheckAutomaticRadioButtons)
{
    std::vector<USHORT> focus;
    std::vector<std::vector<bool>> checks;
    ModalScript script;
    script.onDialog(7101).run([&](HWND dialog) {
        WinSetFocus(HWND_DESKTOP, WinWindowFromID(dialog, 211));
        // From 211, Down goes to 212 and Right to 213; Down then wraps to 211 and Up wraps back to
        // 213. Right acts like Down, and both ends of the group are crossed.
        for (int key : {Qt::Key_Down, Qt::Key_Right, Qt::Key_Down, Qt::Key_Up}) {
            Type(key);
            focus.push_back(FocusedId());
            // All three states are stored after each key, which also proves that the button left
            // behind was unchecked.
            checks.push_back({Checked(dialog, 211), Checked(dialog, 212), Checked(dialog, 213)});
        }
        WinDismissDlg(dialog, 0);
    });
    RunDialog(7101);
    EXPECT_EQ(focus, (std::vector<USHORT>{212, 213, 211, 213})) << "the group wraps around";
    EXPECT_EQ(checks, (std::vector<std::vector<bool>>{
                          {false, true, false}, {false, false, true}, {true, false, false}, {false, false, true}}));
    // The owner hears of each choice as of a click.
    std::vector<USHORT> clicked;
    // Other notifications reach the owner as WM_CONTROL too, so the code in the high word is
    // tested before the id is taken from the low word.
    for (const DialogMessage& entry : Logged(WM_CONTROL))
        if ((entry.mp1 >> 16) == BN_CLICKED) clicked.push_back(static_cast<USHORT>(entry.mp1 & 0xffff));
    EXPECT_EQ(clicked, (std::vector<USHORT>{212, 213, 211, 213}));
}

TEST_F(DialogTest, ArrowsOnAControlAloneInItsGroupKeepTheFocus)
{
    ModalScript script;
    script.onDialog(7101).run([](HWND dialog) {
        WinSetFocus(HWND_DESKTOP, WinWindowFromID(dialog, 221));
        Type(Qt::Key_Down);
        EXPECT_EQ(FocusedId(), 221);
        EXPECT_FALSE(Checked(dialog, 221)) << "an arrow does not click a check box";
        WinDismissDlg(dialog, 0);
    });
    RunDialog(7101);
}

TEST_F(DialogTest, MnemonicsMoveTheFocusAndClickButWholeLettersTypeIntoFields)
{
    CurrentBehaviour() = [](HWND, ULONG msg, MPARAM, MPARAM) -> std::optional<MRESULT> {
        // A result, even a null one, counts as handled and keeps the default processing from
        // ending the dialog with the command's id.
        if (msg == WM_COMMAND) return nullptr;  // Apply keeps the dialog open
        return std::nullopt;
    };
    ModalScript script;
    script.onDialog(7101).run([](HWND dialog) {
        ASSERT_EQ(FocusedId(), 202);
        // G is also the mnemonic of radio button 212, so this shows that the field takes the
        // letter first.
        Type(Qt::Key_G);
        EXPECT_EQ(WindowText(WinWindowFromID(dialog, 202)), "g") << "a letter types into the entry field";
        EXPECT_FALSE(Checked(dialog, 212));

        Type(Qt::Key_L, Qt::AltModifier);
        EXPECT_EQ(FocusedId(), 221);
        EXPECT_TRUE(Checked(dialog, 221)) << "Alt+L clicks the check box";

        // The focus is on the check box since Alt+L, and a check box takes no text. The same key
        // that was typed into the field now acts as a mnemonic.
        Type(Qt::Key_G);
        EXPECT_EQ(FocusedId(), 212) << "away from a field the letter alone is enough";
        EXPECT_TRUE(Checked(dialog, 212));

        // The label itself can't take the focus, so it passes on to the entry field that follows
        // it.
        Type(Qt::Key_N, Qt::AltModifier);
        EXPECT_EQ(FocusedId(), 202) << "a label's mnemonic focuses the control after it";
        WinDismissDlg(dialog, 0);
    });
    RunDialog(7101);
    EXPECT_TRUE(script.finished());
}

TEST_F(DialogTest, AfterADialogTheMainWindowsAcceleratorsStillWork)
{
    HWND client = 0;
    // FCF_ACCELTABLE makes the frame load an accelerator table under the resource id passed to
    // WinCreateStdWindow, here 300.
    ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_ACCELTABLE;
    HWND frame = WinCreateStdWindow(HWND_DESKTOP, 0, &flags, kLoggingClass, "Main", 0, 0, 300, &client);
    ASSERT_NE(frame, 0u);
    WinSetWindowPos(frame, HWND_TOP, 50, 50, 400, 300, SWP_SIZE | SWP_MOVE | SWP_SHOW | SWP_ACTIVATE);
    WinSetFocus(HWND_DESKTOP, client);
    PmPumpMessages();

    ModalScript script;
    script.onDialog(7101).run([](HWND) { Type(Qt::Key_Escape); });
    // The client window is the owner this time, so it is disabled during the dialog and must get
    // both its input and the focus back.
    EXPECT_EQ(WinDlgBox(HWND_DESKTOP, client, TestDlgProc, 0, 7101, nullptr), DID_CANCEL);
    PmPumpMessages();

    // Emptied after the dialog, so that the one WM_COMMAND expected below can come just from F9.
    log.clear();
    // Type sends the key to the focused widget, so this fails at once if the focus did not return
    // when the dialog closed.
    Type(Qt::Key_F9);
    PmPumpMessages();
    std::vector<LoggedMessage> commands = Received(WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    // The command goes to the client window, with 750 as the id that belongs to F9.
    EXPECT_EQ(commands[0].hwnd, client);
    EXPECT_EQ(commands[0].mp1 & 0xffff, 750u);
    WinDestroyWindow(frame);
}

}  // namespace
}  // namespace dialog_test
