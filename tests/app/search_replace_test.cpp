// Search and Replace (225) and Search Again (226) as the user runs them: the
// dialog filled and pressed through the script, the questions answered, and
// what each leaves in the text, the selection and the search state.
#include "AppFixture.h"

#include "EditControl.h"
#include "FileContents.h"

#include "editing/SearchCommands.h"
#include "framework/PMApp.h"
#include "mainwin/TMyWindow.h"
#include "resources/ids.h"
#include "state/EditorState.h"

#include "help/help_query.h"
#include "window/wm.h"

#include "pm/mle.h"
#include "pm/testhooks.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Field order matters, because the tests fill this struct by position: {false} is a case-blind
// search with everything else at its default, {true, true} adds the question, and the fourth and
// fifth values are direction and scope. The defaults match what the dialog shows without stored
// settings, so {} is a plain search forward from the cursor.
struct Options {
    bool caseSensitive = true;
    bool prompt = false;
    bool changeAll = false;
    bool forward = true;
    bool fromCursor = true;
};

// The button answers with its check state in the low half of the message result. Exactly 1 counts
// as checked, and this holds for the radio buttons as well as the check boxes.
bool Checked(HWND dialog, USHORT id)
{
    return SHORT1FROMMR(WinSendDlgItemMsg(dialog, id, BM_QUERYCHECK, nullptr, nullptr)) == 1;
}

// Clicks as the user does: a check box toggles, a radio button takes its pair.
void SetOptions(HWND dialog, const Options& options)
{
    // A press toggles a check box, so its present state is read first and only a box that differs
    // from the wanted state is pressed. The outcome therefore doesn't depend on what an earlier
    // search left in the dialog.
    const std::pair<USHORT, bool> boxes[] = {{103, options.caseSensitive}, {104, options.prompt}, {105, options.changeAll}};
    for (const auto& [id, wanted] : boxes)
        if (Checked(dialog, id) != wanted) PmPressButton(WinWindowFromID(dialog, id));
    // One radio button of each pair is pressed, whatever its state, and the dialog is relied on to
    // clear the other.
    PmPressButton(WinWindowFromID(dialog, options.forward ? 106 : 107));
    PmPressButton(WinWindowFromID(dialog, options.fromCursor ? 108 : 109));
}

const std::string kNotFound = "Search string '%s' not found.";

// The search text is spliced in rather than formatted, so a text such as %s%n%x is expected in the
// box character for character.
std::string NotFound(const std::string& text) { return "Search string '" + text + "' not found."; }
std::string Question(const std::string& text) { return "Replace this occurence of '" + text + "'?"; }

class SearchReplaceTest : public AppFixture {
protected:
    // ASSERT_NE ends only this helper when it fails; the calling test goes on to its next
    // statement.
    void StartWith(const std::string& text)
    {
        WriteFile(folder + "/proc.cmd", text);
        StartProgram(folder + "/proc.cmd");
        ASSERT_NE(hwndEdit, 0u);
    }
    void TearDown() override
    {
        // The search state lives in globals that outlast a test, so the replacement and the rest
        // are cleared here, after the base class has done its own teardown.
        AppFixture::TearDown();
        replaceText[0] = '\0';
        ForgetDocumentAndSearch();
    }

    // The dialog with the search text, the options and the replacement,
    // closed by button.
    static void Dialog(ModalScript& script, const std::string& find, const Options& options, USHORT button,
                       const char* replacement = nullptr)
    {
        // This only queues the steps; they are played when Command(225) opens the dialog. The
        // lambda copies the search text and the options, but of the replacement it keeps just the
        // pointer, so that string must live until the command has run.
        script.onDialog(1600).run([=](HWND dialog) {
            WinSetDlgItemText(dialog, 101, find.c_str());
            // Without a replacement the field keeps whatever the dialog put there, which suits the
            // Find tests.
            if (replacement) WinSetDlgItemText(dialog, 102, replacement);
            SetOptions(dialog, options);
        }).press(button);
    }
    // Queue this after the dialog step, as the box appears once the dialog has been answered. The
    // title tells the two uses apart: "Search" for Find and Search Again, "Replace" for Change.
    static void ExpectNotFound(ModalScript& script, const std::string& text, const char* title)
    {
        script.onMessageBox().expectTitle(title).expectText(NotFound(text))
            .expectStyle(MB_OK | MB_ICONHAND | MB_MOVEABLE).answer(MBID_OK);
    }
    // One call stands for one question. Several calls are answered in the order in which the
    // matches are asked about.
    static void Answer(ModalScript& script, const std::string& text, ULONG answer)
    {
        script.onMessageBox().expectTitle("Replace").expectText(Question(text))
            .expectStyle(MB_YESNO | MB_ICONQUESTION | MB_MOVEABLE).answer(answer);
    }

