// Presentation spaces: the screen's capabilities, logical fonts and their
// metrics over the installed fonts, and text drawn into a control from the
// dialog's WM_PAINT.
#include "FontRecords.h"
#include "dialog_test_fixture.h"

#include "graphics/fontmap.h"

#include "pm/gpi.h"

#include <QFontInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QScreen>

#include <cstring>
#include <string>

namespace {

// Holds a presentation space of the screen for the length of each test, so fonts can be created
// and measured without a window.
class GraphicsTest : public WmFixture {
protected:
    void SetUp() override
    {
        WmFixture::SetUp();
        screen = WinGetScreenPS(HWND_DESKTOP);
        // A fatal failure in SetUp makes googletest skip the test body, so the tests can rely on a
        // valid handle.
        ASSERT_NE(screen, 0u);
    }
    void TearDown() override
    {
        // Released before the base fixture is taken down, in the reverse order of SetUp.
        WinReleasePS(screen);
        WmFixture::TearDown();
    }

    // Creates the font under local id 1, selects it, reads its metrics and frees the id again, so
    // it can be called repeatedly on the same space. The result of the font match is stored in
    // match when the caller passes one.
    FONTMETRICS MetricsOf(const FATTRS& attributes, LONG* match = nullptr)
    {
        const LONG found = GpiCreateLogFont(screen, nullptr, 1, &attributes);
        if (match) *match = found;
        EXPECT_TRUE(GpiSetCharSet(screen, 1));
        FONTMETRICS metrics{};
        EXPECT_TRUE(GpiQueryFontMetrics(screen, sizeof metrics, &metrics));
        // The default font has to be selected again first, because a font in use cannot be
        // deleted. If id 1 stayed taken, the next call could not create its font.
        GpiSetCharSet(screen, LCID_DEFAULT);
        EXPECT_TRUE(GpiDeleteSetId(screen, 1));
        return metrics;
    }

