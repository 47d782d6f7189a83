// Colours, fonts, refresh and the widget's set-up: what the control shows.
#include "FontRecords.h"
#include "graphics/fontmap.h"
#include "mle_test_fixture.h"

#include "pm/gpi.h"

#include <QAccessible>
#include <QFontInfo>
#include <QFontMetrics>
#include <QImage>

namespace mle_test {
namespace {

// Expected colours are written 0xRRGGBB. An index outside the table answers CLR_ERROR instead of
// some nearby colour, so callers can tell a bad index from black, which is 0x000000.
TEST(DefaultColorTable, GivesTheRgbOfEachIndex)
{
    const std::vector<std::pair<LONG, LONG>> table{
        {CLR_WHITE, 0xffffff},    {CLR_BLACK, 0x000000},    {CLR_BACKGROUND, 0xffffff}, {CLR_BLUE, 0x0000ff},
        {CLR_RED, 0xff0000},      {CLR_PINK, 0xff00ff},     {CLR_GREEN, 0x00ff00},      {CLR_CYAN, 0x00ffff},
        {CLR_YELLOW, 0xffff00},   {CLR_NEUTRAL, 0x000000},  {CLR_DARKGRAY, 0x808080},   {CLR_DARKBLUE, 0x000080},
        {CLR_DARKRED, 0x800000},  {CLR_DARKPINK, 0x800080}, {CLR_DARKGREEN, 0x008000},  {CLR_DARKCYAN, 0x008080},
        {CLR_BROWN, 0x808000},    {CLR_PALEGRAY, 0xcccccc},
    };
    for (const auto& [index, rgb] : table)
        EXPECT_EQ(GpiQueryRGBColorOfIndex(index), rgb) << index;
    // CLR_DEFAULT is not resolved to a colour here: it is answered just like 16 and -6, which lie
    // outside the table.
    for (LONG outside : std::vector<LONG>{CLR_DEFAULT, CLR_ERROR, 16, -6})
        EXPECT_EQ(GpiQueryRGBColorOfIndex(outside), CLR_ERROR) << outside;
}

// The colour a spot of the widget's empty area is drawn in.
QRgb BackgroundShown(QWidget* widget)
{
    // The spot lies 40 pixels in from the right and bottom edges, clear of the scroll bars and of
    // a short text at the top left. In a grab of 300 by 200 it is (260, 160). The mask drops the
    // alpha byte of the QRgb, leaving 0xRRGGBB to compare.
    const QImage image = widget->grab().toImage();
    return image.pixel(image.width() - 40, image.height() - 40) & 0xffffff;
}

TEST_F(MleTest, ColoursAreDrawnFromTheDefaultTable)
{
    // The control needs a size well over 40 pixels each way, or BackgroundShown would have no
    // empty spot to sample.
    WinSetWindowPos(mle_, HWND_TOP, 0, 0, 300, 200, SWP_SIZE | SWP_MOVE | SWP_SHOW);
    Import("say\r\n");
    EXPECT_EQ(BackgroundShown(Widget()), 0xffffffu);
    // The background is set before the text colour, and the undo calls below depend on that order:
    // the text colour has to be the latest step.
    ASSERT_EQ(Send(MLM_SETBACKCOLOR, MPFROMLONG(CLR_DARKCYAN)), TRUE);
    ASSERT_EQ(Send(MLM_SETTEXTCOLOR, MPFROMLONG(CLR_YELLOW)), TRUE);
    EXPECT_EQ(BackgroundShown(Widget()), 0x008080u);
    // Scintilla keeps colours as 0xBBGGRR.
    EXPECT_EQ(Widget()->SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, 0UL), 0x00ffffL);
    Send(MLM_UNDO);  // the text colour
    // Undo works on one step and toggles it. The three calls take yellow back, set it again and
    // take it back once more, so the text ends black, while the earlier background change is not
    // reached and stays dark cyan.
    Send(MLM_UNDO);
    Send(MLM_UNDO);
    EXPECT_EQ(Widget()->SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, 0UL), 0x000000L);
    EXPECT_EQ(BackgroundShown(Widget()), 0x008080u);
}

