// The Colors command: the grids open on the edit control's colours, the
// sample follows each click, OK applies the pair as an undo step of the edit
// control, Default and Cancel, colours of no swatch, and colours undone from
// the keyboard.
#include "AppFixture.h"

#include "framework/PMApp.h"
#include "mainwin/TMyWindow.h"

#include "help/help_query.h"
#include "window/wm.h"
#include "resources/ids.h"
#include "state/EditorState.h"

#include "pm/profile.h"
#include "pm/testhooks.h"

#include <QImage>
#include <QTest>
#include <QWidget>

#include <cstdlib>
#include <functional>
#include <string>
#include <utility>

namespace {

using Item = std::pair<USHORT, USHORT>;  // row, column

Item SelectedItem(HWND dialog, USHORT valueSet)
{
    const ULONG item = LONGFROMMR(WinSendDlgItemMsg(dialog, valueSet, VM_QUERYSELECTEDITEM, nullptr, nullptr));
    return {LOUSHORT(item), HIUSHORT(item)};
}

// A click on a swatch, where the user would click it.
void ClickSwatch(HWND dialog, USHORT valueSet, int row, int column)
{
    QWidget* grid = pm::WidgetOf(WinWindowFromID(dialog, valueSet));
    ASSERT_NE(grid, nullptr);
    QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier,
                      QPoint(grid->width() * (2 * column - 1) / 4, grid->height() * (2 * row - 1) / 16));
    PmPumpMessages();
}

QRgb Rgb(LONG color) { return static_cast<QRgb>(GpiQueryRGBColorOfIndex(color)); }

int Distance(QRgb a, QRgb b)
{
    return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

// What the sample shows: the colour it is filled with, and how many pixels
// are nearer the text colour than that (the text is antialiased).
struct Sample {
    QRgb back;
    int textPixels;
};

Sample SampleOf(HWND dialog, LONG textColor)
{
    const QImage picture = pm::WidgetOf(WinWindowFromID(dialog, COLOR_SAMPLE))->grab().toImage();
    Sample sample{picture.pixel(2, 2) & 0xffffff, 0};
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y) & 0xffffff;
            if (Distance(pixel, Rgb(textColor)) < Distance(pixel, sample.back)) ++sample.textPixels;
        }
    return sample;
}

LONG EditColor(ULONG query) { return static_cast<LONG>(LONGFROMMR(WinSendMsg(hwndEdit, query, nullptr, nullptr))); }

class ColorDialogTest : public AppFixture {
protected:
    void StoreColors(LONG fore, LONG back)
    {
        HINI ini = PrfOpenProfile(0, (folder + "/QUILLET.INI").c_str());
        ASSERT_NE(ini, 0u);
        PrfWriteProfileData(ini, "Quillet", "ForeGroundColor", &fore, sizeof fore);
        PrfWriteProfileData(ini, "Quillet", "BackGroundColor", &back, sizeof back);
        PrfCloseProfile(ini);
    }

    // Opens the dialog, lets act work in it, and closes it with button.
    void InDialog(const std::function<void(HWND)>& act, USHORT button)
    {
        ModalScript script;
        script.onDialog(DLG_COLORS).expectTitle("Select Colors").run(act).press(button);
        Command(CMD_COLORS);
        EXPECT_TRUE(script.finished());
    }
};