    HPS screen = 0;
};

TEST_F(GraphicsTest, TheScreenReportsItsRealFontResolutionAndSize)
{
    const QScreen* display = QGuiApplication::primaryScreen();
    ASSERT_NE(display, nullptr);
    HDC device = GpiQueryDevice(screen);
    ASSERT_NE(device, 0u);
    LONG caps[2] = {};
    // Reads two consecutive capabilities from the one named: the horizontal font resolution, then
    // the vertical.
    ASSERT_TRUE(DevQueryCaps(device, CAPS_HORIZONTAL_FONT_RES, 2, caps));
    EXPECT_EQ(caps[0], static_cast<LONG>(display->logicalDotsPerInchX()));
    EXPECT_EQ(caps[1], static_cast<LONG>(display->logicalDotsPerInchY()));
    LONG size[2] = {};
    // Height comes before width in this pair, the reverse of the usual order.
    ASSERT_TRUE(DevQueryCaps(device, CAPS_HEIGHT, 2, size));
    EXPECT_EQ(size[0], display->size().height());
    EXPECT_EQ(size[1], display->size().width());
    EXPECT_FALSE(DevQueryCaps(device + 1, CAPS_HEIGHT, 1, size)) << "no such device";
    EXPECT_EQ(GpiQueryDevice(0xdead), 0u);
}

TEST_F(GraphicsTest, MetricsDescribeTheInstalledFontAsked)
{
    const LONG dpi = pm::FontResolutionY();
    // The em is in pixels. A null family skips the name check, since the system monospaced face
    // stands for whichever font the machine supplies. A style named in the face counts like a
    // selection bit: DejaVu Sans Mono Bold reports the bold weight and FM_SEL_BOLD with no
    // selection given.
    struct Case {
        const char* face;
        LONG em;
        USHORT selection;
        const char* family;
        bool fixedPitch;
        USHORT weightClass;
        USHORT fmSelection;
    } cases[] = {
        {"DejaVu Sans Mono", 16, 0, "DejaVu Sans Mono", true, FWEIGHT_NORMAL, 0},
        {"DejaVu Serif", 20, FATTR_SEL_ITALIC | FATTR_SEL_UNDERSCORE, "DejaVu Serif", false, FWEIGHT_NORMAL,
         FM_SEL_ITALIC | FM_SEL_UNDERSCORE},
        {"DejaVu Sans Mono Bold", 13, 0, "DejaVu Sans Mono", true, FWEIGHT_BOLD, FM_SEL_BOLD},
        {"DejaVu Sans ExtraLight", 24, FATTR_SEL_OUTLINE, "DejaVu Sans", false, FWEIGHT_EXTRA_LIGHT, FM_SEL_OUTLINE},
        {FACE_SYSTEM_MONOSPACED, 12, 0, nullptr, true, FWEIGHT_NORMAL, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        LONG match = 0;
        const FONTMETRICS m = MetricsOf(OutlineFont(c.face, c.em, c.selection), &match);
        EXPECT_EQ(match, FONT_MATCH);
        if (c.family) {
            EXPECT_STREQ(m.szFamilyname, c.family);
        }
        EXPECT_EQ((m.fsType & FM_TYPE_FIXED) != 0, c.fixedPitch);
        EXPECT_TRUE(m.fsDefn & FM_DEFN_OUTLINE);
        EXPECT_EQ(m.lEmHeight, c.em);
        // Tenths of a point, hence 720 and not 72. At 96 dpi an em of 16 gives 120, and an em of
        // 13 gives 97.5, which lround takes to 98.
        EXPECT_EQ(m.sNominalPointSize, static_cast<SHORT>(std::lround(c.em * 720.0 / dpi)));
        EXPECT_EQ(m.usWeightClass, c.weightClass);
        EXPECT_EQ(m.fsSelection, c.fmSelection);
        EXPECT_EQ(m.sYDeviceRes, dpi);
        // Builds the same font directly through Qt, so the reported metrics are compared with an
        // independent measurement and not with fixed numbers that would vary with the installed
        // fonts.
        const QFontMetricsF qt(pm::FontFromAttributes(OutlineFont(c.face, c.em, c.selection), QFont()));
        EXPECT_EQ(m.lMaxBaselineExt, std::lround(qt.ascent() + qt.descent()));
        EXPECT_EQ(m.lAveCharWidth, std::lround(qt.averageCharWidth()));
        if (c.fixedPitch) {
            // In the PANOSE classification a proportion of 9 marks a monospaced Latin text face.
            EXPECT_EQ(m.panose.bProportion, 9);
        }
    }
}

TEST_F(GraphicsTest, AFaceNotInstalledGetsADefaultAndLocalIdsFollowTheRules)
{
    LONG match = 0;
    const FONTMETRICS m = MetricsOf(OutlineFont("No Such Face Anywhere", 18), &match);
    EXPECT_EQ(match, FONT_DEFAULT);
    EXPECT_FALSE(pm::InstalledFamily(m.szFamilyname).isEmpty()) << "drawn in an installed font: " << m.szFamilyname;
    // The fallback changes the face but keeps the height asked for.
    EXPECT_EQ(m.lEmHeight, 18);

    const FATTRS font = OutlineFont("DejaVu Serif", 12);
    EXPECT_EQ(GpiCreateLogFont(screen, nullptr, 0, &font), GPI_ERROR) << "0 is the default font's";
    EXPECT_EQ(GpiCreateLogFont(screen, nullptr, 255, &font), GPI_ERROR);
    // The calls from here on build on one another: id 7 is created, cannot be created twice, is
    // selected, cannot be deleted while selected, and can be deleted once the default is back.
    EXPECT_EQ(GpiCreateLogFont(screen, nullptr, 7, &font), FONT_MATCH);
    EXPECT_EQ(GpiCreateLogFont(screen, nullptr, 7, &font), GPI_ERROR) << "in use";
    EXPECT_FALSE(GpiSetCharSet(screen, 8)) << "no such font";
    EXPECT_TRUE(GpiSetCharSet(screen, 7));
    EXPECT_EQ(GpiQueryCharSet(screen), 7);
    EXPECT_FALSE(GpiDeleteSetId(screen, 7)) << "the font in use stays";
    EXPECT_TRUE(GpiSetCharSet(screen, LCID_DEFAULT));
    EXPECT_TRUE(GpiDeleteSetId(screen, 7));
    EXPECT_FALSE(GpiQueryFontMetrics(0xdead, sizeof(FONTMETRICS), nullptr));
}

// A presentation space of a window serves fonts outside WM_PAINT too, and
// draws nothing there.
TEST_F(GraphicsTest, AWindowsPresentationSpaceStartsInItsFont)
{
    HWND window = CreateLoggingWindow(HWND_DESKTOP, WS_VISIBLE, 10, 10, 100, 50);
    HPS ps = WinGetPS(window);
    ASSERT_NE(ps, 0u);
    FONTMETRICS metrics{};
    ASSERT_TRUE(GpiQueryFontMetrics(ps, sizeof metrics, &metrics));
    // QFontInfo names the font really used, which may differ from the one the widget's font asks
    // for, so it is the right value to compare with the metrics.
    EXPECT_EQ(QString(metrics.szFamilyname), pm::PlainFamilyName(QFontInfo(pm::WidgetOf(window)->font()).family()));
    RECTL rect{0, 0, 100, 50};
    // The result is the number of characters handled, 13 here, even though nothing appears. A
    // length of -1 means that the text ends at its terminating null.
    EXPECT_EQ(WinDrawText(ps, -1, "drawn nowhere", &rect, CLR_BLACK, CLR_WHITE, DT_ERASERECT), 13);
    EXPECT_TRUE(WinReleasePS(ps));
    // The first release ends the handle, so a second one has to fail.
    EXPECT_FALSE(WinReleasePS(ps));
    EXPECT_EQ(WinGetPS(0xdead), 0u);
    WinDestroyWindow(window);
}

// Builds on the dialog fixture for its owner window and for the replaceable behaviour of the test
// dialog procedure.
class DrawTextTest : public dialog_test::DialogTest {};

// The sample of a colour dialog: the static filled and a word drawn centred
// in the presentation space's font from the dialog's WM_PAINT.
TEST_F(DrawTextTest, TextIsDrawnCentredInTheLogicalFontAndColours)
{
    RECTL extent{};
    LONG drawn = 0;
    // The handler refers to local variables of the test, so the dialog is destroyed before the
    // test ends. An empty optional leaves a message to the ordinary handling, while a null MRESULT
    // reports it as handled.
    dialog_test::CurrentBehaviour() = [&](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) -> std::optional<MRESULT> {
        if (msg != WM_PAINT) return std::nullopt;
        // The dialog's default painting runs first, and the sample is drawn after it.
        WinDefDlgProc(hwnd, msg, mp1, mp2);
        HWND sample = WinWindowFromID(hwnd, 402);
        HPS ps = WinBeginPaint(sample, 0, nullptr);
        RECTL rect;
        WinQueryWindowRect(sample, &rect);
        WinFillRect(ps, &rect, CLR_DARKBLUE);
        const FATTRS big = OutlineFont("DejaVu Sans Mono Bold", 20);
        GpiCreateLogFont(ps, nullptr, 1, &big);
        GpiSetCharSet(ps, 1);
        drawn = WinDrawText(ps, -1, "MMMM", &rect, CLR_YELLOW, CLR_DARKBLUE, DT_CENTER | DT_VCENTER);
        // The query overwrites the rectangle it is given with the bounds of the text, so it works
        // on a copy. With DT_QUERYEXTENT the second call measures and draws nothing.
        extent = rect;
        WinDrawText(ps, 4, "MMMM", &extent, CLR_YELLOW, CLR_DARKBLUE, DT_CENTER | DT_VCENTER | DT_QUERYEXTENT);
        GpiSetCharSet(ps, LCID_DEFAULT);
        GpiDeleteSetId(ps, 1);
        WinEndPaint(ps);
        return nullptr;
    };
    HWND dialog = WinLoadDlg(HWND_DESKTOP, owner, dialog_test::TestDlgProc, 0, 7104, nullptr);
    ASSERT_NE(dialog, 0u);
    WinShowWindow(dialog, TRUE);
    QWidget* sample = pm::WidgetOf(WinWindowFromID(dialog, 402));
    // Comes before the checks because drawn and extent are filled in by the paint handler.
    QImage picture = sample->grab().toImage();
    EXPECT_EQ(drawn, 4);
    const QRgb yellow = static_cast<QRgb>(GpiQueryRGBColorOfIndex(CLR_YELLOW));
    const QRgb blue = static_cast<QRgb>(GpiQueryRGBColorOfIndex(CLR_DARKBLUE));
    EXPECT_EQ(picture.pixel(1, 1) & 0xffffff, blue);
    // The yellow ink lies inside the extent reported for the text, which is
    // centred in the control and as wide as four bold M at 20 pixels.
    const QFontMetricsF metrics(pm::FontFromAttributes(OutlineFont("DejaVu Sans Mono Bold", 20), QFont()));
    const int height = sample->height();
    // Presentation space coordinates grow upwards from the bottom left, Qt's downwards from the
    // top left. In a control 40 high, a yTop of 30 and a yBottom of 10 become a top edge at 10 and
    // a height of 20.
    const QRect inkArea(extent.xLeft, height - extent.yTop, extent.xRight - extent.xLeft, extent.yTop - extent.yBottom);
    EXPECT_NEAR(inkArea.width(), metrics.horizontalAdvance("MMMM"), 2);
    EXPECT_NEAR(inkArea.center().x(), sample->width() / 2, 2);
    EXPECT_NEAR(inkArea.center().y(), height / 2, 2);
    int ink = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if ((picture.pixel(x, y) & 0xffffff) == yellow) {
                ++ink;
                // One pixel of margin on each side allows for rounding between the measured extent
                // and the drawn glyphs.
                EXPECT_TRUE(inkArea.adjusted(-1, -1, 1, 1).contains(x, y)) << x << "," << y;
            }
    // Without any yellow pixels the loop above would pass with nothing checked, so a minimum
    // amount of ink is required.
    EXPECT_GT(ink, 100) << "the text is drawn";
    WinDestroyWindow(dialog);
}

TEST_F(DrawTextTest, WordBreakDrawsTheWordsThatFitTheLine)
{
    HWND window = CreateLoggingWindow(HWND_DESKTOP, WS_VISIBLE, 10, 10, 100, 50);
    HPS ps = WinGetPS(window);
    const QFontMetricsF metrics(pm::WidgetOf(window)->font());
    // Measured in the window's own font, which its presentation space starts in. The 2 extra
    // pixels keep rounding and the cast from pushing the second word off the line.
    const LONG twoWords = static_cast<LONG>(metrics.horizontalAdvance("one two") + 2);
    // The count returned is where the next line starts, so it takes in the blank or newline at the
    // break: "one two " is 8 characters, and "line" with its newline is 5.
    struct Case {
        const char* text;
        LONG width;
        LONG drawn;
    } cases[] = {
        {"one two three", twoWords, 8},   // "one two" and the blank after it
        {"one two three", 10000, 13},
        {"unbreakable", 3, 11},           // a first word too long is drawn alone
        {"line\nnext", 10000, 5},
    };
    for (const Case& c : cases) {
        // Built anew for each row, because the width is what decides where the line breaks.
        RECTL rect{0, 0, c.width, 50};
        EXPECT_EQ(WinDrawText(ps, -1, c.text, &rect, CLR_BLACK, CLR_WHITE, DT_WORDBREAK), c.drawn) << c.text;
    }
    WinReleasePS(ps);
    WinDestroyWindow(window);
}

}  // namespace
