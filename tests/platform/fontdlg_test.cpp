// The standard font dialog: what it offers of the installed fonts, how a
// record becomes a choice and a choice a record, and the dialog itself, run
// in its built-in layout (the program's custom template is run by the
// application's tests).
#include "DialogItems.h"
#include "FontRecords.h"
#include "dialog_test_fixture.h"

#include "dialogs/fontdlg_catalog.h"
#include "graphics/fontmap.h"

#include "pm/stddlg.h"

#include <QImage>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

using dialog_items::Names;
using namespace pm::fontdlg;

// Flattens StylesOf into plain strings in the order it returns them, so one comparison with a
// Names list checks the names, their number and their order together.
std::vector<std::string> StyleNames(const QString& family)
{
    std::vector<std::string> names;
    for (const FontStyle& style : StylesOf(family)) names.push_back(style.name.toStdString());
    return names;
}

// These tests call the catalogue functions directly and open no dialog. The dialog tests further
// down rely on the same conversions, so a failure here usually explains one there.
class FontCatalogTest : public WmFixture {};

// The rows fix the reading rules: blanks around the number are ignored, a comma serves as the
// decimal point, and values are rounded to hundredths, so 8.333 is read as 8.33. The range runs
// from 1 to 999 with both ends included, and a unit after the number makes the text invalid.
TEST_F(FontCatalogTest, PointSizesAreReadAndShownAsTheSizeBoxHasThem)
{
    struct Case {
        const char* typed;
        bool valid;
        double points;
        const char* shown;
    } cases[] = {
        {"12", true, 12, "12"},       {" 10.5 ", true, 10.5, "10.5"}, {"11,25", true, 11.25, "11.25"},
        {"8.333", true, 8.33, "8.33"}, {"1", true, 1, "1"},           {"999", true, 999, "999"},
        {"0", false, 0, nullptr},      {"1000", false, 0, nullptr},   {"-3", false, 0, nullptr},
        {"", false, 0, nullptr},       {"12pt", false, 0, nullptr},   {"nan", false, 0, nullptr},
    };
    for (const Case& c : cases) {
        // Starts outside the valid range, so a parser that reports success without storing a value
        // fails the comparison below.
        double points = -1;
        EXPECT_EQ(ParsePoints(c.typed, points), c.valid) << c.typed;
        // Must come before the remaining checks: invalid rows have a null shown, which cannot be
        // compared with a std::string.
        if (!c.valid) continue;
        EXPECT_DOUBLE_EQ(points, c.points) << c.typed;
        EXPECT_EQ(FormatPoints(points).toStdString(), c.shown) << c.typed;
    }
}

TEST_F(FontCatalogTest, FamiliesAreListedOnceAndStylesBasicFirst)
{
    // The first argument asks for the screen's fonts and the second for the printer's, as the
    // swapped call further down shows.
    const std::vector<QString> families = FamilyNames(true, false);
    ASSERT_FALSE(families.empty());
    // The comparison ignores case, as a reader of the list would. is_sorted accepts equal
    // neighbours, so this check alone does not rule out duplicates; the count in the loop does.
    EXPECT_TRUE(std::is_sorted(families.begin(), families.end(),
                               [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; }));
    for (const QString& family : families) {
        // Qt adds the foundry in square brackets when several foundries supply one family. The
        // catalogue has to drop it, which could leave the same name twice, hence the count that
        // follows.
        EXPECT_FALSE(family.contains(QLatin1Char('['))) << family.toStdString() << ": no foundry";
        EXPECT_EQ(std::count(families.begin(), families.end(), family), 1) << family.toStdString();
    }
    EXPECT_NE(std::find(families.begin(), families.end(), "DejaVu Sans Mono"), families.end());
    // Every installed font scales, so the printer's list is the screen's.
    EXPECT_EQ(FamilyNames(false, true), families);

    EXPECT_EQ(StyleNames("DejaVu Sans Mono"), (Names{"Book", "Oblique", "Bold", "Bold Oblique"}));
    // A family without bold faces still offers them, drawn emboldened.
    const std::vector<FontStyle> generic = StylesOf("Monospace");
    // Guards the index below. Bold is third because the basic styles come in the order regular,
    // italic, bold, bold italic.
    ASSERT_GE(generic.size(), 4u);
    EXPECT_EQ(generic[2].name, "Bold");
    EXPECT_TRUE(generic[2].synthesized);
    const std::vector<std::string> sans = StyleNames("DejaVu Sans");
    // At least five styles are needed: the four basic ones compared next and one more, since
    // ExtraLight is searched for from the fifth entry on.
    ASSERT_GE(sans.size(), 5u);
    EXPECT_EQ(Names(sans.begin(), sans.begin() + 4), (Names{"Book", "Oblique", "Bold", "Bold Oblique"}));
    EXPECT_NE(std::find(sans.begin() + 4, sans.end(), "ExtraLight"), sans.end());
}

