// The value set: its grid from the control data, items and their colours on
// screen, the selection by message, mouse and arrows, and VN_* notifications.
#include "controls_test_fixture.h"

#include "pm/gpi.h"

#include <QImage>

namespace controls_test {
namespace {

// Tests a grid of selectable cells through the VM_* messages, the VN_* notifications, keys, clicks
// and the pixels on screen. SetUp passes the grid size as control data, fills 8 rows by 2 columns
// with colours and empties the log, so each test starts with a full grid and nothing selected.
// Rows and columns count from 1 and travel together in one 32-bit value, the row in the low word
// and the column in the high word. Selected and SelectNotifications unpack that value into pairs.
// Two further tests create value sets of their own to cover missing control data and texts.
class ValueSetTest : public ControlsTest {
protected:
    void SetUp() override
    {
        ControlsTest::SetUp();
        VSCDATA grid{sizeof(VSCDATA), 8, 2};
        valueSet = Create(WC_VALUESET, VS_COLORINDEX | VS_BORDER | VS_ITEMBORDER | WS_TABSTOP, 10, 10, 60, 200, 101,
                          "", &grid);
        ASSERT_NE(valueSet, 0u);
        // The colour dialog's palette: dark shades on the left, light on the right.
        const LONG palette[16] = {CLR_BLACK,    CLR_WHITE,  CLR_DARKGRAY,  CLR_PALEGRAY, CLR_DARKBLUE, CLR_BLUE,
                                  CLR_DARKGREEN, CLR_GREEN, CLR_DARKCYAN,  CLR_CYAN,     CLR_DARKRED,  CLR_RED,
                                  CLR_DARKPINK, CLR_PINK,   CLR_BROWN,     CLR_YELLOW};
        // The colours go in row by row: k = 11 gives row 11 / 2 + 1 = 6 and column 11 % 2 + 1 = 2,
        // so CLR_RED sits at (6,2), where the tests look for it.
        for (int k = 0; k < 16; ++k)
            WinSendMsg(valueSet, VM_SETITEM,
                       MPFROM2SHORT(static_cast<USHORT>(k / 2 + 1), static_cast<USHORT>(k % 2 + 1)),
                       MPFROMLONG(static_cast<ULONG>(palette[k])));
        PmPumpMessages();
        log.clear();
    }

    // A result of {0, 0} stands for no selection, since no cell has row or column 0.
    std::pair<USHORT, USHORT> Selected()
    {
        ULONG item = LONGFROMMR(WinSendMsg(valueSet, VM_QUERYSELECTEDITEM, nullptr, nullptr));
        return {static_cast<USHORT>(item & 0xffff), static_cast<USHORT>(item >> 16)};
    }

    std::vector<std::pair<USHORT, USHORT>> SelectNotifications()
    {
        std::vector<std::pair<USHORT, USHORT>> found;
        // For VN_SELECT the second parameter is the cell and not a window handle; other codes are
        // skipped so that the focus or Enter can't disturb the sequence.
        for (const Notification& n : Notifications())
            if (n.code == VN_SELECT) found.emplace_back(n.mp2 & 0xffff, n.mp2 >> 16);
        return found;
    }

    HWND valueSet = 0;
};

TEST_F(ValueSetTest, ItemsHoldTheirValuesAndShowTheirColours)
{
    EXPECT_EQ(static_cast<LONG>(LONGFROMMR(WinSendMsg(valueSet, VM_QUERYITEM, MPFROM2SHORT(6, 2), nullptr))), CLR_RED);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(valueSet, VM_QUERYITEMATTR, MPFROM2SHORT(1, 1), nullptr)), VIA_COLORINDEX);
    EXPECT_FALSE(WinSendMsg(valueSet, VM_SETITEM, MPFROM2SHORT(9, 1), MPFROMLONG(1))) << "there are 8 rows";
    EXPECT_FALSE(WinSendMsg(valueSet, VM_SETITEM, MPFROM2SHORT(1, 3), MPFROMLONG(1))) << "and 2 columns";