    // Meant for searches that succeed: no message box is scripted for a miss. The search text and
    // options stay in force afterwards, so a following Command(226) goes on from this match.
    void Find(const std::string& find, const Options& options)
    {
        ModalScript script;
        Dialog(script, find, options, 157);
        Command(225);
        EXPECT_TRUE(script.finished());
    }
    // Clears the edit control's changed flag, so that the program can be stopped with altered text
    // in it.
    void Discard() { WinSendMsg(hwndEdit, MLM_SETCHANGED, MPFROMSHORT(FALSE), nullptr); }
};

// Insertion points:    0   4   8   12  16  20  24
//                      say one¶Say two¶say three¶
const std::string kText = "say one\r\nSay two\r\nsay three\r\n";

TEST_F(SearchReplaceTest, TheDialogOpensWithTheStoredOptionsAndTheSelectionAsSearchText)
{
    StartWith(kText);
    // Insertion points 4 and 7 enclose "one" in the first line.
    SelectText(4, 7);
    ModalScript script;
    script.onDialog(1600).expectTitle("Search and Replace").run([](HWND dialog) {
        EXPECT_EQ(WindowText(WinWindowFromID(dialog, 101)), "one");
        EXPECT_EQ(WindowText(WinWindowFromID(dialog, 102)), "");
        // Without settings: Case sensitive, Forward and From cursor.
        for (USHORT id : {103, 106, 108}) EXPECT_TRUE(Checked(dialog, id)) << id;
        for (USHORT id : {104, 105, 107, 109}) EXPECT_FALSE(Checked(dialog, id)) << id;
        // Each radio button clears its partner.
        PmPressButton(WinWindowFromID(dialog, 107));
        EXPECT_TRUE(Checked(dialog, 107));
        EXPECT_FALSE(Checked(dialog, 106));
        PmPressButton(WinWindowFromID(dialog, 109));
        EXPECT_TRUE(Checked(dialog, 109));
        EXPECT_FALSE(Checked(dialog, 108));
    }).press(DID_CANCEL);
    Command(225);
    EXPECT_TRUE(script.finished());
}

// Cancel takes nothing from the dialog, and the selection it showed does not
// become the search text either.
TEST_F(SearchReplaceTest, CancelKeepsTheSearchTextTheReplacementAndTheOptions)
{
    StartWith(kText);
    // The texts are set after the start because starting the program loads the stored search text
    // and would overwrite them.
    std::strcpy(searchText, "old");
    std::strcpy(replaceText, "new");
    SelectText(0, 3);
    ModalScript script;
    // Every option is the opposite of its default, so a single one taken over on Cancel would show
    // in the comparison below.
    Options changed{false, true, true, false, false};
    Dialog(script, "other", changed, DID_CANCEL, "else");
    Command(225);
    EXPECT_TRUE(script.finished());
    EXPECT_STREQ(searchText, "old");
    EXPECT_STREQ(replaceText, "new");
    EXPECT_EQ((std::vector<ULONG>{caseSensitive, promptOnReplace, changeAll, searchForward, searchFromCursor}),
              (std::vector<ULONG>{1, 0, 0, 1, 1}));
    EXPECT_EQ(EditText(), kText);
    EXPECT_EQ(SelectedText(), "say");
}

// The anchor is where the selection begins and the cursor where it ends. A forward match of "say"
// at 16 gives 16 and 19, a backward one 19 and 16. When nothing is found, cursorAfter isn't looked
// at.
struct FindCase {
    const char* name;
    std::string find;
    Options options;
    IPT cursor;
    IPT anchorAfter;  // -1: not found
    IPT cursorAfter;
};

