// The Fonts command: the sizing of outline fonts, the record the font dialog
// gets and what OK, Cancel and Reset leave, the chosen font in the edit
// control and again after a restart, the Help button, and stored records
// that the start must not take at their word.
#include "AppFixture.h"

#include "framework/PMApp.h"
#include "mainwin/TMyWindow.h"

#include "DialogItems.h"

#include "framework/Help.h"
#include "help/help_query.h"
#include "mle/mle_widget.h"
#include "window/wm.h"
#include "resources/ids.h"
#include "settings/FontSelection.h"
#include "state/EditorState.h"

#include "pm/profile.h"
#include "pm/stddlg.h"
#include "pm/testhooks.h"

#include <QFontInfo>

#include <cstring>
#include <string>

namespace {

using dialog_items::Choose;
using dialog_items::ItemText;
using dialog_items::Selected;

FATTRS EditFont()
{
    FATTRS attrs{};
    WinSendMsg(hwndEdit, MLM_QUERYFONT, MPFROMP(&attrs), nullptr);
    return attrs;
}

bool SameAttributes(const FATTRS& a, const FATTRS& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

// Whether the edit control draws every character as wide as every other.
bool EditKeepsColumns()
{
    auto* widget = qobject_cast<pm::MleWidget*>(pm::WidgetOf(hwndEdit));
    const auto width = [widget](const char* text) {
        return widget->SendScintilla(QsciScintillaBase::SCI_TEXTWIDTH, 0UL, text);
    };
    return width("iiii") == width("MMMM") && width("....") == width("WWWW");
}

class FontSelectionTest : public AppFixture {
protected:
    std::string IniFile() const { return folder + "/QUILLET.INI"; }

    void StoreFontRecord(const FONTDLG& record)
    {
        unsigned char bytes[FONTDLG_FILE_SIZE];
        FontDlgToBytes(record, bytes);
        HINI ini = PrfOpenProfile(0, IniFile().c_str());
        ASSERT_NE(ini, 0u);
        PrfWriteProfileData(ini, "Quillet", "FontData", bytes, sizeof bytes);
        PrfCloseProfile(ini);
    }

    FONTDLG StoredFontRecord()
    {
        unsigned char bytes[FONTDLG_FILE_SIZE] = {};
        ULONG size = sizeof bytes;
        HINI ini = PrfOpenProfile(0, IniFile().c_str());
        EXPECT_TRUE(PrfQueryProfileData(ini, "Quillet", "FontData", bytes, &size));
        PrfCloseProfile(ini);
        FONTDLG record{};
        FontDlgFromBytes(bytes, record);
        return record;
    }

    // Chooses a font in the real dialog and confirms it.
    void ChooseFont(const std::string& family, const std::string& style, const std::string& size)
    {
        ModalScript script;
        script.onDialog(DLG_FONT)
            .run([&](HWND dialog) {
                Choose(dialog, DID_NAME, family);
                Choose(dialog, DID_STYLE, style);
                WinSetDlgItemText(dialog, DID_SIZE, size.c_str());
            })
            .press(DID_OK);
        Command(CMD_FONTS);
        EXPECT_TRUE(script.finished());
    }
};

// The figures of a 96 dpi screen; the division by 72 comes first, so 12
// points give 15 pixels, not 16.
TEST_F(FontSelectionTest, OutlineFontsAreScaledForTheScreenDividingFirst)
{
    StartProgram();
    HPS screen = WinGetScreenPS(HWND_DESKTOP);
    LONG resolution[2] = {};
    DevQueryCaps(GpiQueryDevice(screen), CAPS_HORIZONTAL_FONT_RES, 2, resolution);
    WinReleasePS(screen);
    ASSERT_EQ(resolution[0], 96) << "the figures are those of a 96 dpi screen";
    ASSERT_EQ(resolution[1], 96);
    struct Case {
        FIXED points;
        LONG pixels;
    } cases[] = {
        {MAKEFIXED(12, 0), 15}, {MAKEFIXED(9, 0), 12},      {MAKEFIXED(10, 0), 13}, {MAKEFIXED(14, 0), 18},
        {MAKEFIXED(72, 0), 96}, {MAKEFIXED(11, 0x4000), 15}, {MAKEFIXED(1, 0), 1},  {0, 0},
    };
    for (const Case& c : cases) {
        FATTRS attrs{};
        attrs.lMaxBaselineExt = -7;
        attrs.lAveCharWidth = -7;
        ScaleOutlineFont(c.points, attrs);
        EXPECT_EQ(attrs.lMaxBaselineExt, c.pixels) << c.points / 65536.0 << " points";
        EXPECT_EQ(attrs.lAveCharWidth, c.pixels) << c.points / 65536.0 << " points";
    }
}

// The first dialog of a run starts from the edit control's font, at the size
// the control shows; Cancel changes nothing but the record, which keeps
// that size rather than none.
TEST_F(FontSelectionTest, TheDialogGetsTheEditControlsFontAndCancelKeepsIt)
{
    StartProgram();
    foreColor = CLR_DARKBLUE;
    const FATTRS before = EditFont();
    FATTRS expectedScale = before;
    ModalScript script;
    script.onDialog(DLG_FONT)
        .expectTitle("Select Font")
        .run([&](HWND dialog) {
            const auto* record = static_cast<const FONTDLG*>(WinQueryWindowPtr(dialog, QWL_USER));
            ASSERT_NE(record, nullptr);
            EXPECT_EQ(record, &fontData);
            EXPECT_EQ(record->cbSize, 168u);
            EXPECT_EQ(record->fl, 0x83u);
            EXPECT_EQ(record->usDlgId, 200);
            EXPECT_EQ(record->usFamilyBufLen, 260);
            EXPECT_NE(record->hpsScreen, 0u);
            EXPECT_EQ(record->hpsPrinter, 0u);
            EXPECT_EQ(record->pfnDlgProc, &FontDlgProc);
            EXPECT_EQ(record->clrFore, CLR_DARKBLUE);
            EXPECT_EQ(record->clrBack, CLR_WHITE);
            EXPECT_TRUE(SameAttributes(record->fAttrs, before));
            EXPECT_STREQ(record->pszFamilyname, before.szFacename);
            EXPECT_TRUE(record->flType & FM_TYPE_FIXED) << "the edit control starts in a fixed-pitch font";
            // Not 0: the size that, scaled, is the height shown.
            ASSERT_NE(record->fxPointSize, 0);
            ScaleOutlineFont(record->fxPointSize, expectedScale);
            EXPECT_EQ(expectedScale.lMaxBaselineExt, before.lMaxBaselineExt);
            EXPECT_EQ(Selected(dialog, DID_NAME), before.szFacename);
        })
        .press(DID_CANCEL);
    Command(CMD_FONTS);
    EXPECT_TRUE(script.finished());
    EXPECT_TRUE(SameAttributes(EditFont(), before));
    EXPECT_EQ(fontPointSize, 0);
    EXPECT_EQ(foreColor, CLR_DARKBLUE);
    EXPECT_EQ(fontData.lReturn, LONG(DID_CANCEL));
    EXPECT_NE(fontData.fxPointSize, 0);
    EXPECT_TRUE(SameAttributes(fontData.fAttrs, before));
    EXPECT_EQ(fontData.pszTitle, nullptr) << "no pointer to a buffer that is gone";
    EXPECT_EQ(fontData.pszFamilyname, nullptr);
}

TEST_F(FontSelectionTest, AFontChosenReachesTheEditControlAndComesBackAfterARestart)
{
    StartProgram();
    ChooseFont("DejaVu Serif", "Bold", "20");
    EXPECT_FALSE(EditKeepsColumns()) << "a proportional font first";
    ChooseFont("DejaVu Sans Mono", "Book", "14");
    EXPECT_EQ(fontPointSize, MAKEFIXED(14, 0));
    FATTRS shown = EditFont();
    EXPECT_STREQ(shown.szFacename, "DejaVu Sans Mono");
    EXPECT_EQ(shown.fsSelection, 0);
    EXPECT_EQ(shown.lMaxBaselineExt, 18) << "14 points scaled";
    EXPECT_EQ(shown.lAveCharWidth, 18);
    EXPECT_TRUE(EditKeepsColumns());
    EXPECT_TRUE(fontData.flType & FM_TYPE_FIXED) << "the chosen font's pitch is remembered";
    StopProgram();

    const FONTDLG stored = StoredFontRecord();
    EXPECT_STREQ(stored.fAttrs.szFacename, "DejaVu Sans Mono");
    EXPECT_EQ(stored.fxPointSize, MAKEFIXED(14, 0));
    EXPECT_EQ(stored.fAttrs.fsFontUse, FATTR_FONTUSE_OUTLINE);

    StartProgram();
    EXPECT_TRUE(SameAttributes(EditFont(), shown));
    EXPECT_TRUE(EditKeepsColumns());
    // The first dialog of the new run starts at the size chosen, and a Cancel
    // there stores that size: the font does not shrink from run to run.
    ModalScript script;
    script.onDialog(DLG_FONT)
        .run([](HWND dialog) {
            EXPECT_EQ(Selected(dialog, DID_NAME), "DejaVu Sans Mono");
            EXPECT_EQ(ItemText(dialog, DID_SIZE), "14");
        })
        .press(DID_CANCEL);
    Command(CMD_FONTS);
    EXPECT_TRUE(script.finished());
    StopProgram();
    EXPECT_EQ(StoredFontRecord().fxPointSize, MAKEFIXED(14, 0));
    StartProgram();
    EXPECT_EQ(EditFont().lMaxBaselineExt, 18);
}

// The template's Reset (4) is the dialog's reset; its Help shows the Fonts
// panel whether it raises WM_HELP or sends its command, and the dialog stays.
TEST_F(FontSelectionTest, ResetAndHelpLeaveTheDialogOpen)
{
    StartProgram();
    ASSERT_EQ(helpAvailable, 1u);
    const FATTRS before = EditFont();
    ModalScript script;
    script.onDialog(DLG_FONT)
        .run([&](HWND dialog) {
            Choose(dialog, DID_NAME, "DejaVu Serif");
            WinSetDlgItemText(dialog, DID_SIZE, "31");
            PmPressButton(WinWindowFromID(dialog, BTN_RESET));
            PmPumpMessages();
            EXPECT_EQ(Selected(dialog, DID_NAME), before.szFacename);
            EXPECT_NE(ItemText(dialog, DID_SIZE), "31");

            PmPressButton(WinWindowFromID(dialog, BTN_HELP));
            PmPumpMessages();
            EXPECT_EQ(pm::help::QueryHelpWindow(hwndHelp).page.panel, HELP_FONTS);
            EXPECT_TRUE(WinIsWindowVisible(dialog));
            ShowDialogHelp(HELP_NEW);
            WinSendMsg(dialog, WM_COMMAND, MPFROMSHORT(BTN_HELP), MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
            PmPumpMessages();
            EXPECT_EQ(pm::help::QueryHelpWindow(hwndHelp).page.panel, HELP_FONTS);
            EXPECT_TRUE(WinIsWindowVisible(dialog)) << "the command does not close the dialog";
        })
        .press(DID_OK);
    Command(CMD_FONTS);
    EXPECT_TRUE(script.finished());
    EXPECT_STREQ(EditFont().szFacename, before.szFacename);
}

// Records of earlier runs: one stored by a Cancel of the first dialog of a
// run, which held no point size, and ones whose face is gone.
TEST_F(FontSelectionTest, AStoredRecordNeverGivesTheEditControlNoFont)
{
    struct Case {
        const char* name;
        const char* face;
        FIXED points;
        LONG height;
        ULONG type;
        const char* family;  // nullptr: any installed family
        bool fixedPitch;
        LONG heightShown;
    } cases[] = {
        {"no point size", "DejaVu Serif", 0, 21, 0, "DejaVu Serif", false, 21},
        {"a face gone, fixed pitch", "Gone Mono Face", MAKEFIXED(12, 0), 0, FM_TYPE_FIXED, nullptr, true, 15},
        {"a face gone, proportional", "Gone Serif Face", MAKEFIXED(12, 0), 0, 0, nullptr, false, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FONTDLG record{};
        record.cbSize = 168;
        record.fxPointSize = c.points;
        record.flType = c.type;
        record.fAttrs.usRecordLength = sizeof(FATTRS);
        std::strcpy(record.fAttrs.szFacename, c.face);
        record.fAttrs.lMaxBaselineExt = c.height;
        record.fAttrs.lAveCharWidth = c.height;
        record.fAttrs.fsFontUse = FATTR_FONTUSE_OUTLINE;
        StoreFontRecord(record);
        StartProgram();
        const FATTRS shown = EditFont();
        if (c.family) {
            EXPECT_STREQ(shown.szFacename, c.family);
        }
        EXPECT_EQ(QFontInfo(QFont(shown.szFacename)).fixedPitch(), c.fixedPitch) << shown.szFacename;
        EXPECT_EQ(shown.lMaxBaselineExt, c.heightShown);
        EXPECT_EQ(EditKeepsColumns(), c.fixedPitch);
        StopProgram();
        EXPECT_STREQ(StoredFontRecord().fAttrs.szFacename, c.face) << "the record keeps the face it names";
    }
}

}  // namespace
