// Where a template's dialog and controls land: dialog units from the
// dialog's font, counted from the lower left; the client area; the z-order;
// presentation parameters; and painting by the dialog procedure.
#include "dialog_test_fixture.h"

#include "pm/gpi.h"

#include <QFontMetricsF>
#include <QImage>

#include <cmath>

namespace dialog_test {
namespace {

// The tests load templates through Load, then look at the resulting windows both through Win calls
// and as the Qt widgets behind them. The two geometry tests work out expected pixels themselves:
// UnitsOf measures the dialog's own font, and X and Y round a coordinate in dialog units to a
// whole pixel. The other tests cover inherited colours and fonts, stacking, and a paint handler
// installed through CurrentBehaviour. Whoever loads a dialog destroys it before the fixture takes
// down the owner.
struct Units {
    double x;
    double y;
    LONG X(LONG units) const { return static_cast<LONG>(std::lround(units * x)); }
    LONG Y(LONG units) const { return static_cast<LONG>(std::lround(units * y)); }
};

// The factors stay fractional so that rounding happens once, after multiplying. An average width
// of 7 gives 1.75 pixels a unit, so 10 units are 17.5, rounded to 18; a unit rounded to 2
// beforehand would give 20.
Units UnitsOf(const QFont& font)
{
    QFontMetricsF metrics(font);
    return {metrics.averageCharWidth() / 4.0, metrics.height() / 8.0};
}

class DialogLayoutTest : public DialogTest {
protected:
    // A failed load is only recorded here, because a fatal assertion cannot be used in a function
    // that returns a value. The caller gets 0 and has to stop by itself.
    HWND Load(ULONG id)
    {
        HWND dialog = WinLoadDlg(HWND_DESKTOP, owner, TestDlgProc, 0, id, nullptr);
        EXPECT_NE(dialog, 0u);
        return dialog;
    }
};

TEST_F(DialogLayoutTest, ControlsLandAtTheirDialogUnitsFromTheLowerLeft)
{
    HWND dialog = Load(7104);
    ASSERT_NE(dialog, 0u);
    EXPECT_FALSE(WinIsWindowVisible(dialog)) << "no WS_VISIBLE in the template";
    Units units = UnitsOf(pm::WidgetOf(dialog)->font());

    SWP placed;
    ASSERT_TRUE(WinQueryWindowPos(WinWindowFromID(dialog, 401), &placed));
    EXPECT_EQ(placed.x, units.X(10));
    EXPECT_EQ(placed.y, units.Y(20));
    EXPECT_EQ(placed.cx, units.X(50) - units.X(10));
    // Both edges are rounded and then subtracted, which can differ from rounding the height. With
    // a font 17.5 pixels high the edges fall at 43.75 and 61.25, so 44 and 61 leave 17, while 8
    // units alone would round to 18.
    EXPECT_EQ(placed.cy, units.Y(28) - units.Y(20));
    // In Qt's terms the label's lower edge lies y pixels above the client's.
    QWidget* label = pm::WidgetOf(WinWindowFromID(dialog, 401));
    // Qt's bottom() is the last row inside the widget, hence the 1 added to reach the edge below
    // it.
    EXPECT_EQ(label->parentWidget()->height() - (label->geometry().bottom() + 1), units.Y(20));

    // The client is as wide as the template and as high less the title bar,
    // which the window manager draws outside it.
    RECTL client;
    WinQueryWindowRect(dialog, &client);
    EXPECT_EQ(client.xRight, units.X(160));
    EXPECT_EQ(client.yTop, units.Y(90));
    // The template's position counts from the owner's lower left corner.
    SWP frame;
    WinQueryWindowPos(dialog, &frame);
    // The fixture's SetUp puts the owner at 100, 100; the constants here must follow if that
    // changes.
    EXPECT_EQ(frame.x, 100 + units.X(20));
    EXPECT_EQ(frame.y, 100 + units.Y(30));
    WinDestroyWindow(dialog);
}

TEST_F(DialogLayoutTest, TheDialogsFontSetsItsUnits)
{
    HWND normal = Load(7104);
    HWND large = Load(7106);
    ASSERT_TRUE(normal && large);
    QFont largeFont = pm::WidgetOf(large)->font();
    EXPECT_EQ(largeFont.pointSize(), 18);
    Units units = UnitsOf(largeFont);
    SWP placed;
    WinQueryWindowPos(WinWindowFromID(large, 401), &placed);
    EXPECT_EQ(placed.x, units.X(10));
    EXPECT_EQ(placed.cy, units.Y(28) - units.Y(20));
    SWP normalPlaced;
    WinQueryWindowPos(WinWindowFromID(normal, 401), &normalPlaced);
    // The equalities above hold for whatever font is in use; these comparisons show that the same
    // control really grows with the larger one.
    EXPECT_GT(placed.cx, normalPlaced.cx);
    EXPECT_GT(placed.cy, normalPlaced.cy);
    WinDestroyWindow(normal);
    WinDestroyWindow(large);
}

TEST_F(DialogLayoutTest, PresentationParametersReachTheControls)
{
    HWND dialog = Load(7104);
    ASSERT_NE(dialog, 0u);
    QWidget* label = pm::WidgetOf(WinWindowFromID(dialog, 401));
    EXPECT_EQ(label->palette().color(QPalette::Active, QPalette::WindowText), QColor(255, 0, 0))
        << "the dialog's foreground colour passes to its controls";
    QWidget* large = pm::WidgetOf(WinWindowFromID(dialog, 402));
    EXPECT_EQ(large->font().pointSize(), 14);
    // The font set on control 402 must stay with it and not spread to its sibling.
    EXPECT_NE(label->font().pointSize(), 14);
    WinDestroyWindow(dialog);
}

TEST_F(DialogLayoutTest, EarlierControlsLieAboveLaterOnesAndStaticsLetClicksThrough)
{
    HWND dialog = Load(7104);
    ASSERT_NE(dialog, 0u);
    QWidget* radio = pm::WidgetOf(WinWindowFromID(dialog, 403));
    QWidget* area = radio->parentWidget();
    QWidget* groupBox = pm::WidgetOf(WinWindowFromID(dialog, 404));
    // Qt stacks the children in the order of its list, the lowest first.
    EXPECT_GT(area->children().indexOf(radio), area->children().indexOf(groupBox))
        << "the group box made after the radio button lies beneath it";
    EXPECT_EQ(area->childAt(radio->geometry().center()), radio);
    // Two pixels in from the left and just above the bottom edge: inside the group box but meant
    // to miss the radio button.
    QPoint insideBoxOnly = groupBox->geometry().topLeft() + QPoint(2, groupBox->height() - 3);
    EXPECT_NE(area->childAt(insideBoxOnly), groupBox) << "a static takes no clicks";
    WinDestroyWindow(dialog);
}

TEST_F(DialogLayoutTest, TheDialogProcedurePaintsIntoAStaticControl)
{
    CurrentBehaviour() = [](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> std::optional<MRESULT> {
        if (msg != WM_PAINT) return std::nullopt;
        // The default painting goes first, so that it cannot cover the blue fill.
        WinDefDlgProc(hwnd, msg, mp1, mp2);
        HWND sample = WinWindowFromID(hwnd, 401);
        HPS ps = WinBeginPaint(sample, 0, nullptr);
        RECTL rect;
        WinQueryWindowRect(sample, &rect);
        WinFillRect(ps, &rect, CLR_BLUE);
        WinEndPaint(ps);
        // A null result is still a value, unlike nullopt, so TestDlgProc returns it and does not
        // run the default processing a second time.
        return nullptr;
    };
    HWND dialog = Load(7104);
    ASSERT_NE(dialog, 0u);
    WinShowWindow(dialog, TRUE);
    QWidget* sample = pm::WidgetOf(WinWindowFromID(dialog, 401));
    QImage picture = pm::WidgetOf(dialog)->grab().toImage();
    QPoint centre = sample->mapTo(pm::WidgetOf(dialog), sample->rect().center());
    // The mask drops the alpha byte, which is set in an opaque pixel and would spoil the
    // comparison with a plain RGB value.
    EXPECT_EQ(picture.pixelColor(centre).rgb() & 0xffffff, static_cast<QRgb>(GpiQueryRGBColorOfIndex(CLR_BLUE)));
    // A point just right of the control, where blue would mean that the fill had spilled over into
    // the dialog.
    QPoint beside = sample->mapTo(pm::WidgetOf(dialog), QPoint(sample->width() + 4, sample->height() / 2));
    EXPECT_NE(picture.pixelColor(beside).rgb() & 0xffffff, static_cast<QRgb>(GpiQueryRGBColorOfIndex(CLR_BLUE)));
    EXPECT_FALSE(Logged(WM_PAINT).empty());
    WinDestroyWindow(dialog);
}

}  // namespace
}  // namespace dialog_test
