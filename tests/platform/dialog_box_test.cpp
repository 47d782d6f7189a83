// WinDlgBox and its parts: loading a template, WM_INITDLG, the modal run with
// the owner disabled, dismissal and the default dialog processing.
#include "dialog_test_fixture.h"

#include <gtest/gtest-spi.h>

namespace dialog_test {
namespace {

// Runs dialogs from templates and checks how they start, what ends them and which result reaches
// the caller. RunDialog does not return until the dialog has ended, so what a test wants to do
// meanwhile is prepared first: ModalScript holds steps for the dialog when it opens, and
// CurrentBehaviour answers chosen messages, giving std::nullopt for those it leaves alone. Logged
// then shows which messages arrived. Dialog 7101 is the working template; its first tab stop is
// the entry field 202.
TEST_F(DialogTest, InitDlgNamesTheFocusControlAndCarriesTheCreateParams)
{
    int createParams = 42;
    HWND entry = 0;
    ModalScript script;
    // The script must be complete before RunDialog is called. The focus is already on 202 when the
    // step runs, before a key or button has been used.
    script.onDialog(7101)
        .expectTitle("Navigation")
        .run([&](HWND dialog) {
            entry = WinWindowFromID(dialog, 202);
            EXPECT_EQ(FocusedId(), 202);
        })
        .press(2);
    EXPECT_EQ(RunDialog(7101, &createParams), DID_CANCEL);
    EXPECT_TRUE(script.finished());
    std::vector<DialogMessage> init = Logged(WM_INITDLG);
    ASSERT_EQ(init.size(), 1u);
    EXPECT_EQ(init[0].mp1, entry) << "the first tab stop, the entry field";
    // The address is cut to ULONG for the comparison, so it must not be turned back into a
    // pointer.
    EXPECT_EQ(init[0].mp2, static_cast<ULONG>(reinterpret_cast<std::uintptr_t>(&createParams)));
}

TEST_F(DialogTest, ATemplateThatCannotBeBuiltGivesDidError)
{
    struct Case {
        const char* name;
        ULONG id;
    };
    for (Case c : {Case{"no such template", 7999}, Case{"a control of an unknown class", 7103}}) {
        ModalScript script;  // nothing may open
        // The cases share one log, so it is emptied for each; a WM_INITDLG from the first would
        // fail the second.
        DialogLog().clear();
        EXPECT_EQ(RunDialog(c.id), DID_ERROR) << c.name;
        EXPECT_TRUE(script.finished()) << c.name;
        EXPECT_TRUE(Logged(WM_INITDLG).empty()) << c.name;
        // Pending messages are handled first, so that a half-built window would have had its
        // chance to appear before the search for it.
        PmPumpMessages();
        for (QWidget* window : QApplication::topLevelWidgets())
            EXPECT_FALSE(window->isVisible() && window->windowTitle() == "Broken") << c.name;
    }
}

TEST_F(DialogTest, TheOwnerIsDisabledWhileTheDialogRunsAndEnabledAfter)
{
    constexpr ULONG kProbe = WM_USER + 1;
    std::vector<BOOL> ownerEnabled;
    CurrentBehaviour() = [&](HWND hwnd, ULONG msg, MPARAM, MPARAM) -> std::optional<MRESULT> {
        if (msg != kProbe) return std::nullopt;
        ownerEnabled.push_back(WinIsWindowEnabled(owner));
        WinDismissDlg(hwnd, 5);
        return nullptr;
    };
    ModalScript script;
    script.onDialog(7101).run([&](HWND dialog) {
        ownerEnabled.push_back(WinIsWindowEnabled(owner));
        // The message is posted, not sent: it waits until the hook has returned and is then
        // delivered by the modal loop. This gives the second of the two samples.
        WinPostMsg(dialog, kProbe, nullptr, nullptr);
    });
    EXPECT_EQ(RunDialog(7101), 5u);
    EXPECT_EQ(ownerEnabled, (std::vector<BOOL>{FALSE, FALSE})) << "when the hook ran, and inside the loop";
    EXPECT_TRUE(WinIsWindowEnabled(owner));
}

TEST_F(DialogTest, CommandsLeftToTheDefaultProcessingEndTheDialogWithTheirId)
{
    // Help (BS_HELP) raises WM_HELP, which the default processing ignores;
    // a command nobody handled ends the dialog with its id.
    ModalScript script;
    script.onDialog(7101).press(998).run([](HWND dialog) {
        PmPumpMessages();
        EXPECT_TRUE(WinIsWindowVisible(dialog)) << "WM_HELP keeps the dialog open";
        // 4242 is an id no step presses a button for, so the result can come just from the
        // WM_COMMAND itself.
        WinPostMsg(dialog, WM_COMMAND, MPFROMSHORT(4242), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
    });
    EXPECT_EQ(RunDialog(7101), 4242u);
    EXPECT_EQ(Logged(WM_HELP).size(), 1u);
    EXPECT_TRUE(script.finished());
}

TEST_F(DialogTest, DismissedWhileItInitialisesTheDialogIsNeverShown)
{
    CurrentBehaviour() = [](HWND hwnd, ULONG msg, MPARAM, MPARAM) -> std::optional<MRESULT> {
        if (msg != WM_INITDLG) return std::nullopt;
        WinDismissDlg(hwnd, 77);
        // FALSE says that the procedure has not moved the focus itself.
        return MRFROMLONG(FALSE);
    };
    ModalScript script;  // no step: the hook must not be called
    EXPECT_EQ(RunDialog(7101), 77u);
    EXPECT_TRUE(script.finished());
}

TEST_F(DialogTest, ALoadedDialogCanBeProcessedAgainAfterDismissal)
{
    // Loading and running are separate calls here: WinLoadDlg returns at once with the dialog
    // already visible, and WinProcessDlg runs it later.
    HWND dialog = WinLoadDlg(HWND_DESKTOP, owner, TestDlgProc, 0, 7101, nullptr);
    ASSERT_NE(dialog, 0u);
    EXPECT_EQ(WinQueryWindowUShort(dialog, QWS_ID), 7101);
    EXPECT_EQ(WinQueryWindow(dialog, QW_OWNER), owner);
    EXPECT_TRUE(WinIsWindowVisible(dialog)) << "the template says WS_VISIBLE";
    // ModalScript takes each window once; this one comes twice.
    static std::vector<USHORT> buttons;
    buttons = {1, 2};
    // The hook is a lambda without captures, so it reaches the button list through the static
    // variable. Each run takes one id from the front: 1 ends the first run, 2 the second.
    PmSetModalHook(
        [](HWND modal, void*) {
            ASSERT_FALSE(buttons.empty());
            PmPressButton(WinWindowFromID(modal, buttons.front()));
            buttons.erase(buttons.begin());
        },
        nullptr);
    EXPECT_EQ(WinProcessDlg(dialog), DID_OK);
    EXPECT_TRUE(WinIsWindow(hab, dialog));
    // Dismissal hides the dialog but keeps the window, which is what allows the second
    // WinProcessDlg.
    EXPECT_FALSE(WinIsWindowVisible(dialog));
    EXPECT_EQ(WinProcessDlg(dialog), DID_CANCEL);
    // The hook is removed before the test ends, or it would also be called for dialogs of later
    // tests.
    PmSetModalHook(nullptr, nullptr);
    EXPECT_TRUE(buttons.empty());
    // After WinLoadDlg the caller owns the dialog and has to destroy it.
    EXPECT_TRUE(WinDestroyWindow(dialog));
}

TEST_F(DialogTest, ADialogDestroyedByItsProcedureEndsTheModalRun)
{
    CurrentBehaviour() = [](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM) -> std::optional<MRESULT> {
        if (msg != WM_COMMAND || SHORT1FROMMP(mp1) != 301) return std::nullopt;
        WinDestroyWindow(hwnd);
        return nullptr;
    };
    ModalScript script;
    script.onDialog(7101).press(301);
    // The window is gone without WinDismissDlg, so there is no result to hand on; the run still
    // has to end and enable the owner.
    EXPECT_EQ(RunDialog(7101), DID_ERROR);
    EXPECT_TRUE(WinIsWindowEnabled(owner));
}

TEST_F(DialogTest, TheCloseButtonCancelsThroughTheDialogProcedure)
{
    ModalScript script;
    // Closing the Qt widget takes the whole way round: one WM_CLOSE, one WM_COMMAND with
    // DID_CANCEL, and the dialog's end through that command.
    script.onDialog(7101).run([](HWND dialog) { pm::WidgetOf(dialog)->close(); });
    EXPECT_EQ(RunDialog(7101), DID_CANCEL);
    std::vector<DialogMessage> commands = Logged(WM_COMMAND);
    ASSERT_EQ(commands.size(), 1u);
    EXPECT_EQ(commands[0].mp1, DID_CANCEL);
    EXPECT_EQ(Logged(WM_CLOSE).size(), 1u);
}

}  // namespace
}  // namespace dialog_test
