// The program's message boxes: the message-table texts in the "Quillet"
// warning box, and the boxes the program shows with texts, titles, styles
// and alarms of its own, answered as a user would.
#include "AppFixture.h"

#include "framework/MessageBoxes.h"
#include "framework/PMApp.h"
#include "state/EditorState.h"
#include "mainwin/TMyWindow.h"

#include "pm/testhooks.h"
#include "resources/ids.h"

#include <gtest/gtest-spi.h>

#include <functional>
#include <string>

namespace {

class MessageBoxTest : public AppFixture {
protected:
    void Start()
    {
        StartProgram();
        ASSERT_NE(Client(), 0u);
    }

    struct Alarms {
        ULONG warning = PmQueryAlarmCount(WA_WARNING);
        ULONG note = PmQueryAlarmCount(WA_NOTE);
        ULONG error = PmQueryAlarmCount(WA_ERROR);
    };

    // Only error alarms, and exactly this many since `before`.
    static void ExpectErrorAlarms(const Alarms& before, ULONG count)
    {
        EXPECT_EQ(PmQueryAlarmCount(WA_ERROR) - before.error, count);
        EXPECT_EQ(PmQueryAlarmCount(WA_WARNING), before.warning);
        EXPECT_EQ(PmQueryAlarmCount(WA_NOTE), before.note);
    }

