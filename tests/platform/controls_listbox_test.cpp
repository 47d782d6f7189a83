// The list box: inserting in order or sorted, item texts and handles,
// selection with LN_SELECT, searching, and LN_ENTER.
#include "controls_test_fixture.h"

#include <QListWidget>

namespace controls_test {
namespace {

// Tests a list box through its LM_* messages, its LN_* notifications and real key and mouse
// events. SetUp builds an empty list with id 266 on top of the parent window from ControlsTest;
// Insert, Items and Selection wrap the messages that the tests send over and over. Results come
// back as unsigned values and are cast to LONG where a LIT_* code may be returned. Tests that
// check notifications clear the log after their preparations, or count on Create having done so.
// The test of the height creates its own two lists, because it needs different styles.
class ListBoxTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        list = Create(WC_LISTBOX, WS_TABSTOP, 10, 10, 200, 150, 266);
        ASSERT_NE(list, 0u);
    }

    // Returns the index at which the item ended up. The argument may be an index or a LIT_* code;
    // the cast to USHORT keeps the 16 bits of a negative value.
    LONG Insert(SHORT where, const char* text)
    {
        return static_cast<LONG>(LONGFROMMR(WinSendMsg(list, LM_INSERTITEM, MPFROMSHORT(static_cast<USHORT>(where)),
                                                       MPFROMP(text))));
    }

    // Reads the list back in display order. The buffer length travels in the high word of the
    // first parameter, so a text is cut to 63 characters and its terminator.
    std::vector<std::string> Items()
    {
        std::vector<std::string> items;
        LONG count = static_cast<LONG>(LONGFROMMR(WinSendMsg(list, LM_QUERYITEMCOUNT, nullptr, nullptr)));
        for (LONG i = 0; i < count; ++i) {
            char buffer[64];
            WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(static_cast<USHORT>(i), sizeof buffer), buffer);
            items.emplace_back(buffer);
        }
        return items;
    }

    // The query looks for a selected item behind the given one; LIT_FIRST starts it at the top.
    LONG Selection(SHORT after = LIT_FIRST)
    {
        MPARAM start = MPFROMSHORT(static_cast<USHORT>(after));
        return static_cast<LONG>(LONGFROMMR(WinSendMsg(list, LM_QUERYSELECTION, start, nullptr)));
    }

    HWND list = 0;
};

TEST_F(ListBoxTest, ItemsGoWhereTheyAreInserted)
{
    EXPECT_EQ(Insert(LIT_END, "beta"), 0);
    EXPECT_EQ(Insert(LIT_END, "delta"), 1);
    EXPECT_EQ(Insert(0, "alpha"), 0);
    // The list is alpha, beta, delta at this point, so Charlie belongs at index 2. Compared by
    // character code, its capital C would sort before alpha and give 0.
    EXPECT_EQ(Insert(LIT_SORTASCENDING, "Charlie"), 2) << "sorted without regard to case";
    EXPECT_EQ(Insert(99, "echo"), 4) << "past the end means at the end";
    EXPECT_EQ(Items(), (std::vector<std::string>{"alpha", "beta", "Charlie", "delta", "echo"}));

    EXPECT_EQ(LONGFROMMR(WinSendMsg(list, LM_DELETEITEM, MPFROMSHORT(1), nullptr)), 4u) << "items left";
    EXPECT_EQ(Items(), (std::vector<std::string>{"alpha", "Charlie", "delta", "echo"}));
    EXPECT_TRUE(WinSendMsg(list, LM_SETITEMTEXT, MPFROMSHORT(0), MPFROMP("ALPHA")));
    EXPECT_EQ(LONGFROMMR(WinSendMsg(list, LM_QUERYITEMTEXTLENGTH, MPFROMSHORT(0), nullptr)), 5u);
    // An index without an item gives LIT_ERROR, which can't be mistaken for the length 0 of an
    // empty text.
    EXPECT_EQ(static_cast<LONG>(LONGFROMMR(WinSendMsg(list, LM_QUERYITEMTEXTLENGTH, MPFROMSHORT(9), nullptr))),
              LIT_ERROR);
    EXPECT_TRUE(WinSendMsg(list, LM_DELETEALL, nullptr, nullptr));
    EXPECT_TRUE(Items().empty());
}