TEST_F(FontCatalogTest, ARecordBecomesAChoiceAndAChoiceAFaceWithAttributes)
{
    // Record heights are in pixels and choices in points, so the expected values depend on the
    // screen: points = pixels * 72 / dpi. At 96 dpi an em of 16 is 12 points.
    const LONG dpi = pm::FontResolutionY();
    // Each row is a round trip from record to choice and back. Bold and italic named in the face
    // return as selection bits beside the plain family. ExtraLight has no such bit, so it has to
    // stay in the face name. Underscore and strikeout pass through unchanged.
    struct Case {
        const char* face;
        USHORT selection;
        const char* family;
        const char* style;
        const char* faceBack;     // what the choice asks for again
        USHORT selectionBack;
    } cases[] = {
        {"DejaVu Sans Mono", 0, "DejaVu Sans Mono", "Book", "DejaVu Sans Mono", 0},
        {"DejaVu Sans Mono", FATTR_SEL_BOLD | FATTR_SEL_UNDERSCORE, "DejaVu Sans Mono", "Bold", "DejaVu Sans Mono",
         FATTR_SEL_BOLD | FATTR_SEL_UNDERSCORE},
        {"Nimbus Mono PS Bold Italic", 0, "Nimbus Mono PS", "Bold Italic", "Nimbus Mono PS",
         FATTR_SEL_BOLD | FATTR_SEL_ITALIC},
        {"DejaVu Sans ExtraLight", FATTR_SEL_STRIKEOUT, "DejaVu Sans", "ExtraLight", "DejaVu Sans ExtraLight",
         FATTR_SEL_STRIKEOUT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.face);
        // Zeroed, so fxPointSize is 0 and the size has to come from the em height in the
        // attributes.
        FONTDLG record{};
        record.fl = FNTS_INITFROMFATTRS;
        record.fAttrs = OutlineFont(c.face, 16, c.selection);
        const FontChoice choice = ChoiceFromRecord(record);
        EXPECT_EQ(choice.family.toStdString(), c.family);
        EXPECT_EQ(choice.style.toStdString(), c.style);
        // The points are rounded to hundredths, like a typed size. At 100 dpi an em of 16 gives
        // 11.52 points.
        EXPECT_DOUBLE_EQ(choice.points, std::round(16 * 72.0 / dpi * 100) / 100) << "from the em, without a size";
        // The original attributes go in as the second argument, the base on which the new ones are
        // made.
        const FATTRS back = AttributesOfChoice(choice, record.fAttrs);
        EXPECT_STREQ(back.szFacename, c.faceBack);
        EXPECT_EQ(back.fsSelection, c.selectionBack);
        EXPECT_EQ(back.fsFontUse, FATTR_FONTUSE_OUTLINE);
        // The way back uses the rounded points: 12 points at 96 dpi give 12 * 96 / 72 = 16 pixels
        // again.
        EXPECT_EQ(back.lMaxBaselineExt, std::lround(choice.points * dpi / 72));
    }
    // A style too long for the record beside its family: the longest family
    // its words begin with, and the rest as attributes.
    const FATTRS condensed = AttributesOfChoice({"DejaVu Sans", "Condensed Bold Oblique", 12, 0}, FATTRS{});
    // The full name, DejaVu Sans Condensed Bold Oblique, has 34 characters. Condensed has no
    // selection bit and so remains in the face name, while Bold and Oblique turn into the bold and
    // italic bits.
    EXPECT_STREQ(condensed.szFacename, "DejaVu Sans Condensed");
    EXPECT_EQ(condensed.fsSelection, FATTR_SEL_BOLD | FATTR_SEL_ITALIC);
    // The size given wins over the em; a face not installed becomes the
    // installed family drawn in its place.
    FONTDLG record{};
    record.fl = FNTS_INITFROMFATTRS;
    record.fAttrs = OutlineFont("No Such Face Anywhere", 16);
    // A FIXED holds whole points in its high word and 65536ths in its low word, so 0x8000 is one
    // half and the size is 13.5. The em of 16 would give 12 points at 96 dpi, which tells the two
    // sources apart.
    record.fxPointSize = MAKEFIXED(13, 0x8000);
    const FontChoice choice = ChoiceFromRecord(record);
    EXPECT_DOUBLE_EQ(choice.points, 13.5);
    // The replacement depends on the fonts of the machine, so the test asks only that the family
    // is an installed one.
    EXPECT_FALSE(pm::InstalledFamily(choice.family).isEmpty()) << choice.family.toStdString();
}

