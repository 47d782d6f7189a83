// The combo box: its list answers the list box messages, its field is the
// window's text, and the field sits at the top of the window's rectangle.
#include "controls_test_fixture.h"

#include <QComboBox>

namespace controls_test {
namespace {

// Treats the combo box as one window with two sides: LM_ messages fill and query its list, while
// the window text and EM_ messages reach its field. The tests change one side and look at the
// other, then check which CBN_ codes were reported on the way. The last one looks at the Qt
// widgets instead, for the field's place and the window's mask.
std::string Text(HWND hwnd)
{
    char buffer[256];
    LONG length = WinQueryWindowText(hwnd, sizeof buffer, buffer);
    // A negative length would turn into a huge size, so it is read as an empty text.
    return std::string(buffer, static_cast<std::size_t>(std::max<LONG>(length, 0)));
}

// The QComboBox is a child of the window's widget and not that widget itself; without one,
// findChild gives null.
QComboBox* Field(HWND combo) { return pm::WidgetOf(combo)->findChild<QComboBox*>(); }

TEST_F(ControlsTest, ADropDownListChoosesItsTextFromTheList)
{
    HWND combo = Create(WC_COMBOBOX, CBS_DROPDOWNLIST, 10, 10, 160, 120, 262);
    // LIT_END appends, so the items keep this order and get the indexes 0, 1 and 2.
    for (const char* text : {"<All Files>", "Procedures", "Text"})
        WinSendMsg(combo, LM_INSERTITEM, MPFROMSHORT(static_cast<USHORT>(LIT_END)), MPFROMP(text));
    EXPECT_EQ(LONGFROMMR(WinSendMsg(combo, LM_QUERYITEMCOUNT, nullptr, nullptr)), 3u);
    EXPECT_EQ(static_cast<LONG>(LONGFROMMR(WinSendMsg(combo, LM_QUERYSELECTION, MPFROMSHORT(0xffff), nullptr))),
              LIT_NONE)
        << "filling the list chooses nothing";
    EXPECT_EQ(Text(combo), "");
    EXPECT_TRUE(Notifications().empty());

    WinSendMsg(combo, LM_SELECTITEM, MPFROMSHORT(1), MPFROMSHORT(TRUE));
    EXPECT_EQ(Text(combo), "Procedures");
    // Only the presence of the two codes is checked, so neither their order nor further
    // notifications matter.
    std::vector<USHORT> codes = Codes();
    EXPECT_NE(std::find(codes.begin(), codes.end(), CBN_LBSELECT), codes.end());
    EXPECT_NE(std::find(codes.begin(), codes.end(), CBN_EFCHANGE), codes.end());
    EXPECT_EQ(Notifications().front().id, 262);

    WinSetWindowText(combo, "Text");
    EXPECT_EQ(LONGFROMMR(WinSendMsg(combo, LM_QUERYSELECTION, MPFROMSHORT(0xffff), nullptr)), 2u)
        << "a text that names an item chooses it";
    char buffer[16];
    // The first parameter packs item index 0 with the buffer size; the 11 characters of the text
    // and their terminator fit into 16.
    WinSendMsg(combo, LM_QUERYITEMTEXT, MPFROM2SHORT(0, sizeof buffer), buffer);
    EXPECT_STREQ(buffer, "<All Files>");
}

TEST_F(ControlsTest, ADropDownComboTakesTypedText)
{
    HWND combo = Create(WC_COMBOBOX, CBS_DROPDOWN, 10, 10, 65, 120, 305);
    for (const char* size : {"8", "10", "12"})
        WinSendMsg(combo, LM_INSERTITEM, MPFROMSHORT(static_cast<USHORT>(LIT_END)), MPFROMP(size));
    WinSetWindowText(combo, "9");
    EXPECT_EQ(Text(combo), "9") << "inserting items leaves the field alone";
    Focus(combo);
    // Clearing here keeps anything reported for the earlier text out of the count below.
    log.clear();
    // Selects the lone 9, from offset 0 to 1, so typing replaces it: the field holds 1 and then
    // 14, which makes two changes.
    WinSendMsg(combo, EM_SETSEL, MPFROM2SHORT(0, 1), nullptr);
    TypeText("14");
    EXPECT_EQ(Text(combo), "14");
    std::vector<USHORT> codes = Codes();
    EXPECT_EQ(std::count(codes.begin(), codes.end(), CBN_EFCHANGE), 2);
    EXPECT_TRUE(WinSendMsg(combo, EM_QUERYCHANGED, nullptr, nullptr));
    EXPECT_EQ(LONGFROMMR(WinSendMsg(combo, WM_QUERYDLGCODE, nullptr, nullptr)), DLGC_ENTRYFIELD);
}

TEST_F(ControlsTest, TheFieldLiesAtTheTopAndTheRestOfTheWindowIsLeftToWhatIsBeneath)
{
    HWND combo = Create(WC_COMBOBOX, CBS_DROPDOWNLIST, 10, 10, 160, 120);
    QWidget* holder = pm::WidgetOf(combo);
    QComboBox* field = Field(combo);
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(holder->height(), 120) << "the window keeps PM's rectangle";
    EXPECT_EQ(field->geometry().top(), 0);
    EXPECT_LT(field->height(), 60);
    // The mask limits the window to the field's part: a point halfway down the field is inside,
    // while y = 100 of 120 is outside and left to the window beneath.
    EXPECT_TRUE(holder->mask().contains(QPoint(5, field->height() / 2)));
    EXPECT_FALSE(holder->mask().contains(QPoint(5, 100)));
}

}  // namespace
}  // namespace controls_test