TEST_F(ListBoxTest, ItemTextIsCutToTheBufferAndHandlesStayWithTheirItems)
{
    Insert(LIT_END, "directory");
    Insert(LIT_END, "file");
    char buffer[5] = "????";
    // Five bytes hold "dire" and the terminator; the result counts the characters without it.
    EXPECT_EQ(LONGFROMMR(WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(0, sizeof buffer), buffer)), 4u);
    EXPECT_STREQ(buffer, "dire");
    EXPECT_EQ(LONGFROMMR(WinSendMsg(list, LM_QUERYITEMTEXT, MPFROM2SHORT(7, sizeof buffer), buffer)), 0u);
    // A missing item still writes to the buffer: it becomes an empty string, so the "dire" of the
    // call before does not survive.
    EXPECT_STREQ(buffer, "");

    EXPECT_TRUE(WinSendMsg(list, LM_SETITEMHANDLE, MPFROMSHORT(1), MPFROMLONG(0xBEEF)));
    Insert(0, "archive");
    // "file" had index 1 when it got its handle. The insertion at 0 moves it to 2 and the handle
    // goes along, while the new item starts with 0.
    EXPECT_EQ(LONGFROMMR(WinSendMsg(list, LM_QUERYITEMHANDLE, MPFROMSHORT(2), nullptr)), 0xBEEFu);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(list, LM_QUERYITEMHANDLE, MPFROMSHORT(0), nullptr)), 0u);
}

TEST_F(ListBoxTest, SelectingReportsLnSelectButFillingTheListDoesNot)
{
    for (const char* text : {"a", "b", "c"}) Insert(LIT_END, text);
    EXPECT_EQ(Selection(), LIT_NONE);
    EXPECT_TRUE(WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(2), MPFROMSHORT(TRUE)));
    EXPECT_EQ(Selection(), 2);
    // Item 2 is selected, but the search begins behind it and finds nothing more.
    EXPECT_EQ(Selection(2), LIT_NONE);
    EXPECT_TRUE(WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(1), MPFROMSHORT(TRUE)));
    EXPECT_EQ(Selection(), 1) << "one choice at a time";
    EXPECT_FALSE(WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(5), MPFROMSHORT(TRUE)));
    // LIT_NONE in place of an index removes the selection.
    WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(static_cast<USHORT>(LIT_NONE)), MPFROMSHORT(FALSE));
    EXPECT_EQ(Selection(), LIT_NONE);
    std::vector<Notification> notes = Notifications();
    // Two choices were made, so two entries are the minimum; whether removing the selection
    // reports as well is left open.
    ASSERT_GE(notes.size(), 2u);
    EXPECT_EQ(notes[0].id, 266);
    EXPECT_EQ(notes[0].code, LN_SELECT);
    EXPECT_EQ(notes[0].mp2, list);

    WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(0), MPFROMSHORT(TRUE));
    // Item 0 stays selected on purpose, so that LM_DELETEALL takes a selected item away; the log
    // is emptied so that just this and the insertion are seen.
    log.clear();
    WinSendMsg(list, LM_DELETEALL, nullptr, nullptr);
    Insert(LIT_END, "d");
    EXPECT_TRUE(Notifications().empty());
}