// A modal dialog disables the control while it runs; enabled again, the
// control keeps the colours it was given meanwhile.
TEST_F(MleTest, ColoursSurviveTheControlBeingDisabledAndEnabled)
{
    WinSetWindowPos(mle_, HWND_TOP, 0, 0, 300, 200, SWP_SIZE | SWP_MOVE | SWP_SHOW);
    Import("say\r\n");
    // Both colours are set while the control is disabled, so enabling it must not bring back the
    // ones it had before.
    WinEnableWindow(mle_, FALSE);
    Send(MLM_SETTEXTCOLOR, MPFROMLONG(CLR_YELLOW));
    Send(MLM_SETBACKCOLOR, MPFROMLONG(CLR_DARKBLUE));
    WinEnableWindow(mle_, TRUE);
    // Events left over from enabling are handled first, so a late change of colours would show in
    // the checks.
    PmPumpMessages();
    EXPECT_EQ(Widget()->SendScintilla(QsciScintillaBase::SCI_STYLEGETFORE, 0UL), 0x00ffffL);
    // CLR_DARKBLUE is 0x000080 as RGB and 0x800000 in Scintilla's byte order. The style and the
    // drawn pixel are both checked, since either could be reset without the other.
    EXPECT_EQ(Widget()->SendScintilla(QsciScintillaBase::SCI_STYLEGETBACK, 0UL), 0x800000L);
    EXPECT_EQ(BackgroundShown(Widget()), 0x000080u);
}

TEST_F(MleTest, UnknownColourIndexIsRefused)
{
    // The insertion leaves an undo step behind, which the last check looks for.
    Send(MLM_INSERT, const_cast<char*>("x"));
    EXPECT_EQ(Send(MLM_SETTEXTCOLOR, MPFROMLONG(static_cast<ULONG>(CLR_DEFAULT))), FALSE);
    EXPECT_EQ(Send(MLM_SETBACKCOLOR, MPFROMLONG(99)), FALSE);
    EXPECT_EQ(static_cast<LONG>(Send(MLM_QUERYTEXTCOLOR)), CLR_BLACK);
    EXPECT_EQ(static_cast<LONG>(Send(MLM_QUERYBACKCOLOR)), CLR_WHITE);
    // The high word names the message that made the current undo step. It is still MLM_INSERT, so
    // a refused colour records no step of its own and does not displace the one before.
    EXPECT_EQ(HIUSHORT(Send(MLM_QUERYUNDO)), MLM_INSERT);
}

TEST_F(MleTest, FontSetIsTheFontQueried)
{
    // Four attributes are set together, so one lost on the way into the control or back shows up
    // in the fsSelection comparison.
    const FATTRS set = OutlineFont("DejaVu Serif", 21,
                                   FATTR_SEL_BOLD | FATTR_SEL_ITALIC | FATTR_SEL_UNDERSCORE | FATTR_SEL_STRIKEOUT);
    ASSERT_EQ(Send(MLM_SETFONT, const_cast<FATTRS*>(&set)), TRUE);
    FATTRS queried{};
    ASSERT_EQ(Send(MLM_QUERYFONT, &queried), TRUE);
    EXPECT_EQ(queried.usRecordLength, sizeof(FATTRS));
    EXPECT_STREQ(queried.szFacename, "DejaVu Serif");
    EXPECT_EQ(queried.lMaxBaselineExt, 21);
    // An average width equal to the height stands for an unstretched outline font, so both fields
    // come back as 21.
    EXPECT_EQ(queried.lAveCharWidth, 21);
    EXPECT_EQ(queried.fsSelection, set.fsSelection);
    EXPECT_EQ(queried.fsFontUse, FATTR_FONTUSE_OUTLINE);
    // A null record is refused both ways, by a FALSE result.
    EXPECT_EQ(Send(MLM_SETFONT, nullptr), FALSE);
    EXPECT_EQ(Send(MLM_QUERYFONT, nullptr), FALSE);
}