TEST_F(ColorDialogTest, TheGridsOpenOnTheEditControlsColoursAndTheSampleShowsThePair)
{
    struct Case {
        const char* name;
        LONG fore;
        LONG back;
        Item foreItem;
        Item backItem;
    } cases[] = {
        {"defaults", CLR_BLACK, CLR_WHITE, {1, 1}, {1, 2}},
        {"stored", CLR_YELLOW, CLR_DARKBLUE, {8, 2}, {3, 1}},
        {"one colour for both", CLR_DARKRED, CLR_DARKRED, {6, 1}, {6, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StoreColors(c.fore, c.back);
        StartProgram();
        ASSERT_EQ(EditColor(MLM_QUERYTEXTCOLOR), c.fore);
        InDialog(
            [&](HWND dialog) {
                EXPECT_EQ(SelectedItem(dialog, COLOR_FOREGROUND_SET), c.foreItem);
                EXPECT_EQ(SelectedItem(dialog, COLOR_BACKGROUND_SET), c.backItem);
                // Every swatch holds its palette entry.
                for (int entry = 0; entry < 16; ++entry)
                    EXPECT_EQ(static_cast<LONG>(LONGFROMMR(WinSendDlgItemMsg(
                                  dialog, COLOR_BACKGROUND_SET, VM_QUERYITEM,
                                  MPFROM2SHORT(static_cast<USHORT>(entry / 2 + 1), static_cast<USHORT>(entry % 2 + 1)),
                                  nullptr))),
                              colorPalette[entry]);
                const Sample sample = SampleOf(dialog, c.fore);
                EXPECT_EQ(sample.back, Rgb(c.back));
                if (c.fore != c.back) {
                    EXPECT_GT(sample.textPixels, 20) << "the words in the text colour";
                }
            },
            DID_CANCEL);
        StopProgram();
    }
}

TEST_F(ColorDialogTest, AClickRepaintsTheSampleAndOkAppliesBothColoursAsAnUndoStep)
{
    StartProgram();
    InDialog(
        [](HWND dialog) {
            ClickSwatch(dialog, COLOR_FOREGROUND_SET, 6, 2);  // red
            EXPECT_EQ(SelectedItem(dialog, COLOR_FOREGROUND_SET), Item(6, 2));
            EXPECT_GT(SampleOf(dialog, CLR_RED).textPixels, 20) << "the sample shows the click at once";
            ClickSwatch(dialog, COLOR_BACKGROUND_SET, 4, 1);  // dark green
            EXPECT_EQ(SampleOf(dialog, CLR_RED).back, Rgb(CLR_DARKGREEN));
            EXPECT_EQ(EditColor(MLM_QUERYTEXTCOLOR), CLR_BLACK) << "only OK touches the edit control";
            EXPECT_EQ(foreColor, CLR_BLACK);
        },
        DID_OK);
    EXPECT_EQ(foreColor, CLR_RED);
    EXPECT_EQ(backColor, CLR_DARKGREEN);
    EXPECT_EQ(EditColor(MLM_QUERYTEXTCOLOR), CLR_RED);
    EXPECT_EQ(EditColor(MLM_QUERYBACKCOLOR), CLR_DARKGREEN);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(hwndEdit, MLM_QUERYUNDO, nullptr, nullptr)), MAKELONG(1, MLM_SETBACKCOLOR));

    // One grid touched: both colours are applied, the other as it was.
    InDialog([](HWND dialog) { ClickSwatch(dialog, COLOR_BACKGROUND_SET, 8, 2); }, DID_OK);
    EXPECT_EQ(foreColor, CLR_RED);
    EXPECT_EQ(backColor, CLR_YELLOW);
}

TEST_F(ColorDialogTest, DefaultShowsBlackOnWhiteWhichOnlyOkApplies)
{
    for (USHORT close : {USHORT(DID_CANCEL), USHORT(DID_OK)}) {
        SCOPED_TRACE(close == DID_OK ? "OK" : "Cancel");
        StoreColors(CLR_YELLOW, CLR_DARKBLUE);
        StartProgram();
        InDialog(
            [](HWND dialog) {
                PmPressButton(WinWindowFromID(dialog, BTN_DEFAULT));
                PmPumpMessages();
                EXPECT_TRUE(WinIsWindowVisible(dialog));
                EXPECT_EQ(SelectedItem(dialog, COLOR_FOREGROUND_SET), Item(1, 1));
                EXPECT_EQ(SelectedItem(dialog, COLOR_BACKGROUND_SET), Item(1, 2));
                const Sample sample = SampleOf(dialog, CLR_BLACK);
                EXPECT_EQ(sample.back, Rgb(CLR_WHITE));
                EXPECT_GT(sample.textPixels, 20);
                EXPECT_EQ(EditColor(MLM_QUERYBACKCOLOR), CLR_DARKBLUE);
            },
            close);
        const LONG fore = close == DID_OK ? CLR_BLACK : CLR_YELLOW;
        const LONG back = close == DID_OK ? CLR_WHITE : CLR_DARKBLUE;
        EXPECT_EQ(foreColor, fore);
        EXPECT_EQ(backColor, back);
        EXPECT_EQ(EditColor(MLM_QUERYTEXTCOLOR), fore);
        EXPECT_EQ(EditColor(MLM_QUERYBACKCOLOR), back);
        StopProgram();
    }
}