TEST_F(ListBoxTest, TheUsersChoiceAndEnter)
{
    for (const char* text : {"one", "two", "three"}) Insert(LIT_END, text);
    WinSendMsg(list, LM_SELECTITEM, MPFROMSHORT(0), MPFROMSHORT(TRUE));
    Focus(list);
    log.clear();
    Type(Qt::Key_Down);
    EXPECT_EQ(Selection(), 1);
    Type(Qt::Key_Return);
    EXPECT_EQ(Codes(), (std::vector<USHORT>{LN_SELECT, LN_ENTER}));

    log.clear();
    auto* widget = qobject_cast<QListWidget*>(pm::WidgetOf(list));
    // The rectangle is in the coordinates of the viewport, so the clicks have to go to the
    // viewport and not to the list widget around it.
    QRect third = widget->visualItemRect(widget->item(2));
    DoubleClick(widget->viewport(), third.center());
    PmPumpMessages();
    EXPECT_EQ(Selection(), 2);
    std::vector<USHORT> codes = Codes();
    ASSERT_FALSE(codes.empty());
    // Just the last code is fixed, because the clicks may report selections before the LN_ENTER.
    EXPECT_EQ(codes.back(), LN_ENTER);
}

TEST_F(ControlsTest, AListBoxShowsWholeItemsKeepingItsLowerEdge)
{
    HWND adjusted = Create(WC_LISTBOX, 0, 10, 20, 100, 95, 1);
    HWND kept = Create(WC_LISTBOX, LS_NOADJUSTPOS, 150, 20, 100, 95, 2);
    auto* widget = qobject_cast<QListWidget*>(pm::WidgetOf(adjusted));
    // The row height can be asked for only when a row exists; for an empty list sizeHintForRow
    // gives -1.
    WinSendMsg(adjusted, LM_INSERTITEM, MPFROMSHORT(0), MPFROMP("item"));
    int rowHeight = widget->sizeHintForRow(0);
    ASSERT_GT(rowHeight, 0);
    SWP position;
    WinQueryWindowPos(adjusted, &position);
    // In PM coordinates y is the lower edge and grows upwards, so an unchanged y means the height
    // was taken off at the top.
    EXPECT_EQ(position.y, 20);
    EXPECT_LE(position.cy, 95);
    // Without the frame at top and bottom, the remaining height must be a multiple of a row.
    EXPECT_EQ((position.cy - 2 * widget->frameWidth()) % rowHeight, 0);
    WinQueryWindowPos(kept, &position);
    EXPECT_EQ(position.cy, 95);
}

// One row of the table for LM_SEARCHSTRING. The search starts with the item after start, and
// expected is the index found or LIT_NONE.
struct SearchCase {
    const char* name;
    USHORT flags;
    SHORT start;
    const char* text;
    LONG expected;
};

TEST_F(ListBoxTest, SearchString)
{
    for (const char* text : {"Makefile", "main.cmd", "readme", "MAIN.CMD"}) Insert(LIT_END, text);
    // Flags of 0 compare whole texts without regard to case, so "MAIN.cmd" finds index 1, while
    // the exact "MAIN.CMD" passes over it to 3. Starting after 0, the prefix "ma" skips "Makefile"
    // and finds 1. Starting after 3, the last item, the search goes on at the top and finds 0.
    const SearchCase cases[] = {
        {"whole text, any case", 0, LIT_FIRST, "MAIN.cmd", 1},
        {"whole text, exact case", LSS_CASESENSITIVE, LIT_FIRST, "MAIN.CMD", 3},
        {"prefix", LSS_PREFIX, LIT_FIRST, "ma", 0},
        {"prefix after an item", LSS_PREFIX, 0, "ma", 1},
        {"wraps around", LSS_PREFIX, 3, "make", 0},
        {"substring", LSS_SUBSTRING, LIT_FIRST, "adm", 2},
        {"no match", LSS_SUBSTRING, LIT_FIRST, "zzz", LIT_NONE},
        {"a prefix is not the whole text", 0, LIT_FIRST, "main", LIT_NONE},
    };
    for (const SearchCase& c : cases) {
        LONG found = static_cast<LONG>(LONGFROMMR(WinSendMsg(
            list, LM_SEARCHSTRING, MPFROM2SHORT(c.flags, static_cast<USHORT>(c.start)), MPFROMP(c.text))));
        EXPECT_EQ(found, c.expected) << c.name;
    }
}

}  // namespace
}  // namespace controls_test