TEST_F(MleTest, LargerFontMakesTallerLines)
{
    FATTRS small = OutlineFont("DejaVu Sans Mono", 10, 0);
    Send(MLM_SETFONT, &small);
    const long smallHeight = Widget()->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0UL);
    FATTRS large = OutlineFont("DejaVu Sans Mono", 30, 0);
    Send(MLM_SETFONT, &large);
    const long largeHeight = Widget()->SendScintilla(QsciScintillaBase::SCI_TEXTHEIGHT, 0UL);
    // The size grows threefold, but the check asks only for more than double, which leaves room
    // for rounding and line spacing.
    EXPECT_GT(largeHeight, smallHeight * 2);
    // A saved outline font whose point size was lost arrives with no size:
    // the control keeps the size it has.
    FATTRS unsized = OutlineFont("DejaVu Sans Mono", 0, 0);
    // The width is cleared along with the height, so no field of the record hints at a size. The
    // control then reports 30, from the font set before.
    unsized.lAveCharWidth = 0;
    Send(MLM_SETFONT, &unsized);
    FATTRS queried{};
    Send(MLM_QUERYFONT, &queried);
    EXPECT_EQ(queried.lMaxBaselineExt, 30);
}

// Scintilla's styles have no strike-out: an indicator over the text draws
// it, and text typed afterwards is struck out too.
TEST_F(MleTest, StrikeOutCoversTextTypedAfterTheFontWasSet)
{
    Import("say 1\r\n");
    FATTRS struck = OutlineFont("DejaVu Sans Mono", 16, FATTR_SEL_STRIKEOUT);
    Send(MLM_SETFONT, &struck);
    // Point 5 is behind "say 1" and before the line break, so the insertion makes "say 1 + 2" on
    // the same line.
    Send(MLM_SETSEL, MPFROMLONG(5), MPFROMLONG(5));
    Send(MLM_INSERT, const_cast<char*>(" + 2"));
    // Indicator 8 is the one that draws the strike-out. Its value is 1 at a position it covers and
    // 0 elsewhere.
    const auto struckAt = [this](long position) {
        return Widget()->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, 8UL, position);
    };
    // The length counts Scintilla's positions, line end included, so the loop would find a gap
    // anywhere, also where the old text meets the new.
    const long length = Widget()->documentLength();
    for (long position = 0; position < length; ++position) EXPECT_EQ(struckAt(position), 1) << position;
    FATTRS plain = OutlineFont("DejaVu Sans Mono", 16, 0);
    Send(MLM_SETFONT, &plain);
    // Setting a font without the attribute has to remove the indicator from existing text; the
    // first and last positions stand for the whole.
    EXPECT_EQ(struckAt(0), 0);
    EXPECT_EQ(struckAt(length - 1), 0);
}