    QImage picture = pm::WidgetOf(valueSet)->grab().toImage();
    // Each of the 8 x 2 cells shows its colour at its centre.
    auto centre = [&](int row, int column) {
        // The centre of a cell is an odd multiple of half its size: column 2 lies at 3/4 of the
        // width and row 6 at 11/16 of the height. The mask drops the alpha byte, so the result
        // compares with a plain RGB value.
        return picture.pixelColor(picture.width() * (2 * column - 1) / 4, picture.height() * (2 * row - 1) / 16).rgb() &
               0xffffff;
    };
    EXPECT_EQ(centre(1, 1), 0x000000u);
    EXPECT_EQ(centre(1, 2), 0xffffffu);
    EXPECT_EQ(centre(6, 2), static_cast<QRgb>(GpiQueryRGBColorOfIndex(CLR_RED)));
    EXPECT_EQ(centre(8, 2), static_cast<QRgb>(GpiQueryRGBColorOfIndex(CLR_YELLOW)));
}

// Nothing is selected at first: a program whose value matches no item must
// not read the first item as the user's choice.
TEST_F(ValueSetTest, NoItemIsSelectedUntilOneIsAndEachChoiceIsReported)
{
    EXPECT_EQ(LONGFROMMR(WinSendMsg(valueSet, VM_QUERYSELECTEDITEM, nullptr, nullptr)), 0u);
    EXPECT_TRUE(WinSendMsg(valueSet, VM_SELECTITEM, MPFROM2SHORT(3, 2), nullptr));
    EXPECT_EQ(Selected(), std::make_pair(USHORT(3), USHORT(2)));
    // Row 0 is outside the grid. The refusal must leave (3,2) selected and send nothing, which is
    // why a single notification is expected below.
    EXPECT_FALSE(WinSendMsg(valueSet, VM_SELECTITEM, MPFROM2SHORT(0, 1), nullptr));
    EXPECT_EQ(Selected(), std::make_pair(USHORT(3), USHORT(2)));
    std::vector<Notification> notes = Notifications();
    ASSERT_EQ(notes.size(), 1u);
    EXPECT_EQ(notes[0].id, 101);
    EXPECT_EQ(notes[0].code, VN_SELECT);
    EXPECT_EQ(notes[0].mp2, MAKELONG(3, 2));
}

TEST_F(ValueSetTest, ArrowsMoveTheSelectionOverTheGridSkippingDisabledItems)
{
    // The second parameter names the attribute in its low word and switches it on or off in the
    // high word.
    WinSendMsg(valueSet, VM_SETITEMATTR, MPFROM2SHORT(1, 1), MPFROM2SHORT(VIA_DISABLED, TRUE));
    WinSendMsg(valueSet, VM_SETITEMATTR, MPFROM2SHORT(2, 1), MPFROM2SHORT(VIA_DISABLED, TRUE));
    EXPECT_FALSE(WinSendMsg(valueSet, VM_SELECTITEM, MPFROM2SHORT(2, 1), nullptr)) << "a disabled item";
    Focus(valueSet);
    // Taking the focus may itself be reported, so the log is emptied before the keys are typed.
    log.clear();
    Type(Qt::Key_Return);  // nothing selected: nothing to report
    Type(Qt::Key_Down);    // from no selection: the first item that can be picked, (1,2)
    EXPECT_EQ(SelectNotifications(), (std::vector<std::pair<USHORT, USHORT>>{{1, 2}}));
    // (1,1) is enabled again because a disabled item refuses the selection, and the walk is to
    // start there.
    WinSendMsg(valueSet, VM_SETITEMATTR, MPFROM2SHORT(1, 1), MPFROM2SHORT(VIA_DISABLED, FALSE));
    WinSendMsg(valueSet, VM_SELECTITEM, MPFROM2SHORT(1, 1), nullptr);
    log.clear();
    Type(Qt::Key_Down);   // (2,1) is disabled: on to (3,1)
    Type(Qt::Key_Right);  // (3,2)
    Type(Qt::Key_Right);  // the edge: stays
    Type(Qt::Key_Up);     // (2,2)
    // Four arrows give three entries: the one against the right edge changes nothing and is not
    // reported.
    EXPECT_EQ(SelectNotifications(),
              (std::vector<std::pair<USHORT, USHORT>>{{3, 1}, {3, 2}, {2, 2}}));
    Type(Qt::Key_Return);
    std::vector<Notification> notes = Notifications();
    ASSERT_FALSE(notes.empty());
    EXPECT_EQ(notes.back().code, VN_ENTER);
    // VN_ENTER carries the selected cell in the same packing as VN_SELECT.
    EXPECT_EQ(notes.back().mp2, MAKELONG(2, 2));
}