TEST_F(SearchReplaceTest, FindSelectsTheMatchFromTheOriginInTheDirection)
{
    // From cursor 1 the "say" at 0 is already passed and "Say" at 8 differs in case, so the first
    // case lands on 16; case-blind it stops at 8. Entire scope ignores the cursor and starts at
    // the end the direction calls for. A search from the cursor doesn't wrap: "one" at 4 isn't
    // found from 8.
    const std::vector<FindCase> cases{
        {"FromTheCursor", "say", {}, 1, 16, 19},
        {"CaseBlind", "say", {false}, 1, 8, 11},
        {"EntireScope", "say", {true, false, false, true, false}, 20, 0, 3},
        {"Backward", "say", {true, false, false, false, true}, 20, 19, 16},
        {"BackwardCaseBlind", "say", {false, false, false, false, true}, 16, 11, 8},
        {"EntireScopeBackwardFromTheEnd", "say", {true, false, false, false, false}, 0, 19, 16},
        {"NotFound", "xyz", {}, 0, -1, 0},
        {"NothingBehindTheCursor", "one", {}, 8, -1, 0},
    };
    StartWith(kText);
    // The alarm count is the process's; earlier tests may have sounded it.
    const ULONG alarmsBefore = PmQueryAlarmCount(WA_ERROR);
    for (const FindCase& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty selection at the case's cursor also removes the match that the previous case
        // left selected, since all cases share one running program.
        SelectText(c.cursor, c.cursor);
        ModalScript script;
        Dialog(script, c.find, c.options, 157);
        if (c.anchorAfter < 0) ExpectNotFound(script, c.find, "Search");
        Command(225);
        EXPECT_TRUE(script.finished());
        // The text is taken over even when the search fails.
        EXPECT_STREQ(searchText, c.find.c_str());
        // A failed Find withdraws Search Again, whereas a failed Search Again leaves it enabled.
        EXPECT_EQ(searchAgainEnabled, c.anchorAfter >= 0 ? 1u : 0u);
        if (c.anchorAfter >= 0) {
            EXPECT_EQ(AnchorPoint(), c.anchorAfter);
            EXPECT_EQ(CursorPoint(), c.cursorAfter);
        } else {
            EXPECT_EQ(CursorPoint(), c.cursor) << "a failed search leaves the cursor";
        }
    }
    EXPECT_EQ(PmQueryAlarmCount(WA_ERROR), alarmsBefore) << "the not-found box is silent";
}

TEST_F(SearchReplaceTest, CaseBlindSearchFoldsLettersBeyondAscii)
{
    StartWith("x \xC3\x84pfel \xC3\xA4PFEL\r\n");  // "x Äpfel äPFEL"
    // The first match needs Ä folded to ä, the second needs PFEL folded to pfel, so both the
    // two-byte letter and the ASCII letters are put to the test.
    Find("\xC3\xA4pfel", {false, false, false, true, false});
    EXPECT_EQ(SelectedText(), "\xC3\x84pfel");
    Command(226);
    EXPECT_EQ(SelectedText(), "\xC3\xA4PFEL");
}

// Search Again goes on in the Find's direction and stays offered when it
// finds nothing more.
TEST_F(SearchReplaceTest, SearchAgainFindsTheNextMatchInTheFindsDirection)
{
    // The starts are listed in the order they are found: the first by Find, the others by one
    // Search Again each. All cases are case-blind, so the "Say" at 8 counts too.
    struct Case {
        const char* name;
        Options options;
        IPT cursor;
        std::vector<IPT> starts;
    } cases[] = {
        {"Forward", {false}, 0, {0, 8, 16}},
        {"Backward", {false, false, false, false, true}, 26, {16, 8, 0}},
        {"EntireScopeBackward", {false, false, false, false, false}, 3, {16, 8, 0}},
    };
    StartWith(kText);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SelectText(c.cursor, c.cursor);
        Find("say", c.options);
        // A backward match has its anchor behind the cursor, so the smaller of the two is the
        // start of the match in either direction.
        EXPECT_EQ(std::min(AnchorPoint(), CursorPoint()), c.starts[0]);
        for (std::size_t i = 1; i < c.starts.size(); ++i) {
            // Even after an entire-scope Find, the repeat goes on from the current match. Starting
            // over from the end of the text would hit 16 again instead of 8.
            Command(226);
            EXPECT_EQ(std::min(AnchorPoint(), CursorPoint()), c.starts[i]);
        }
        ModalScript script;
        ExpectNotFound(script, "say", "Search");
        Command(226);
        EXPECT_TRUE(script.finished());
        EXPECT_EQ(searchAgainEnabled, 1u);
        // The failed repeat leaves the last match selected.
        EXPECT_EQ(std::min(AnchorPoint(), CursorPoint()), c.starts.back());
    }
}