// The control reports the face it draws in, never a name nothing answers to.
TEST_F(MleTest, TheFaceQueriedIsAnInstalledFamily)
{
    struct Case {
        const char* set;
        bool fixedPitch;
    };
    FATTRS queried{};
    // Queried before a font is set, so this is the control's own default, which must be installed
    // and of fixed pitch.
    Send(MLM_QUERYFONT, &queried);
    EXPECT_FALSE(pm::InstalledFamily(queried.szFacename).isEmpty()) << "the default: " << queried.szFacename;
    EXPECT_TRUE(QFontInfo(QFont(queried.szFacename)).fixedPitch()) << queried.szFacename;
    for (Case c : {Case{FACE_SYSTEM_MONOSPACED, true}, Case{FACE_SYSTEM_PROPORTIONAL, false}}) {
        FATTRS set = OutlineFont(c.set, 14, 0);
        Send(MLM_SETFONT, &set);
        Send(MLM_QUERYFONT, &queried);
        EXPECT_FALSE(pm::InstalledFamily(queried.szFacename).isEmpty()) << c.set << ": " << queried.szFacename;
        EXPECT_EQ(QFontInfo(QFont(queried.szFacename)).fixedPitch(), c.fixedPitch) << c.set;
        EXPECT_EQ(queried.lMaxBaselineExt, 14);
    }
    // A face that is not installed is replaced, so a caller that saves the queried name saves one
    // that exists.
    FATTRS gone = OutlineFont("No Such Face Anywhere", 14, 0);
    Send(MLM_SETFONT, &gone);
    Send(MLM_QUERYFONT, &queried);
    EXPECT_FALSE(pm::InstalledFamily(queried.szFacename).isEmpty()) << queried.szFacename;
}

// Fonts are resolved through Qt's font database, which needs the application.
class MleFontMapTest : public ::testing::Test {
protected:
    // The handle is kept so that TearDown can end what SetUp began. No window is made, and each
    // test calls EnsureApplication before it builds its first QFont.
    void SetUp() override { hab = WinInitialize(0); }
    void TearDown() override { WinTerminate(hab); }
    HAB hab = 0;
};

TEST_F(MleFontMapTest, RecordsSurviveTheRoundTrip)
{
    pm::EnsureApplication();  // fonts need the application
    // The records differ in face, size and attributes, so a field dropped or fixed to one value in
    // either direction fails for at least one of them.
    const std::vector<FATTRS> records{
        OutlineFont("DejaVu Sans Mono", 16, 0),
        OutlineFont("DejaVu Serif", 12, FATTR_SEL_ITALIC),
        OutlineFont("Nimbus Sans", 40, FATTR_SEL_BOLD | FATTR_SEL_UNDERSCORE),
        OutlineFont("DejaVu Sans", 15, FATTR_SEL_STRIKEOUT),
    };
    for (const FATTRS& record : records) {
        SCOPED_TRACE(record.szFacename);
        const FATTRS back = pm::AttributesFromFont(pm::FontFromAttributes(record, QFont()));
        EXPECT_STREQ(back.szFacename, record.szFacename);
        EXPECT_EQ(back.lMaxBaselineExt, record.lMaxBaselineExt);
        EXPECT_EQ(back.lAveCharWidth, record.lAveCharWidth);
        EXPECT_EQ(back.fsSelection, record.fsSelection);
    }
}

TEST_F(MleFontMapTest, WiderAverageWidthStretchesAnOutlineFont)
{
    pm::EnsureApplication();  // fonts need the application
    FATTRS record = OutlineFont("DejaVu Sans", 20, 0);
    // The width is read relative to the height: 30 / 20 gives a stretch of 150 percent. On the way
    // back, 20 * 150 / 100 gives 30 again.
    record.lAveCharWidth = 30;
    const QFont font = pm::FontFromAttributes(record, QFont());
    EXPECT_EQ(font.pixelSize(), 20);
    EXPECT_EQ(font.stretch(), 150);
    EXPECT_EQ(pm::AttributesFromFont(font).lAveCharWidth, 30);
}

TEST_F(MleFontMapTest, NonOutlineFontIsSizedByItsLineHeight)
{
    pm::EnsureApplication();  // fonts need the application
    FATTRS record = OutlineFont("DejaVu Sans Mono", 24, 0);
    // Without the outline flag, lMaxBaselineExt is the height of the whole line and not the size
    // of the font. The pixel size must therefore come out below 24, while the measured line height
    // lands within a pixel of it.
    record.fsFontUse = 0;
    const QFont font = pm::FontFromAttributes(record, QFont());
    EXPECT_NEAR(QFontMetrics(font).height(), 24, 1);
    EXPECT_LT(font.pixelSize(), 24);
}