TEST_F(ValueSetTest, AClickSelectsAndADoubleClickEnters)
{
    QWidget* widget = pm::WidgetOf(valueSet);
    // 3/4 of the width and 11/16 of the height is the centre of (6,2), by the same arithmetic as
    // for the colours.
    QPoint lightRedCell(widget->width() * 3 / 4, widget->height() * 11 / 16);
    QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, lightRedCell);
    PmPumpMessages();
    EXPECT_EQ(Selected(), std::make_pair(USHORT(6), USHORT(2)));
    DoubleClick(widget, lightRedCell);
    std::vector<USHORT> codes = Codes();
    ASSERT_FALSE(codes.empty());
    // The double click hits a cell that is already selected, so just the final code is fixed.
    EXPECT_EQ(codes.back(), VN_ENTER);
}

TEST_F(ControlsTest, AValueSetWithoutControlDataIsOneItem)
{
    HWND single = Create(WC_VALUESET, VS_RGB, 10, 10, 40, 40);
    EXPECT_TRUE(WinSendMsg(single, VM_SETITEM, MPFROM2SHORT(1, 1), MPFROMLONG(0x00FF8000)));
    // Without a grid size there is a single cell, and column 2 does not exist.
    EXPECT_FALSE(WinSendMsg(single, VM_SETITEM, MPFROM2SHORT(1, 2), MPFROMLONG(0)));
    QImage picture = pm::WidgetOf(single)->grab().toImage();
    // The control is 40 by 40, so (20,20) lies in the middle of its only cell, away from the
    // edges.
    EXPECT_EQ(picture.pixelColor(20, 20).rgb() & 0xffffff, 0xFF8000u);
}

TEST_F(ControlsTest, AValueSetKeepsACopyOfItsTexts)
{
    VSCDATA grid{sizeof(VSCDATA), 1, 2};
    HWND texts = Create(WC_VALUESET, VS_TEXT, 10, 10, 80, 30, 100, "", &grid);
    char given[] = "Red";
    EXPECT_TRUE(WinSendMsg(texts, VM_SETITEM, MPFROM2SHORT(1, 2), MPFROMP(given)));
    // The caller's array changes after the item was set. If the control had kept the pointer, the
    // query below would give "Xe".
    given[0] = 'X';
    char buffer[3];
    VSTEXT query{buffer, sizeof buffer};
    // For texts the query takes a VSTEXT with buffer and size. Three bytes hold 2 characters and
    // the terminator, and the result counts the 2.
    EXPECT_EQ(LONGFROMMR(WinSendMsg(texts, VM_QUERYITEM, MPFROM2SHORT(1, 2), MPFROMP(&query))), 2u);
    EXPECT_STREQ(buffer, "Re") << "cut to the buffer";
    EXPECT_EQ(LONGFROMMR(WinSendMsg(texts, VM_QUERYITEMATTR, MPFROM2SHORT(1, 2), nullptr)), VIA_TEXT);
}

}  // namespace
}  // namespace controls_test