// ---------------------------------------------------------------- the dialog

constexpr ULONG kFlags = FNTS_CENTER | FNTS_INITFROMFATTRS | FNTS_HELPBUTTON | FNTS_APPLYBUTTON | FNTS_RESETBUTTON;

using dialog_items::Choose;
using dialog_items::Items;
using dialog_items::Selected;
// A using-declaration cannot give a function another name, so a function pointer supplies the
// shorter one.
const auto Text = dialog_items::ItemText;

// The rows of the sample that hold ink of the colour given.
int InkRows(HWND dialog, QRgb ink)
{
    // Changes made just before may still have messages waiting; they are delivered first so that
    // the picture shows the current choice.
    PmPumpMessages();
    const QImage picture = pm::WidgetOf(WinWindowFromID(dialog, DID_SAMPLE))->grab().toImage();
    int rows = 0;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if ((picture.pixel(x, y) & 0xffffff) == ink) {
                // One matching pixel settles the row, so the result measures the height of the
                // text and not the amount of ink. The mask in the comparison drops the alpha byte,
                // which the colours looked for do not carry.
                ++rows;
                break;
            }
    return rows;
}

// Supplies a filled record and runs the dialog on it. The dialog is modal, so a test sets up its
// ModalScript first, calls Run, which returns once the dialog has ended, and then checks the
// record.
class FontDlgTest : public dialog_test::DialogTest {
protected:
    // Builds a complete record for an outline font with an em of 16 pixels. The non-zero pointSize
    // that the tests pass takes precedence over that em. Records made in one test share the
    // familyName buffer.
    FONTDLG Record(const char* face, USHORT selection, FIXED pointSize)
    {
        FONTDLG record{};
        // The dialog checks this size before it opens; the last test shows a record with another
        // value being refused.
        record.cbSize = FONTDLG_CBSIZE;
        record.pszTitle = const_cast<PSZ>("Pick a Font");
        record.pszFamilyname = familyName;
        record.usFamilyBufLen = sizeof familyName;
        record.fxPointSize = pointSize;
        record.fl = kFlags;
        // Two distinct colours that the preview test can find again in the pixels of the sample.
        record.clrFore = CLR_YELLOW;
        record.clrBack = CLR_DARKBLUE;
        record.fAttrs = OutlineFont(face, 16, selection);
        return record;
    }

    HWND Run(FONTDLG& record) { return WinFontDlg(HWND_DESKTOP, owner, &record); }

    // Lives in the fixture because the record only points to it and the dialog writes through that
    // pointer. Each test gets a new fixture, so the buffer starts empty.
    char familyName[64] = {};
};