// Colours of the platform's table that are none of the 16 swatches (stored
// by other means): no swatch is selected, and OK keeps such a colour unless
// the user picked one in its grid.
TEST_F(ColorDialogTest, AColourOfNoSwatchIsKeptUnlessItsGridIsUsed)
{
    StoreColors(CLR_NEUTRAL, CLR_BACKGROUND);
    StartProgram();
    ASSERT_EQ(EditColor(MLM_QUERYTEXTCOLOR), CLR_NEUTRAL);
    InDialog(
        [](HWND dialog) {
            EXPECT_EQ(SelectedItem(dialog, COLOR_FOREGROUND_SET), Item(0, 0));
            EXPECT_EQ(SelectedItem(dialog, COLOR_BACKGROUND_SET), Item(0, 0));
            EXPECT_EQ(SampleOf(dialog, CLR_NEUTRAL).back, Rgb(CLR_BACKGROUND));
            ClickSwatch(dialog, COLOR_BACKGROUND_SET, 3, 2);  // blue
        },
        DID_OK);
    EXPECT_EQ(foreColor, CLR_NEUTRAL) << "not the first swatch, black";
    EXPECT_EQ(backColor, CLR_BLUE);
    EXPECT_EQ(EditColor(MLM_QUERYTEXTCOLOR), CLR_NEUTRAL);
    InDialog([](HWND dialog) { ClickSwatch(dialog, COLOR_FOREGROUND_SET, 2, 1); }, DID_OK);
    EXPECT_EQ(foreColor, CLR_DARKGRAY);
    EXPECT_EQ(backColor, CLR_BLUE);
}

// Alt+Backspace and Ctrl+Z in the edit control undo and redo the colour
// step without the Undo command; the colours kept, and saved at exit, are
// still those on screen.
TEST_F(ColorDialogTest, ColoursUndoneFromTheKeyboardStayThoseOnScreen)
{
    StartProgram();
    InDialog(
        [](HWND dialog) {
            ClickSwatch(dialog, COLOR_FOREGROUND_SET, 8, 2);  // yellow
            ClickSwatch(dialog, COLOR_BACKGROUND_SET, 3, 1);  // dark blue
        },
        DID_OK);
    QWidget* edit = pm::WidgetOf(hwndEdit);
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifier modifier;
        LONG back;
    } steps[] = {
        {Qt::Key_Backspace, Qt::AltModifier, CLR_WHITE},
        {Qt::Key_Backspace, Qt::AltModifier, CLR_DARKBLUE},
        {Qt::Key_Z, Qt::ControlModifier, CLR_WHITE},
    };
    for (const Step& step : steps) {
        QTest::keyClick(edit, step.key, step.modifier);
        PmPumpMessages();
        EXPECT_EQ(EditColor(MLM_QUERYBACKCOLOR), step.back);
        EXPECT_EQ(backColor, step.back);
        EXPECT_EQ(foreColor, CLR_YELLOW);
    }
    StopProgram();
    LONG stored = 0;
    ULONG size = sizeof stored;
    HINI ini = PrfOpenProfile(0, (folder + "/QUILLET.INI").c_str());
    EXPECT_TRUE(PrfQueryProfileData(ini, "Quillet", "BackGroundColor", &stored, &size));
    PrfCloseProfile(ini);
    EXPECT_EQ(stored, CLR_WHITE);
}

TEST_F(ColorDialogTest, HelpShowsItsPanelAndTheDialogStays)
{
    StartProgram();
    ASSERT_EQ(helpAvailable, 1u);
    InDialog(
        [](HWND dialog) {
            PmPressButton(WinWindowFromID(dialog, BTN_HELP));
            PmPumpMessages();
            EXPECT_EQ(pm::help::QueryHelpWindow(hwndHelp).page.panel, HELP_COLORS);
            EXPECT_TRUE(WinIsWindowVisible(dialog));
        },
        DID_CANCEL);
}

}  // namespace