TEST_F(MleFontMapTest, StyleWordsInTheFaceNameBecomeAttributes)
{
    pm::EnsureApplication();  // fonts need the application
    // The trailing words "Bold Italic" are no part of the family: they are taken off the name and
    // turned into the font's weight and slant.
    const QFont font = pm::FontFromAttributes(OutlineFont("Nimbus Roman Bold Italic", 14, 0), QFont());
    EXPECT_EQ(font.family(), "Nimbus Roman");
    EXPECT_TRUE(font.bold());
    EXPECT_TRUE(font.italic());
}

TEST_F(MleFontMapTest, LongFamilyNameIsCutToTheRecord)
{
    pm::EnsureApplication();  // fonts need the application
    // The record has room for 31 bytes and a terminating NUL. Fifteen characters of two bytes fill
    // 30, and a sixteenth would be split, so the name ends one byte early and stays valid UTF-8.
    QFont font(QString(40, QChar(0xe4)));  // 80 bytes of UTF-8
    font.setPixelSize(12);
    const FATTRS record = pm::AttributesFromFont(font);
    EXPECT_EQ(std::strlen(record.szFacename), 30u);  // 15 whole characters
}

TEST_F(MleTest, DisabledRefreshPaintsNothingUntilEnabled)
{
    Send(MLM_DISABLEREFRESH);
    EXPECT_FALSE(Widget()->updatesEnabled());
    // Disabling nests: after two calls the first enable still leaves painting off, and the second
    // turns it on.
    Send(MLM_DISABLEREFRESH);
    Send(MLM_ENABLEREFRESH);
    EXPECT_FALSE(Widget()->updatesEnabled());
    Send(MLM_ENABLEREFRESH);
    EXPECT_TRUE(Widget()->updatesEnabled());
    Send(MLM_ENABLEREFRESH);  // one too many changes nothing
    EXPECT_TRUE(Widget()->updatesEnabled());
}

TEST_F(MleTest, WidgetHasScrollBarsNoWrapNoMarginsNoBorder)
{
    pm::MleWidget* widget = Widget();
    EXPECT_EQ(widget->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    EXPECT_EQ(widget->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);
    // Zero is Scintilla's mode without wrapping.
    EXPECT_EQ(widget->SendScintilla(QsciScintillaBase::SCI_GETWRAPMODE), 0L);
    for (unsigned long margin = 0; margin < 5; ++margin)
        EXPECT_EQ(widget->SendScintilla(QsciScintillaBase::SCI_GETMARGINWIDTHN, margin), 0L);
    EXPECT_EQ(widget->frameStyle(), 0);
    // The widget sits in the owner's container widget, so it is placed and clipped inside the
    // owner's window.
    EXPECT_EQ(pm::WidgetOf(mle_)->parentWidget(), pm::ContainerWidgetOf(owner_));
}

// Without an accessibility client the control's accessible object is a plain
// one that never counts characters (see mle_accessibility.h).
TEST_F(MleTest, AccessibleObjectIsPlainWhileNoClientListens)
{
    // The checks below hold only without a client, so the test stops here if one is active.
    ASSERT_FALSE(QAccessible::isActive());
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(Widget());
    ASSERT_NE(accessible, nullptr);
    // With no text interface there is nothing through which Qt could ask for character counts, yet
    // the role still says editable text.
    EXPECT_EQ(accessible->textInterface(), nullptr);
    EXPECT_EQ(accessible->role(), QAccessible::EditableText);
    // Scintilla reports only the changes in this mask. With both bits off, insertions and
    // deletions raise no modification event.
    const long mask = Widget()->SendScintilla(QsciScintillaBase::SCI_GETMODEVENTMASK);
    EXPECT_EQ(mask & (QsciScintillaBase::SC_MOD_INSERTTEXT | QsciScintillaBase::SC_MOD_DELETETEXT), 0);
}

}  // namespace
}  // namespace mle_test