TEST_F(FontDlgTest, TheDialogStartsFromTheAttributesAndSizeCentredOnItsOwner)
{
    FONTDLG record = Record("DejaVu Sans Mono Bold", FATTR_SEL_UNDERSCORE, MAKEFIXED(12, 0));
    ModalScript script;
    script.onDialog(DID_FONT_DIALOG)
        .expectTitle("Pick a Font")
        .run([&](HWND dialog) {
            // The window word holds the caller's own record and not a copy, so a dialog procedure
            // can reach it from the window handle.
            EXPECT_EQ(WinQueryWindowPtr(dialog, QWL_USER), &record);
            // The face asked for was DejaVu Sans Mono Bold: the family goes to the name list and
            // Bold to the style list.
            EXPECT_EQ(Selected(dialog, DID_NAME), "DejaVu Sans Mono");
            EXPECT_EQ(Items(dialog, DID_STYLE), (Names{"Book", "Oblique", "Bold", "Bold Oblique"}));
            EXPECT_EQ(Selected(dialog, DID_STYLE), "Bold");
            EXPECT_EQ(Text(dialog, DID_SIZE), "12");
            EXPECT_NE(std::find(Items(dialog, DID_SIZE).begin(), Items(dialog, DID_SIZE).end(), "72"),
                      Items(dialog, DID_SIZE).end());
            EXPECT_TRUE(dialog_test::Checked(dialog, DID_UNDERSCORE));
            EXPECT_FALSE(dialog_test::Checked(dialog, DID_STRIKEOUT));
            EXPECT_TRUE(dialog_test::Checked(dialog, DID_DISPLAY_FILTER));
            EXPECT_FALSE(WinIsWindowEnabled(WinWindowFromID(dialog, DID_PRINTER_FILTER))) << "no printer given";
            EXPECT_EQ(dialog_test::FocusedId(), DID_NAME);
            SWP dlg{}, own{};
            WinQueryWindowPos(dialog, &dlg);
            WinQueryWindowPos(owner, &own);
            // The centres are compared with a tolerance of one pixel because halving an odd width
            // or height drops the remainder.
            EXPECT_NEAR(dlg.x + dlg.cx / 2, own.x + own.cx / 2, 1);
            EXPECT_NEAR(dlg.y + dlg.cy / 2, own.y + own.cy / 2, 1);
        })
        .press(DID_CANCEL);
    // Cancel also gives a non-zero result. Zero means that the dialog could not be run; which
    // button ended it is told by lReturn.
    EXPECT_NE(Run(record), 0u);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(record.lReturn, LONG(DID_CANCEL));
}

TEST_F(FontDlgTest, OkHandsBackTheChoiceInTheRecord)
{
    FONTDLG record = Record("DejaVu Serif", 0, MAKEFIXED(10, 0));
    const LONG dpiX = pm::FontResolutionX();
    const LONG dpiY = pm::FontResolutionY();
    ModalScript script;
    script.onDialog(DID_FONT_DIALOG)
        .run([&](HWND dialog) {
            // The family is chosen before the style because the style list holds the styles of the
            // chosen family.
            Choose(dialog, DID_NAME, "DejaVu Sans Mono");
            Choose(dialog, DID_STYLE, "Oblique");
            WinSetDlgItemText(dialog, DID_SIZE, "14.5");
            PmPressButton(WinWindowFromID(dialog, DID_STRIKEOUT));
            PmPumpMessages();
        })
        .press(DID_OK);
    EXPECT_NE(Run(record), 0u);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(record.lReturn, LONG(DID_OK));
    EXPECT_STREQ(record.fAttrs.szFacename, "DejaVu Sans Mono");
    // Oblique is a basic style and returns as the italic bit, which is why the face name above is
    // the bare family.
    EXPECT_EQ(record.fAttrs.fsSelection, FATTR_SEL_ITALIC | FATTR_SEL_STRIKEOUT);
    EXPECT_EQ(record.fAttrs.fsFontUse, FATTR_FONTUSE_OUTLINE);
    // The height follows the vertical resolution and the width the horizontal one. At 96 dpi 14.5
    // points are 19.33 pixels, stored as 19.
    EXPECT_EQ(record.fAttrs.lMaxBaselineExt, std::lround(14.5 * dpiY / 72));
    EXPECT_EQ(record.fAttrs.lAveCharWidth, std::lround(14.5 * dpiX / 72));
    EXPECT_EQ(record.fxPointSize, MAKEFIXED(14, 0x8000));
    EXPECT_STREQ(familyName, "DejaVu Sans Mono");
    // Nominal sizes are in tenths of a point, so 14.5 becomes 145.
    EXPECT_EQ(record.sNominalPointSize, 145);
    EXPECT_EQ(record.usWeight, FWEIGHT_NORMAL);
    EXPECT_EQ(record.usWidth, FWIDTH_NORMAL);
    // Both flags are set although the record names no printer, since a scalable font serves the
    // screen and the printer alike.
    EXPECT_EQ(record.flFlags, FNTF_SCREENFONTSELECTED | FNTF_PRINTERFONTSELECTED);
}

