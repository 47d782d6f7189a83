// The entry field: text and its limit, the changed flag, the selection, the
// clipboard messages, read-only fields and the EN_* notifications.
#include "controls_test_fixture.h"

#include <QClipboard>
#include <QKeyEvent>
#include <QLineEdit>

namespace controls_test {
namespace {

// Drives an entry field with messages, typed keys and the clipboard, then compares its state with
// what a program would expect to read back. Text fetches the contents through a buffer of 256
// bytes, so the texts used here stay well below that. Create empties the log before it returns, so
// Notifications later gives just what the test itself caused. Keys go to the Qt widget that has
// the focus, which is why Focus must come before TypeText and Type; some tests then place the
// cursor with EM_SETSEL or the End key.
std::string Text(HWND hwnd)
{
    char buffer[256];
    LONG length = WinQueryWindowText(hwnd, sizeof buffer, buffer);
    // A negative result is raised to zero first; converted to size_t as it is, it would become a
    // huge length and read far past the buffer.
    return std::string(buffer, static_cast<std::size_t>(std::max<LONG>(length, 0)));
}

TEST_F(ControlsTest, TheTextLimitIs32UntilSetAndCutsLongerTexts)
{
    HWND field = Create(WC_ENTRYFIELD, ES_MARGIN, 10, 10, 200, 20);
    const std::string longText(40, 'x');
    WinSetWindowText(field, longText.c_str());
    EXPECT_EQ(Text(field), std::string(32, 'x'));
    EXPECT_EQ(WinQueryWindowTextLength(field), 32);

    EXPECT_TRUE(WinSendMsg(field, EM_SETTEXTLIMIT, MPFROMSHORT(80), nullptr));
    WinSetWindowText(field, longText.c_str());
    EXPECT_EQ(Text(field), longText);

    // A lower limit also applies to the text already in the field: the 40 characters shrink to 5
    // without another WinSetWindowText.
    WinSendMsg(field, EM_SETTEXTLIMIT, MPFROMSHORT(5), nullptr);
    EXPECT_EQ(Text(field), "xxxxx");
    Focus(field);
    // Start and end are equal, so nothing is selected. With a selection, typing could replace
    // characters and stay within the limit, and the check would prove nothing.
    WinSendMsg(field, EM_SETSEL, MPFROM2SHORT(5, 5), nullptr);
    TypeText("yz");
    EXPECT_EQ(Text(field), "xxxxx") << "typing stops at the limit";

    char small[4];
    // 100 is the id Create gives when none is passed. Of the 4 bytes one goes to the terminating
    // zero, so 3 characters arrive and 3 is returned.
    EXPECT_EQ(WinQueryDlgItemText(parent, 100, sizeof small, small), 3u);
    EXPECT_STREQ(small, "xxx");
}

// The limit counts bytes of the text as the program reads it, so a buffer of
// limit + 1 bytes always holds the whole text, and never part of a character.
TEST_F(ControlsTest, TheTextLimitCountsBytesAndCutsBetweenCharacters)
{
    HWND field = Create(WC_ENTRYFIELD, ES_MARGIN, 10, 10, 200, 20);
    WinSendMsg(field, EM_SETTEXTLIMIT, MPFROMSHORT(5), nullptr);
    WinSetWindowText(field, "\xC3\xA4\xC3\xA4\xC3\xA4");  // three umlauts, six bytes
    // Two umlauts take 4 bytes and the third would end at byte 6. The cut falls back to 4,
    // although the limit of 5 leaves a byte free.
    EXPECT_EQ(Text(field), "\xC3\xA4\xC3\xA4");
    Focus(field);
    // Positions count characters, not bytes: 2 lies behind both umlauts, as the x typed further
    // down shows by landing at the end.
    WinSendMsg(field, EM_SETSEL, MPFROM2SHORT(2, 2), nullptr);
    // The umlaut travels as the text of the event, with no key code of its own, and is sent
    // straight to the focused widget.
    QKeyEvent umlaut(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("\xC3\xA4"));
    QApplication::sendEvent(QApplication::focusWidget(), &umlaut);
    EXPECT_EQ(Text(field), "\xC3\xA4\xC3\xA4") << "a character of two bytes does not fit in one";
    // The refused umlaut must not block what does fit: 4 bytes plus this one make exactly 5.
    TypeText("x");
    EXPECT_EQ(Text(field), "\xC3\xA4\xC3\xA4x");
    // A paste keeps what fits, before the text after the cursor.
    WinSetWindowText(field, "ab");
    WinSendMsg(field, EM_SETSEL, MPFROM2SHORT(1, 1), nullptr);
    QApplication::clipboard()->setText("1234");
    WinSendMsg(field, EM_PASTE, nullptr, nullptr);
    // The field holds 2 of 5 bytes, so 3 of the 4 pasted ones go in after the a. The 4 is dropped
    // and the b is kept.
    EXPECT_EQ(Text(field), "a123b");
}

TEST_F(ControlsTest, ChangesAreNotifiedAndFlaggedUntilQueried)
{
    HWND field = Create(WC_ENTRYFIELD, ES_MARGIN, 10, 10, 200, 20, 7);
    EXPECT_FALSE(WinSendMsg(field, EM_QUERYCHANGED, nullptr, nullptr));
    WinSetWindowText(field, "say");
    Focus(field);
    TypeText("!");
    EXPECT_EQ(Text(field), "say!");
    std::vector<Notification> changes;
    // Taking the focus is notified as well, so the EN_CHANGE entries are picked out before they
    // are counted.
    for (const Notification& n : Notifications())
        if (n.code == EN_CHANGE) changes.push_back(n);
    ASSERT_EQ(changes.size(), 2u) << "one for the program's text, one for the typed character";
    EXPECT_EQ(changes[0].id, 7);
    EXPECT_EQ(changes[0].mp2, field);
    EXPECT_TRUE(WinSendMsg(field, EM_QUERYCHANGED, nullptr, nullptr));
    EXPECT_FALSE(WinSendMsg(field, EM_QUERYCHANGED, nullptr, nullptr)) << "the query clears the flag";
}

TEST_F(ControlsTest, FocusComesAndGoesWithNotifications)
{
    HWND first = Create(WC_ENTRYFIELD, ES_MARGIN, 10, 10, 100, 20, 1);
    HWND second = Create(WC_ENTRYFIELD, ES_MARGIN, 10, 50, 100, 20, 2);
    Focus(first);
    Focus(second);
    std::vector<std::pair<USHORT, USHORT>> seen;
    for (const Notification& n : Notifications()) seen.emplace_back(n.id, n.code);
    // The order counts too: the field losing the focus reports before the one gaining it.
    EXPECT_EQ(seen, (std::vector<std::pair<USHORT, USHORT>>{{1, EN_SETFOCUS}, {1, EN_KILLFOCUS}, {2, EN_SETFOCUS}}));
}

TEST_F(ControlsTest, SelectionAndClipboardMessages)
{
    HWND field = Create(WC_ENTRYFIELD, ES_MARGIN, 10, 10, 200, 20);
    WinSetWindowText(field, "hello world");
    EXPECT_TRUE(WinSendMsg(field, EM_SETSEL, MPFROM2SHORT(6, 11), nullptr));
    // The low word is the start and the high word the end, one past the last selected character:
    // "world" fills positions 6 to 10, so the end is 11.
    ULONG selection = LONGFROMMR(WinSendMsg(field, EM_QUERYSEL, nullptr, nullptr));
    EXPECT_EQ(selection & 0xffff, 6u);
    EXPECT_EQ(selection >> 16, 11u);

    WinSendMsg(field, EM_COPY, nullptr, nullptr);
    // Copying must leave the selection in place, or this clear would have nothing to delete.
    WinSendMsg(field, EM_CLEAR, nullptr, nullptr);
    EXPECT_EQ(Text(field), "hello ");
    WinSendMsg(field, EM_CLEAR, nullptr, nullptr);
    EXPECT_EQ(Text(field), "hello ") << "with nothing selected, clear deletes nothing";
    // The cursor goes to the front, so the pasted "world" lands before "hello " and shows that the
    // clear did not touch the clipboard.
    WinSendMsg(field, EM_SETSEL, MPFROM2SHORT(0, 0), nullptr);
    WinSendMsg(field, EM_PASTE, nullptr, nullptr);
    EXPECT_EQ(Text(field), "worldhello ");
    WinSendMsg(field, EM_SETSEL, MPFROM2SHORT(0, 5), nullptr);
    WinSendMsg(field, EM_CUT, nullptr, nullptr);
    EXPECT_EQ(Text(field), "hello ");
}

TEST_F(ControlsTest, AReadOnlyFieldTakesNoTypingButTheProgramsText)
{
    HWND field = Create(WC_ENTRYFIELD, ES_MARGIN | ES_READONLY, 10, 10, 200, 20);
    EXPECT_TRUE(WinSendMsg(field, EM_QUERYREADONLY, nullptr, nullptr));
    WinSetWindowText(field, "fixed");
    Focus(field);
    TypeText("abc");
    EXPECT_EQ(Text(field), "fixed");
    // The result is the state before the call, not whether the call worked.
    EXPECT_TRUE(WinSendMsg(field, EM_SETREADONLY, MPFROMSHORT(FALSE), nullptr)) << "it was read-only";
    EXPECT_FALSE(WinQueryWindowULong(field, QWL_STYLE) & ES_READONLY);
    // The cursor is moved behind "fixed" first, since typed characters go in at the cursor.
    Type(Qt::Key_End);
    TypeText("abc");
    EXPECT_EQ(Text(field), "fixedabc");
}

TEST_F(ControlsTest, StylesShapeTheField)
{
    HWND margin = Create(WC_ENTRYFIELD, ES_MARGIN, 50, 50, 100, 16, 1);
    HWND plain = Create(WC_ENTRYFIELD, 0, 50, 100, 100, 16, 2);
    HWND hidden = Create(WC_ENTRYFIELD, ES_UNREADABLE, 50, 150, 100, 16, 3);
    SWP position;
    WinQueryWindowPos(margin, &position);
    EXPECT_LT(position.x, 50) << "the margin lies around the given rectangle";
    EXPECT_LT(position.y, 50);
    EXPECT_GT(position.cx, 100);
    EXPECT_TRUE(qobject_cast<QLineEdit*>(pm::WidgetOf(margin))->hasFrame());
    WinQueryWindowPos(plain, &position);
    EXPECT_EQ(position.x, 50);
    EXPECT_EQ(position.cx, 100);
    EXPECT_FALSE(qobject_cast<QLineEdit*>(pm::WidgetOf(plain))->hasFrame());
    WinSetWindowText(hidden, "secret");
    EXPECT_EQ(qobject_cast<QLineEdit*>(pm::WidgetOf(hidden))->echoMode(), QLineEdit::Password);
    // Password echo changes what is drawn; the program still reads the real text.
    EXPECT_EQ(Text(hidden), "secret");
    EXPECT_EQ(LONGFROMMR(WinSendMsg(plain, WM_QUERYDLGCODE, nullptr, nullptr)), DLGC_ENTRYFIELD);
}

}  // namespace
}  // namespace controls_test