    // What every box of the program has in common: window id 100 and the
    // owner the caller named.
    static std::function<void(HWND)> IdAndOwner(HWND owner)
    {
        return [owner](HWND box) {
            EXPECT_EQ(WinQueryWindowUShort(box, QWS_ID), 100);
            EXPECT_EQ(WinQueryWindow(box, QW_OWNER), owner);
        };
    }
};

TEST_F(MessageBoxTest, EveryTableTextShowsInAQuilletWarningBoxWithOnlyOk)
{
    Start();
    beepEnabled = 0;
    const std::pair<USHORT, const char*> texts[] = {
        {1, "The file has changed, do you want to save it?"},
        {2, "The file exist. Do you want to overwrite it?"},
        {3, "Cannot load string from resource file."},
        {4, "Cannot open input file."},
        {5, "Cannot get file information."},
        {6, "Cannot allocate memory."},
        {7, "Cannot read file."},
        {8, "Cannot open output file."},
        {9, "Cannot write to file."},
        {10, "Failed to load help manager."},
        {11, "Failed to display help message."},
        {12, "Undo failed."},
        {13, "Failed to load VIEW."},
        {14, "Failed to open INI file."},
        {15, "Failed to load debug session."},
        {16, "Cancel current running Rexx procedure to start a new Rexx procedure?"},
        {17, "Cannot display requested dialog box."},
        {18, "Cannot start RexxTry session."},
        {19, "Search string '%s' not found."},  // the format as stored: nothing fills it in here
    };
    for (const auto& [id, text] : texts) {
        SCOPED_TRACE("message " + std::to_string(id));
        Alarms before;
        ModalScript script;
        script.onMessageBox()
            .expectText(text)
            .expectTitle("Quillet")
            .expectStyle(0x4020)
            .run(IdAndOwner(Client()))
            .run([](HWND box) {
                EXPECT_TRUE(WinWindowFromID(box, MBID_ICONCONTROL)) << "a warning shows its icon";
                EXPECT_FALSE(WinWindowFromID(box, MBID_CANCEL));
                EXPECT_FALSE(WinWindowFromID(box, MBID_YES));
            })
            .answer(MBID_OK);
        EXPECT_EQ(ShowTableMessage(Client(), id), MBID_OK);
        EXPECT_TRUE(script.finished());
        ExpectErrorAlarms(before, 0);
    }
}

TEST_F(MessageBoxTest, TableMessagesSoundTheAlarmOnlyWhenBeepIsOn)
{
    Start();
    for (ULONG beep : {1u, 0u, 1u}) {
        SCOPED_TRACE("beepEnabled " + std::to_string(beep));
        beepEnabled = beep;
        Alarms before;
        ModalScript script;
        // The alarm sounds before the box appears, not after it is answered.
        script.onMessageBox()
            .run([&](HWND) { EXPECT_EQ(PmQueryAlarmCount(WA_ERROR) - before.error, beep); })
            .answer(MBID_OK);
        ShowTableMessage(Frame(), 4);
        EXPECT_TRUE(script.finished());
        ExpectErrorAlarms(before, beep);
    }
}

// The boxes the program shows through ShowMessageBox, each answered with one
// of its buttons: the box carries the caller's text, title and style exactly,
// shows an icon only when the style asks for one, sounds the error alarm only
// for a non-zero alarm and returns the button pressed.
TEST_F(MessageBoxTest, ShowMessageBoxShowsWhatItIsGivenAndReturnsThePressedButton)
{
    Start();
    struct Case {
        const char* text;
        const char* title;
        USHORT style;
        ULONG alarm;
        ULONG press;
        bool ownedByFrame;
    };
    const Case cases[] = {
        {"Couldn't display dialog box", "Error", 0x4030, 1, MBID_OK, false},
        {"Edit Window not initialized", "Error", 0x4040, 1, MBID_OK, true},
        {"Search string 'parse' not found.", "Search", 0x4040, 0, MBID_OK, false},
        {"Replace this occurrence?", "Replace", 0x4014, 0, MBID_YES, false},
        {"Replace this occurrence?", "Replace", 0x4014, 0, MBID_NO, false},
        {"Undo failed.", "", 0x0040, 1, MBID_OK, false},
        {"Cancel current running Rexx procedure to start a new Rexx procedure?", "", 0x4041, 0, MBID_OK, false},
        {"Cancel current running Rexx procedure to start a new Rexx procedure?", "", 0x4041, 0, MBID_CANCEL, true},
        {"The file has changed, do you want to save it?", "", 0x0015, 0, MBID_YES, false},
        {"The file has changed, do you want to save it?", "", 0x0015, 0, MBID_NO, false},
        {"The file has changed, do you want to save it?", "", 0x0015, 0, MBID_CANCEL, false},
        // No icon asked for; an alarm flag beyond the low 16 bits still counts.
        {"plain", "Plain", MB_OKCANCEL, 0x10000, MBID_CANCEL, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " / style " + std::to_string(c.style) + " / press " +
                     std::to_string(c.press));
        HWND owner = c.ownedByFrame ? Frame() : Client();
        ULONG alarms = c.alarm != 0 ? 1 : 0;
        Alarms before;
        ModalScript script;
        script.onMessageBox()
            .expectText(c.text)
            .expectTitle(c.title)
            .expectStyle(c.style)
            .run(IdAndOwner(owner))
            .run([&](HWND box) {
                EXPECT_EQ(WinWindowFromID(box, MBID_ICONCONTROL) != 0, (c.style & 0x00f0) != 0) << "icon";
                EXPECT_EQ(PmQueryAlarmCount(WA_ERROR) - before.error, alarms) << "alarm before the box";
            })
            .answer(c.press);
        EXPECT_EQ(ShowMessageBox(owner, c.text, c.title, c.style, c.alarm), c.press);
        EXPECT_TRUE(script.finished());
        ExpectErrorAlarms(before, alarms);
    }
}

// A box the test did not script fails the test and ends without an answer,
// even one with Yes and No alone, which the close button cannot end; a
// dialog likewise.
TEST_F(MessageBoxTest, AnUnscriptedBoxOrDialogFailsTheTestInsteadOfHangingIt)
{
    Start();
    static ULONG answer;
    static HWND owner;
    answer = 0;
    owner = Client();
    EXPECT_NONFATAL_FAILURE(answer = WinMessageBox(HWND_DESKTOP, owner, "Load the new version?", "Quillet", 0,
                                                   MB_YESNO | MB_QUERY),
                            "unscripted modal window 'Quillet' saying 'Load the new version?'");
    EXPECT_EQ(answer, MBID_ERROR);
    EXPECT_NONFATAL_FAILURE(answer = WinDlgBox(HWND_DESKTOP, owner, WinDefDlgProc, 0, DLG_ABOUT, nullptr),
                            "unscripted modal window");
    EXPECT_EQ(answer, DID_ERROR);
}

}  // namespace
