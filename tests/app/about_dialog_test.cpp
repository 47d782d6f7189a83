// Dialog objects through the About box: centred, closed by OK, Enter and Esc,
// messages routed to the one dialog object, and the box shown when a template
// cannot be displayed.
#include "AppFixture.h"

#include "framework/PMApp.h"
#include "mainwin/TMyWindow.h"

#include "framework/DialogObject.h"
#include "framework/TDialog.h"
#include "state/EditorState.h"

#include "pm/testhooks.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <functional>

namespace {

class AboutBoxTest : public AppFixture {};

// Sends the key to whichever Qt widget has the focus, as a keyboard would, not to a dialog handle.
// Pending messages are pumped first so that a focus change still in the queue takes effect. A
// failed ASSERT returns from this helper only; the calling test goes on.
void Type(Qt::Key key)
{
    PmPumpMessages();
    QWidget* target = QApplication::focusWidget();
    ASSERT_NE(target, nullptr) << "no widget has the focus";
    QTest::keyClick(target, key);
}

// A window's position and size together with the screen size, copied while the dialog exists so
// that they can be checked after it has closed.
struct Placement {
    SWP swp{};
    LONG screenWidth = 0;
    LONG screenHeight = 0;
};

Placement PlacementOf(HWND dialog)
{
    Placement p;
    WinQueryWindowPos(dialog, &p.swp);
    p.screenWidth = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    p.screenHeight = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    return p;
}

TEST_F(AboutBoxTest, OpensCentredWithItsTemplateAndEachWayOutEndsIt)
{
    StartProgram();
    struct Way {
        const char* name;
        std::function<void(HWND)> close;
    };
    const Way ways[] = {
        {"OK", [](HWND dialog) { PmPressButton(WinWindowFromID(dialog, DID_OK)); }},
        {"Enter", [](HWND) { Type(Qt::Key_Return); }},
        {"Esc", [](HWND) { Type(Qt::Key_Escape); }},
    };
    // Each round opens the box again in the same running program, so state left behind by one way
    // of closing would show up in the next.
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        Placement placement;
        std::string version;
        DialogObject* during = nullptr;
        HWND owner = 0;
        {
            // The script has to be set up before the command, because Command(998) does not come
            // back until the modal dialog has ended; the steps run from inside that call.
            ModalScript script;
            script.onDialog(1000)
                .expectTitle("Product Information")
                .run([&](HWND dialog) {
                    placement = PlacementOf(dialog);
                    during = currentDialog;
                    // The owner has to be asked for here, while the dialog's handle is still
                    // valid.
                    owner = WinQueryWindow(dialog, QW_OWNER);
                    // The first control that takes the focus is OK.
                    PmPumpMessages();
                    HWND focus = WinQueryFocus(HWND_DESKTOP);
                    EXPECT_EQ(WinQueryWindowUShort(focus, QWS_ID), DID_OK);
                    EXPECT_TRUE(WinWindowFromID(dialog, 104)) << "the icon";
                })
                .run(way.close);
            Command(998);
            EXPECT_TRUE(script.finished());
        }
        // The pointer was copied while the box was up and is only compared with null, never
        // followed, since the dialog has ended by now.
        EXPECT_NE(during, nullptr);
        EXPECT_EQ(currentDialog, nullptr);
        EXPECT_EQ(owner, Client());
        // Half the space left over, in whole pixels: a 301 wide dialog on a 1024 wide screen
        // belongs at 723 / 2 = 361.
        EXPECT_EQ(placement.swp.x, (placement.screenWidth - placement.swp.cx) / 2);
        EXPECT_EQ(placement.swp.y, (placement.screenHeight - placement.swp.cy) / 2);
        // The main window takes commands again.
        EXPECT_TRUE(WinIsWindowEnabled(Frame()));
    }
}

