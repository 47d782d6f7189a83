// Inserting, selecting and deleting text, the changed mark and the change
// notification.
#include "mle_test_fixture.h"

namespace mle_test {
namespace {

// The result counts each CR as one: "IF a THEN DO" is 12, "END" is 3 and the two breaks make 17.
// Each CR is stored as CR LF, yet that pair is a single insertion point, so the cursor ends at 4 +
// 17 = 21 with nothing selected.
TEST_F(MleTest, InsertReplacesTheSelectionAndMakesCrALineBreak)
{
    Import("say word here\r\n");
    Select(4, 8);
    EXPECT_EQ(Send(MLM_INSERT, const_cast<char*>("IF a THEN DO\rEND\r")), 17u);
    EXPECT_EQ(Export(), "say IF a THEN DO\r\nEND\r\n here\r\n");
    // The cursor stands behind the inserted text.
    EXPECT_EQ(Send(MLM_QUERYSEL, MPFROMSHORT(MLFQS_CURSORSEL)), 21u);
    EXPECT_EQ(Send(MLM_QUERYSEL, MPFROMSHORT(MLFQS_ANCHORSEL)), 21u);
}

// A null text is answered with 0 and leaves the document empty.
TEST_F(MleTest, InsertWithoutTextFails)
{
    EXPECT_EQ(Send(MLM_INSERT, nullptr), 0u);
    EXPECT_EQ(Send(MLM_QUERYTEXTLENGTH), 0u);
}

TEST_F(MleTest, InsertKeepsTabsAndNonAsciiText)
{
    // The count is in characters, not bytes: the text passed is 27 bytes long, but its two-byte
    // letter counts once, which gives 26.
    EXPECT_EQ(Send(MLM_INSERT, const_cast<char*>("SELECT\r\tWHEN x = '\xc3\xa4' THEN\r")), 26u);
    EXPECT_EQ(Export(), "SELECT\r\n\tWHEN x = '\xc3\xa4' THEN\r\n");
}

// The anchor is where the selection starts and the cursor where it ends, so the anchor may be the
// larger. Minimum and maximum are the same two ends in ascending order.
struct SelectionCase {
    const char* name;
    IPT anchor;
    IPT cursor;
    ULONG minimum;
    ULONG maximum;
};

TEST_F(MleTest, QuerySelReportsEachEnd)
{
    // Each line is 8 characters and a break that counts as one, so the end is at 18 although 20
    // bytes are stored.
    Import("line one\r\nline two\r\n");  // 18 characters
    const std::vector<SelectionCase> cases{
        {"Forward", 2, 7, 2, 7},
        {"Backward", 12, 5, 5, 12},
        {"AcrossTheLineBreak", 6, 13, 6, 13},
        {"PastTheEndIsTheEnd", 3, 500, 3, 18},
        {"Empty", 4, 4, 4, 4},
    };
    for (const SelectionCase& selection : cases) {
        SCOPED_TRACE(selection.name);
        Select(selection.anchor, selection.cursor);
        // Points past the end are pulled back to it: a cursor of 500 is reported as 18.
        const ULONG anchor = std::min<ULONG>(static_cast<ULONG>(selection.anchor), 18);
        const ULONG cursor = std::min<ULONG>(static_cast<ULONG>(selection.cursor), 18);
        EXPECT_EQ(Send(MLM_QUERYSEL, MPFROMSHORT(MLFQS_ANCHORSEL)), anchor);
        EXPECT_EQ(Send(MLM_QUERYSEL, MPFROMSHORT(MLFQS_CURSORSEL)), cursor);
        EXPECT_EQ(Send(MLM_QUERYSEL, MPFROMSHORT(MLFQS_MINSEL)), selection.minimum);
        EXPECT_EQ(Send(MLM_QUERYSEL, MPFROMSHORT(MLFQS_MAXSEL)), selection.maximum);
        // Both ends share one result, the minimum in the low word and the maximum in the high
        // word, so each has just 16 bits here.
        EXPECT_EQ(Send(MLM_QUERYSEL, MPFROMSHORT(MLFQS_MINMAXSEL)),
                  MAKELONG(static_cast<USHORT>(selection.minimum), static_cast<USHORT>(selection.maximum)));
    }
}

// Anchor and cursor count insertion points, while the expected text is in bytes. Points 0 to 3 of
// "a\r\nb" cover four bytes, because the line break is one point.
struct SelectedTextCase {
    const char* name;
    std::string text;
    IPT anchor;
    IPT cursor;
    std::string expected;
};

std::string Repeat(const std::string& piece, std::size_t times)
{
    std::string text;
    for (std::size_t i = 0; i < times; ++i)
        text += piece;
    return text;
}

// The 256 bytes include the terminating NUL, so at most 255 bytes of text are copied. A cut never
// splits a character or a CR LF pair, which can make the copy shorter still.
TEST_F(MleTest, QuerySelTextFitsIn256Bytes)
{
    const std::vector<SelectedTextCase> cases{
        {"NoSelection", "say hello\r\n", 3, 3, ""},
        {"Word", "say hello\r\n", 4, 9, "hello"},
        {"BackwardSelection", "say hello\r\n", 9, 4, "hello"},
        {"LineBreakAsStored", "a\r\nb\r\n", 0, 3, "a\r\nb"},
        {"Exactly255", Repeat("x", 300), 0, 255, Repeat("x", 255)},
        {"CutAt255", Repeat("y", 300), 0, 300, Repeat("y", 255)},
        // 127 two-byte characters fill 254 bytes; the next would need 256.
        {"CutBeforeASplitCharacter", Repeat("\xc3\xa4", 200), 0, 200, Repeat("\xc3\xa4", 127)},
        // The CR LF that would take bytes 255 and 256 is left out whole.
        {"CutBeforeASplitLineBreak", Repeat("z", 254) + "\r\nmore", 0, 260, Repeat("z", 254)},
    };
    for (const SelectedTextCase& selection : cases) {
        SCOPED_TRACE(selection.name);
        // The cases share one control, so the text of the case before is removed first; otherwise
        // the points would refer to a mixture of both.
        Select(0, static_cast<IPT>(Send(MLM_QUERYTEXTLENGTH)));
        Send(MLM_CLEAR);
        Import(selection.text);
        Select(selection.anchor, selection.cursor);
        char buffer[300];
        // The buffer is larger than the 256 bytes the message may fill, and the marks show any
        // write beyond them.
        std::fill(std::begin(buffer), std::end(buffer), '#');
        // The result is the number of bytes copied, without the NUL.
        const ULONG copied = Send(MLM_QUERYSELTEXT, buffer);
        EXPECT_EQ(copied, selection.expected.size());
        EXPECT_EQ(std::string(buffer), selection.expected);
        // Nothing is written past the 256 bytes of the buffer.
        EXPECT_EQ(buffer[256], '#');
    }
}

TEST_F(MleTest, ClearDeletesTheSelectionOnly)
{
    Import("keep this, drop this\r\n");
    // Points 9 to 20 cover ", drop this" and stop before the line break, which therefore stays.
    Select(9, 20);
    EXPECT_EQ(Send(MLM_CLEAR), TRUE);
    EXPECT_EQ(Export(), "keep this\r\n");
    // With an empty selection there is nothing to delete: the result is FALSE and the character at
    // the cursor is kept.
    Select(2, 2);
    EXPECT_EQ(Send(MLM_CLEAR), FALSE);
    EXPECT_EQ(Export(), "keep this\r\n");
}

// ClearDocument of the file commands: refresh off, select all, clear.
TEST_F(MleTest, ClearingEverythingEmptiesTheText)
{
    Import("a\r\nb\r\nc");
    EXPECT_EQ(Send(MLM_DISABLEREFRESH), TRUE);
    Select(0, static_cast<IPT>(Send(MLM_QUERYTEXTLENGTH)));
    Send(MLM_CLEAR);
    // Clearing is itself an edit and sets the changed mark, so the mark has to be reset after it,
    // not before.
    Send(MLM_SETCHANGED, MPFROMLONG(FALSE));
    EXPECT_EQ(Send(MLM_ENABLEREFRESH), TRUE);
    EXPECT_EQ(Send(MLM_QUERYTEXTLENGTH), 0u);
    // An empty text still has one line.
    EXPECT_EQ(Send(MLM_QUERYLINECOUNT), 1u);
    EXPECT_EQ(Send(MLM_QUERYCHANGED), 0u);
    EXPECT_EQ(Export(), "");
}

// The using declarations make the fixture's helpers public. The edits below are lambdas without
// captures, held as plain function pointers, and they reach the test only through the reference
// they are given.
class MleChangeTest : public MleTest {
public:
    using MleTest::Import;
    using MleTest::PressKey;
    using MleTest::Select;
    using MleTest::Send;
    using MleTest::Type;
};

TEST_F(MleChangeTest, EveryEditSetsTheChangedMarkAndNotifiesTheOwner)
{
    const std::vector<std::pair<const char*, void (*)(MleChangeTest&)>> edits{
        {"Import", [](MleChangeTest& t) { t.Import("x"); }},
        {"Insert", [](MleChangeTest& t) { t.Send(MLM_INSERT, const_cast<char*>("x")); }},
        {"Clear", [](MleChangeTest& t) { t.Select(0, 3); t.Send(MLM_CLEAR); }},
        {"Cut", [](MleChangeTest& t) { t.Select(0, 3); t.Send(MLM_CUT); }},
        {"Paste", [](MleChangeTest& t) { t.Select(0, 3); t.Send(MLM_COPY); t.Send(MLM_PASTE); }},
        {"Undo", [](MleChangeTest& t) { t.Send(MLM_UNDO); }},
        {"Typing", [](MleChangeTest& t) { t.Type("q"); }},
        {"Backspace", [](MleChangeTest& t) { t.Select(2, 2); t.PressKey(Qt::Key_Backspace); }},
        {"DeleteKey", [](MleChangeTest& t) { t.Select(0, 0); t.PressKey(Qt::Key_Delete); }},
        {"ChangeAll", [](MleChangeTest& t) {
             // The search starts at 0, and the stop of -1 lets it run to the end of the text.
             // Changing all occurrences must set the mark just as a single edit does.
             MLE_SEARCHDATA data{28, const_cast<char*>("abc"), const_cast<char*>("x"), 0, 1, 0, -1, 0};
             t.Send(MLM_SEARCH, MPFROMLONG(MLFSEARCH_CHANGEALL), &data);
         }},
    };
    for (const auto& [name, edit] : edits) {
        SCOPED_TRACE(name);
        Import("abcdef\r\n");
        Send(MLM_INSERT, const_cast<char*>("y"));  // something to undo
        // The preparation has already changed the text. The mark is reset so that only the edit
        // under test can set it again.
        Send(MLM_SETCHANGED, MPFROMLONG(FALSE));
        EXPECT_EQ(Send(MLM_QUERYCHANGED), 0u);
        Notifications().clear();
        edit(*this);
        // Pending messages are handled before the count, so a notification still in the queue is
        // included. The check asks for at least one, since an edit may send several.
        PmPumpMessages();
        EXPECT_NE(Send(MLM_QUERYCHANGED), 0u);
        EXPECT_NE(std::count(Notifications().begin(), Notifications().end(), MLN_CHANGE), 0);
    }
}

TEST_F(MleTest, SelectingAndCopyingChangeNothing)
{
    Import("abc\r\n");
    Send(MLM_SETCHANGED, MPFROMLONG(FALSE));
    Notifications().clear();
    Select(0, 2);
    Send(MLM_COPY);
    // Moving the cursor and extending the selection by keyboard go through the same key handling
    // as typing, but must not count as edits.
    PressKey(Qt::Key_Right);
    PressKey(Qt::Key_End, Qt::ShiftModifier);
    char buffer[256];
    Send(MLM_QUERYSELTEXT, buffer);
    // Pumping first gives a wrongly sent notification the chance to arrive before its absence is
    // checked.
    PmPumpMessages();
    EXPECT_EQ(Send(MLM_QUERYCHANGED), 0u);
    EXPECT_EQ(std::count(Notifications().begin(), Notifications().end(), MLN_CHANGE), 0);
}

TEST_F(MleTest, SetChangedSetsAndClearsTheMark)
{
    EXPECT_EQ(Send(MLM_QUERYCHANGED), 0u);
    // The mark can be set without an edit, so it does not depend on the text.
    Send(MLM_SETCHANGED, MPFROMLONG(TRUE));
    EXPECT_NE(Send(MLM_QUERYCHANGED), 0u);
    Send(MLM_SETCHANGED, MPFROMLONG(FALSE));
    EXPECT_EQ(Send(MLM_QUERYCHANGED), 0u);
}

// What the dialog manager shows in an output area (WinSetDlgItemText).
TEST_F(MleTest, WindowTextIsTheWholeText)
{
    ASSERT_TRUE(WinSetWindowText(mle_, "first\nsecond\n"));
    // The LF after "second" opens a third, empty line.
    EXPECT_EQ(Send(MLM_QUERYLINECOUNT), 3u);
    char buffer[64] = {};
    // The text comes back with the LF it was set with: 5 + 1 + 6 + 1 = 13 bytes, the NUL not
    // counted.
    EXPECT_EQ(WinQueryWindowText(mle_, sizeof buffer, buffer), 13);
    EXPECT_STREQ(buffer, "first\nsecond\n");
    EXPECT_EQ(WinQueryWindowTextLength(mle_), 13);
    // The size given includes the NUL, so a buffer of 4 takes three characters.
    EXPECT_EQ(WinQueryWindowText(mle_, 4, buffer), 3);
    EXPECT_STREQ(buffer, "fir");
}

TEST_F(MleTest, ReadOnlyControlTakesMessagesButNotTyping)
{
    const HWND output = CreateMle(MLS_READONLY | MLS_VSCROLL | MLS_BORDER);
    // Read-only stops the keyboard, not the program: the text can still be set by a call.
    ASSERT_TRUE(WinSetWindowText(output, "result\n"));
    QWidget* widget = pm::WidgetOf(output);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
    // sendEvent delivers the key at once and straight to the widget, so neither focus nor pumping
    // is needed before the text is read.
    QApplication::sendEvent(widget, &press);
    char buffer[64] = {};
    WinQueryWindowText(output, sizeof buffer, buffer);
    EXPECT_STREQ(buffer, "result\n");
}

}  // namespace
}  // namespace mle_test