struct ChangeCase {
    const char* name;
    std::string text;
    std::string find;
    std::string replacement;
    Options options;
    IPT cursor;
    std::vector<ULONG> answers;  // one question each; empty: none asked
    std::string expected;
};

TEST_F(SearchReplaceTest, ChangeReplacesWhatTheOptionsSayAndAsksAsTheyDo)
{
    // Short names keep the rows of answers below readable.
    constexpr ULONG Yes = MBID_YES, No = MBID_NO;
    const Options once{};
    const Options all{true, false, true};
    // A match before the cursor must end at or before it: in "aaa" with the cursor at 2, the
    // backward change takes the letter from 1 to 2 and gives "aba". Where the replacement contains
    // the search text, the search has to go on past the inserted text: "a a" with "aa" asks twice,
    // and looking into the new text would ask again.
    const std::vector<ChangeCase> cases{
        {"TheFirstMatchFromTheCursor", "say say say\r\n", "say", "tell", once, 2, {}, "say tell say\r\n"},
        {"TheMatchBeforeTheCursor", "say say say\r\n", "say", "tell", {true, false, false, false}, 11, {}, "say say tell\r\n"},
        {"OnlyTheMatchNotTheOneRightBehindIt", "aaa\r\n", "a", "b", once, 0, {}, "baa\r\n"},
        {"OnlyTheMatchBackward", "aaa\r\n", "a", "b", {true, false, false, false}, 2, {}, "aba\r\n"},
        {"EntireScopeBackwardTheLast", "a a a\r\n", "a", "b", {true, false, false, false, false}, 0, {}, "a a b\r\n"},
        {"QuestionAnsweredYes", "say say\r\n", "say", "tell", {true, true}, 0, {Yes}, "tell say\r\n"},
        {"QuestionAnsweredNo", "say say\r\n", "say", "tell", {true, true}, 0, {No}, "say say\r\n"},
        {"AllWithoutQuestions", "say Say say\r\n", "say", "x", all, 0, {}, "x Say x\r\n"},
        {"AllCaseBlind", "say Say say\r\n", "say", "x", {false, false, true}, 0, {}, "x x x\r\n"},
        {"AllFromTheCursor", "say say say\r\n", "say", "x", all, 4, {}, "say x x\r\n"},
        {"AllBeforeTheCursor", "say say say\r\n", "say", "x", {true, false, true, false}, 7, {}, "x x say\r\n"},
        {"AllOfNothing", "say\r\n", "xyz", "x", all, 0, {}, "say\r\n"},
        {"EachMatchAskedInTextOrder", "a b a b a\r\n", "a", "A", {true, true, true}, 0, {Yes, No, Yes}, "A b a b A\r\n"},
        {"AskedBackwardFromTheEnd", "a1 a2 a3\r\n", "a", "A", {true, true, true, false, false}, 0, {Yes, No, Yes},
         "A1 a2 A3\r\n"},
        {"AskedBackwardFromTheCursor", "a1 a2 a3\r\n", "a", "A", {true, true, true, false, true}, 5, {No, Yes},
         "A1 a2 a3\r\n"},
        {"ReplacementHoldingTheSearchText", "a a\r\n", "a", "aa", {true, true, true}, 0, {Yes, Yes}, "aa aa\r\n"},
        {"ReplacementHoldingItCaseBlind", "x X\r\n", "x", "xx", {false, true, true}, 0, {Yes, Yes}, "xx xx\r\n"},
        {"ReplacementHoldingItBackward", "a a\r\n", "a", "aa", {true, true, true, false, false}, 0, {Yes, Yes},
         "aa aa\r\n"},
        {"AllAskedAndNoneThere", "say\r\n", "xyz", "x", {true, true, true}, 0, {}, "say\r\n"},
    };
    for (const ChangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case needs its own text, so the program is started and stopped once per case.
        StartWith(c.text);
        // Set by hand, so that the 0 expected after the Change proves that it was withdrawn.
        searchAgainEnabled = 1;
        SelectText(c.cursor, c.cursor);
        ModalScript script;
        Dialog(script, c.find, c.options, 158, c.replacement.c_str());
        // A case without answers scripts no box at all, so a Change All that finds nothing is
        // expected to end silently.
        for (ULONG answer : c.answers) Answer(script, c.find, answer);
        Command(225);
        EXPECT_TRUE(script.finished());
        EXPECT_EQ(EditText(), c.expected);
        EXPECT_STREQ(replaceText, c.replacement.c_str());
        EXPECT_EQ(searchAgainEnabled, 0u) << "every Change withdraws Search Again";
        // The std::string makes this a comparison of characters; two const char* would be compared
        // as addresses.
        if (c.name == std::string("QuestionAnsweredNo")) {
            EXPECT_EQ(SelectedText(), "say") << "the match stays selected";
        }
        Discard();
        StopProgram();
    }
}