// Apply writes the choice into the record and keeps the dialog; Cancel then
// gives the record back exactly as it was.
TEST_F(FontDlgTest, CancelAfterApplyLeavesTheRecordAsGiven)
{
    FONTDLG record = Record("DejaVu Serif", FATTR_SEL_BOLD, MAKEFIXED(11, 0));
    // Taken before the dialog runs, as the reference for the byte comparison at the end.
    const FONTDLG given = record;
    ModalScript script;
    script.onDialog(DID_FONT_DIALOG)
        .run([&](HWND dialog) {
            Choose(dialog, DID_NAME, "DejaVu Sans Mono");
            WinSetDlgItemText(dialog, DID_SIZE, "20");
        })
        .press(DID_APPLY_BUTTON)
        .run([&](HWND dialog) {
            PmPumpMessages();
            EXPECT_TRUE(WinIsWindowVisible(dialog));
            // Read while the dialog is still open: Apply has already written to the caller's
            // record.
            EXPECT_STREQ(record.fAttrs.szFacename, "DejaVu Sans Mono");
            EXPECT_EQ(record.fxPointSize, MAKEFIXED(20, 0));
        })
        .press(DID_CANCEL);
    Run(record);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(record.lReturn, LONG(DID_CANCEL));
    FONTDLG expected = given;
    // lReturn is the one field that may differ after Cancel, so it is set by hand before the two
    // records are compared byte for byte.
    expected.lReturn = DID_CANCEL;
    EXPECT_EQ(std::memcmp(&record, &expected, sizeof record), 0);
    // The byte comparison covers only the pointer to this buffer, so its contents need a check of
    // their own.
    EXPECT_STREQ(familyName, "") << "the family buffer is the caller's too";
}

TEST_F(FontDlgTest, ResetReturnsToTheFontTheDialogStartedWith)
{
    FONTDLG record = Record("DejaVu Sans Mono", FATTR_SEL_OUTLINE, MAKEFIXED(9, 0));
    ModalScript script;
    script.onDialog(DID_FONT_DIALOG)
        .run([&](HWND dialog) {
            Choose(dialog, DID_NAME, "DejaVu Serif");
            Choose(dialog, DID_STYLE, "Bold Italic");
            WinSetDlgItemText(dialog, DID_SIZE, "30");
            // Outline was on at the start, so this press switches it off and Reset has to bring it
            // back.
            PmPressButton(WinWindowFromID(dialog, DID_OUTLINE));
        })
        .press(DID_RESET_BUTTON)
        .run([&](HWND dialog) {
            PmPumpMessages();
            EXPECT_EQ(Selected(dialog, DID_NAME), "DejaVu Sans Mono");
            EXPECT_EQ(Selected(dialog, DID_STYLE), "Book");
            EXPECT_EQ(Text(dialog, DID_SIZE), "9");
            EXPECT_TRUE(dialog_test::Checked(dialog, DID_OUTLINE));
        })
        .press(DID_OK);
    // Ending with OK shows that Reset restored the choice itself and not just what the controls
    // display.
    Run(record);
    EXPECT_TRUE(script.finished());
    EXPECT_STREQ(record.fAttrs.szFacename, "DejaVu Sans Mono");
    EXPECT_EQ(record.fxPointSize, MAKEFIXED(9, 0));
    EXPECT_EQ(record.fAttrs.fsSelection, FATTR_SEL_OUTLINE);
}