TEST_F(AboutBoxTest, VersionAndMakerLinesAreShown)
{
    StartProgram();
    std::vector<std::string> texts;
    ModalScript script;
    script.onDialog(1000)
        .run([&](HWND dialog) {
            // Walks the dialog's children from the top of the z-order and collects those with the
            // id 0xffff, which the text lines share; controls with an id of their own, such as OK
            // and the icon, are passed over.
            for (HWND child = WinQueryWindow(dialog, QW_TOP); child; child = WinQueryWindow(child, QW_NEXT))
                if (WinQueryWindowUShort(child, QWS_ID) == 0xffff) texts.push_back(WindowText(child));
        })
        .press(DID_OK);
    Command(998);
    // An ASSERT, because an empty list would let the loop below succeed without checking a line.
    ASSERT_EQ(texts.size(), 5u);
    EXPECT_NE(std::find(texts.begin(), texts.end(), "Quillet  v1.10"), texts.end());
    for (const std::string& text : texts) EXPECT_FALSE(text.empty());
}

// A dialog larger than the screen overhangs each edge by half the excess.
TEST_F(AboutBoxTest, CentreOnScreenPlacesALargeDialogAtNegativeCoordinates)
{
    StartProgram();
    const LONG screenWidth = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    const LONG screenHeight = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    Placement placement;
    ModalScript script;
    script.onDialog(1000)
        .run([&](HWND dialog) {
            // SWP_SIZE alone makes the call ignore the zero position, so the coordinates read
            // below come from CentreOnScreen. The excess is 101 across and 40 up.
            WinSetWindowPos(dialog, 0, 0, 0, screenWidth + 101, screenHeight + 40, SWP_SIZE);
            CentreOnScreen(dialog);
            placement = PlacementOf(dialog);
        })
        .press(DID_OK);
    Command(998);
    EXPECT_EQ(placement.swp.x, -50);  // -101 / 2 rounds toward zero
    EXPECT_EQ(placement.swp.y, -20);
    EXPECT_EQ(placement.swp.cx, screenWidth + 101);
}

TEST_F(AboutBoxTest, RunModalReportsADialogThatCannotBeShownAndReturnsZero)
{
    StartProgram();
    // The alarm count is a running total, so the test compares it with its value from before the
    // dialog.
    ULONG alarms = PmQueryAlarmCount(WA_ERROR);
    // Starts at 1 so that the zero checked below can only have come from RunModal.
    ULONG shown = 1;
    {
        ModalScript script;
        script.onMessageBox()
            .expectTitle("Error")
            .expectText("Couldn't display dialog box")
            .expectStyle(MB_OK | MB_INFORMATION | MB_MOVEABLE)
            .answer(MBID_OK);
        // No template has the id 4242, so RunModal shows the error box in place of a dialog.
        TDialog missing(HWND_DESKTOP, Client(), 0, 4242, "");
        shown = missing.RunModal();
        EXPECT_TRUE(script.finished());
    }
    EXPECT_EQ(shown, 0u);
    EXPECT_EQ(PmQueryAlarmCount(WA_ERROR), alarms + 1);
}

// Builds the TDialog itself instead of sending the menu command, because the value that RunModal
// returns is what is tested.
TEST_F(AboutBoxTest, EscStillCountsAsDisplayedAndUnlistedMessagesGetDefaultProcessing)
{
    StartProgram();
    ULONG shown = 0;
    MRESULT control = reinterpret_cast<MRESULT>(1);
    ModalScript script;
    script.onDialog(1000).run([&](HWND dialog) {
        // WM_CONTROL is not in the plain dialog's map.
        control = DlgCallBack(dialog, WM_CONTROL, MPFROM2SHORT(102, 1), nullptr);
        EXPECT_EQ(control, WinDefDlgProc(dialog, WM_CONTROL, MPFROM2SHORT(102, 1), nullptr));
        // Esc comes last, since it ends the dialog and the calls above need its handle.
        Type(Qt::Key_Escape);
    });
    TDialog about(HWND_DESKTOP, Client(), 0, 1000, "");
    shown = about.RunModal();
    EXPECT_TRUE(script.finished());
    // 1 says that the dialog was displayed, not which button ended it, so cancelling gives 1 too.
    EXPECT_EQ(shown, 1u);
}

}  // namespace