TEST_F(SearchReplaceTest, AChangeThatFindsNothingSaysSoUnderReplaceUnlessItChangesAll)
{
    StartWith(kText);
    ModalScript script;
    // The default options change a single match. The same miss with Change All is silent, as the
    // case AllOfNothing shows.
    Dialog(script, "xyz", {}, 158, "abc");
    ExpectNotFound(script, "xyz", "Replace");
    Command(225);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(EditText(), kText);
}

TEST_F(SearchReplaceTest, ChangeAllIsOneUndoStep)
{
    StartWith(kText);
    ModalScript script;
    // Case-blind over the entire scope, so all three lines change, and the single Undo below has
    // to bring back three replacements, including the capital of "Say".
    Dialog(script, "say", {false, false, true, true, false}, 158, "tell");
    Command(225);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(EditText(), "tell one\r\ntell two\r\ntell three\r\n");
    Command(201);
    EXPECT_EQ(EditText(), kText);
}

// After a Change, neither the command nor its key F3 changes anything; after
// a Find, F3 selects the next match.
TEST_F(SearchReplaceTest, SearchAgainRepeatsOnlyASuccessfulFind)
{
    StartWith("say say say say\r\n");
    {
        ModalScript script;
        // The whole text is searched from its start, so the first "say" becomes "x" and the
        // remaining ones begin at 2, 6 and 10.
        Dialog(script, "say", {true, false, false, true, false}, 158, "x");
        Command(225);
        EXPECT_TRUE(script.finished());
    }
    ASSERT_EQ(EditText(), "x say say say\r\n");
    // The key events go straight to the edit control's widget, so the test doesn't depend on which
    // window has the focus. The pump then lets messages posted by the key take effect before
    // anything is checked.
    auto pressF3 = [] {
        QWidget* editWidget = pm::WidgetOf(hwndEdit);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
        QApplication::sendEvent(editWidget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_F3, Qt::NoModifier);
        QApplication::sendEvent(editWidget, &release);
        PmPumpMessages();
    };
    // From 0 a search would find the match at 2, so a cursor still at 0 shows that neither the key
    // nor the command searched.
    SelectText(0, 0);
    pressF3();
    Command(226);
    EXPECT_EQ(EditText(), "x say say say\r\n");
    EXPECT_EQ(CursorPoint(), 0);

    Find("say", {});
    EXPECT_EQ(AnchorPoint(), 2);
    pressF3();
    EXPECT_EQ(AnchorPoint(), 6);
    EXPECT_EQ(CursorPoint(), 9);
    // F3 after the Find only selects; the earlier replacement isn't repeated.
    EXPECT_EQ(EditText(), "x say say say\r\n");
    Discard();
}

TEST_F(SearchReplaceTest, EnterInTheSearchFieldFinds)
{
    StartWith(kText);
    ModalScript script;
    // No button press is scripted: the Return key has to close the dialog and start the search by
    // itself.
    script.onDialog(1600).run([](HWND dialog) {
        HWND field = WinWindowFromID(dialog, 101);
        WinSetFocus(HWND_DESKTOP, field);
        QTest::keyClicks(pm::WidgetOf(field), "two");
        QTest::keyClick(pm::WidgetOf(field), Qt::Key_Return);
    });
    Command(225);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(SelectedText(), "two");
    EXPECT_EQ(searchAgainEnabled, 1u);
}