// A size that is no size keeps the dialog open with a word of why; commands
// the dialog does not know (a custom Help button's) and WM_HELP end nothing.
TEST_F(FontDlgTest, OnlyOkAndCancelEndTheDialog)
{
    FONTDLG record = Record("DejaVu Sans Mono", 0, MAKEFIXED(10, 0));
    // Kept outside the steps because the message box step below has to reach the dialog, and its
    // own argument is another window.
    HWND dialog = 0;
    ModalScript script;
    script.onDialog(DID_FONT_DIALOG)
        .run([&](HWND hwnd) {
            dialog = hwnd;
            WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(998), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
            WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(4), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
            WinSendMsg(dialog, WM_HELP, MPFROMSHORT(DID_HELP_BUTTON), nullptr);
            PmPressButton(WinWindowFromID(dialog, DID_HELP_BUTTON));
            PmPumpMessages();
            EXPECT_TRUE(WinIsWindowVisible(dialog));
            // The last list cannot be switched off.
            PmPressButton(WinWindowFromID(dialog, DID_DISPLAY_FILTER));
            PmPumpMessages();
            EXPECT_TRUE(dialog_test::Checked(dialog, DID_DISPLAY_FILTER));
            EXPECT_FALSE(Items(dialog, DID_NAME).empty());
            // Zero lies below the range, so the OK that follows brings up the message box instead
            // of ending the dialog.
            WinSetDlgItemText(dialog, DID_SIZE, "0");
        })
        .press(DID_OK);
    script.onMessageBox()
        .expectText("The size must be a number of points from 1 to 999.")
        .run([&](HWND) {
            EXPECT_TRUE(WinIsWindowVisible(dialog));
            WinSetDlgItemText(dialog, DID_SIZE, "15");
            // Posted and not sent, so this second OK waits in the queue while the message box is
            // still up. By the time it is handled, the size is valid.
            WinPostMsg(dialog, WM_COMMAND, MPFROMSHORT(DID_OK), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
        })
        .answer(MBID_OK);
    EXPECT_NE(Run(record), 0u);
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(record.lReturn, LONG(DID_OK));
    EXPECT_EQ(record.fxPointSize, MAKEFIXED(15, 0));
}

// The preview draws the caller's colours in the size chosen.
TEST_F(FontDlgTest, ThePreviewFollowsTheChoice)
{
    FONTDLG record = Record("DejaVu Sans Mono", 0, MAKEFIXED(8, 0));
    const QRgb yellow = static_cast<QRgb>(GpiQueryRGBColorOfIndex(CLR_YELLOW));
    const QRgb blue = static_cast<QRgb>(GpiQueryRGBColorOfIndex(CLR_DARKBLUE));
    ModalScript script;
    script.onDialog(DID_FONT_DIALOG)
        .run([&](HWND dialog) {
            const int small = InkRows(dialog, yellow);
            EXPECT_GT(small, 3);
            const QImage picture = pm::WidgetOf(WinWindowFromID(dialog, DID_SAMPLE))->grab().toImage();
            // A pixel near the corner, away from the text, shows the background colour.
            EXPECT_EQ(picture.pixel(1, 1) & 0xffffff, blue);
            WinSetDlgItemText(dialog, DID_SIZE, "16");
            const int large = InkRows(dialog, yellow);
            // Doubling the size need not double the rows exactly because glyph heights are fitted
            // to whole pixels, so more than half as much again is enough: 8 rows before call for
            // more than 12 after.
            EXPECT_GT(large, small * 3 / 2) << "twice the size, taller text";
            WinSetDlgItemText(dialog, DID_SIZE, "1000");
            EXPECT_EQ(InkRows(dialog, yellow), large) << "the last good size stays until another";
        })
        .press(DID_CANCEL);
    Run(record);
    EXPECT_TRUE(script.finished());
}

TEST_F(FontDlgTest, ARecordItCannotShowIsRefusedAndLeftAlone)
{
    FONTDLG record = Record("DejaVu Sans Mono", 0, MAKEFIXED(10, 0));
    // A size other than FONTDLG_CBSIZE. No script is set up in this test because no dialog should
    // open.
    record.cbSize = 100;
    EXPECT_EQ(Run(record), 0u);
    EXPECT_EQ(record.lSRC, FNTS_ERR_INVALID_VERSION);

    record = Record("DejaVu Sans Mono", 0, MAKEFIXED(10, 0));
    record.fl |= FNTS_CUSTOM;
    record.usDlgId = 4999;  // no such template
    // Copied after the custom template is set and before the call. The later comparison then
    // allows the error code in lSRC as the single change.
    FONTDLG given = record;
    EXPECT_EQ(Run(record), 0u);
    EXPECT_EQ(record.lSRC, FNTS_ERR_DIALOG_LOAD_ERROR);
    EXPECT_EQ(record.lReturn, 0);
    given.lSRC = FNTS_ERR_DIALOG_LOAD_ERROR;
    EXPECT_EQ(std::memcmp(&record, &given, sizeof record), 0);
    EXPECT_EQ(WinFontDlg(HWND_DESKTOP, owner, nullptr), 0u);
}

}  // namespace