// The fields take the 39 bytes the texts hold; typing stops there.
TEST_F(SearchReplaceTest, TheFieldsTakeThirtyNineCharacters)
{
    const std::string longest(39, 'q');
    // Search text and replacement will both be 39 q's, so a full-length match leaves the line
    // unchanged. If the search text were cut to 38, the replacement would make the run 40 long and
    // the comparison would fail.
    StartWith("x " + longest + "y\r\n");
    ModalScript script;
    script.onDialog(1600).run([](HWND dialog) {
        for (USHORT id : {101, 102}) {
            WinSetFocus(HWND_DESKTOP, WinWindowFromID(dialog, id));
            // Six more characters are typed than the field may hold.
            QTest::keyClicks(pm::WidgetOf(WinWindowFromID(dialog, id)), QString(45, 'q'));
            EXPECT_EQ(WindowText(WinWindowFromID(dialog, id)), std::string(39, 'q')) << id;
        }
        SetOptions(dialog, {true, false, false, true, false});
    }).press(158);
    Command(225);
    EXPECT_TRUE(script.finished());
    EXPECT_STREQ(searchText, longest.c_str());
    EXPECT_EQ(EditText(), "x " + longest + "y\r\n") << "a search text of 39 is searched in full";
    // The replacement is equal to what it replaced, yet the control may still count it as a
    // change.
    Discard();
}

struct SelectionCase {
    const char* name;
    std::string selection;
    std::string taken;  // empty: the text before stays
};

// Calls TakeSearchText directly, with no program running and no fixture to clean up.
TEST(SearchTextFromSelection, IsCutAtTheFirstLineBreakAndBetweenCharacters)
{
    const std::string umlauts(40, '\0');
    // Twenty letters of two bytes make 40 bytes. A cut at 39 would split the last letter, so 38
    // bytes, or 19 letters, are expected.
    std::string twenty;
    for (int i = 0; i < 20; ++i) twenty += "\xC3\xA4";
    const std::vector<SelectionCase> cases{
        {"Short", "say", "say"},
        {"ThirtyNine", std::string(39, 'a'), std::string(39, 'a')},
        {"Longer", std::string(50, 'b'), std::string(39, 'b')},
        {"CutBeforeAWideCharacter", twenty, twenty.substr(0, 38)},
        {"FirstLineOnly", "say\r\nmore", "say"},
        {"FirstLineOnlyLf", "say\nmore", "say"},
        {"StartsWithALineBreak", "\r\nsay", ""},
    };
    for (const SelectionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A known text is put back before each case, so that a refused selection can be seen to
        // leave it alone.
        std::strcpy(searchText, "before");
        EXPECT_EQ(TakeSearchText(c.selection.c_str()), !c.taken.empty());
        EXPECT_STREQ(searchText, c.taken.empty() ? "before" : c.taken.c_str());
    }
    // This test has no TearDown to clear the global for those that follow.
    searchText[0] = '\0';
}

// The search text is an argument of the message, never its pattern.
TEST_F(SearchReplaceTest, PercentSignsInTheSearchTextAreShownAsTyped)
{
    StartWith("say %d\r\n");
    // One script covers both commands: the first dialog with its not-found box, then the second
    // dialog with its question.
    ModalScript script;
    Dialog(script, "%s%n%x", {}, 157);
    ExpectNotFound(script, "%s%n%x", "Search");
    Command(225);
    // Here the percent signs pass through the question and, as %n, through the replacement into
    // the text. Entire scope makes the cursor position irrelevant.
    Dialog(script, "%d", {true, true, false, true, false}, 158, "%n");
    Answer(script, "%d", MBID_YES);
    Command(225);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(EditText(), "say %n\r\n");
    Discard();
}

TEST_F(SearchReplaceTest, HelpShowsItsPanelAndLeavesTheDialogOpen)
{
    StartWith(kText);
    // Without help there would be no panel to query, so the test ends here in that case.
    ASSERT_EQ(helpAvailable, 1u);
    ModalScript script;
    // The Help button is pressed with a changed search field, and the dialog must still be there
    // for the Cancel that follows. The pump inside lets the help window show its panel before it
    // is queried.
    script.onDialog(1600).setText(101, "changed").press(998).run([](HWND dialog) {
        PmPumpMessages();
        EXPECT_EQ(pm::help::QueryHelpWindow(hwndHelp).page.panel, 2370);
        EXPECT_TRUE(WinIsWindowVisible(dialog));
    }).press(DID_CANCEL);
    // Differs from the text typed into the dialog, so the last check shows that Help followed by
    // Cancel stores nothing.
    std::strcpy(searchText, "kept");
    Command(225);
    EXPECT_TRUE(script.finished());
    EXPECT_STREQ(searchText, "kept");
}

// The search text and the five options outlive the run; the replacement does not.
TEST_F(SearchReplaceTest, TheSearchTextAndOptionsAreKeptForTheNextRun)
{
    StartWith(kText);
    ModalScript script;
    // Four of the five options differ from their defaults, so the second dialog can't pass by
    // showing defaults. The search runs backward from the end and finds "three".
    Dialog(script, "three", {false, true, false, false, false}, 157);
    Command(225);
    EXPECT_TRUE(script.finished());
    StopProgram();
    // The globals survive StopProgram within this process, so they are spoiled first. 7 is neither
    // on nor off, and the second dialog can show the right values only if the new start read them
    // from the settings.
    searchText[0] = '\0';
    for (ULONG& option : searchOptions) option = 7;
    StartProgram(folder + "/proc.cmd");
    ModalScript again;
    again.onDialog(1600).run([](HWND dialog) {
        EXPECT_EQ(WindowText(WinWindowFromID(dialog, 101)), "three");
        for (USHORT id : {104, 107, 109}) EXPECT_TRUE(Checked(dialog, id)) << id;
        for (USHORT id : {103, 105, 106, 108}) EXPECT_FALSE(Checked(dialog, id)) << id;
    }).press(DID_CANCEL);
    Command(225);
    EXPECT_TRUE(again.finished());
}

// A file with a line of 9 099 bytes, which the edit control holds in pieces:
// Find, F3 and Change All meet "needle" where a piece ends, and Save writes
// the line back whole.
TEST_F(SearchReplaceTest, ALongLineIsSearchedAndSavedAsOneLine)
{
    std::string line(9099, 'x');
    // The two words cover bytes 4094 to 4099 and 8190 to 8195, so each lies across a multiple of
    // 4096. Both replacements are as long as what they overwrite, which keeps the line at 9099
    // bytes.
    line.replace(4094, 6, "needle");
    line.replace(8190, 6, "NEEDLE");
    const std::string text = "say 1\r\n" + line + "\r\nsay 2\r\n";
    StartWith(text);
    SelectText(0, 0);
    Find("needle", {false, false, false, true, true});
    EXPECT_EQ(SelectedText(), "needle");
    // The 6 is the first line: five characters and one insertion point for its line break,
    // although the break is two bytes in the file.
    EXPECT_EQ(std::min(AnchorPoint(), CursorPoint()), 6 + 4094);
    Command(226);
    EXPECT_EQ(SelectedText(), "NEEDLE");
    EXPECT_EQ(std::min(AnchorPoint(), CursorPoint()), 6 + 8190);
    {
        ModalScript script;
        Dialog(script, "needle", {false, false, true, true, false}, 158, "pin");
        Command(225);
        EXPECT_TRUE(script.finished());
    }
    std::string changed = line;
    // The later word is replaced first. "pin" is three bytes shorter than "needle", so the other
    // order would move the second word from 8190 to 8187.
    changed.replace(8190, 6, "pin");
    changed.replace(4094, 6, "pin");
    EXPECT_EQ(EditText(), "say 1\r\n" + changed + "\r\nsay 2\r\n");
    Command(CMD_SAVE);
    // The file is compared byte for byte, so a line break added where the control divides the line
    // would show here.
    EXPECT_EQ(ReadFile(folder + "/proc.cmd"), "say 1\r\n" + changed + "\r\nsay 2\r\n");
}

}  // namespace
