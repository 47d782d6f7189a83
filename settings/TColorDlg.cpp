/*
 * Lets the user pick the edit control's text and background colours from two palette grids and try
 * them on a sample first. Opening the dialog copies the control's colours into the sample pair and
 * selects them in the grids; picking in a grid then changes only that pair and repaints. Within
 * the dialog, the edit control, foreColor and backColor change on OK alone, so leaving in another
 * way has nothing to undo. The sample pair is shared by all instances, so OnInitDlg sets it afresh
 * each time.
 */
#include "settings/TColorDlg.h"

#include "framework/Help.h"
#include "resources/ids.h"
#include "state/EditorState.h"

#include "pm/mle.h"

const MessageEntry<TColorDlg> TColorDlg::messageMap[] = {
    {WM_COMMAND, &TColorDlg::OnCommand},
    {WM_CONTROL, &TColorDlg::OnControl},
    {WM_INITDLG, &TColorDlg::OnInitDlg},
    {WM_PAINT, &TColorDlg::OnPaint},
    {0, nullptr},
};

namespace {

// The pair the sample shows while the dialog is open.
LONG sampleForeColor = CLR_BLACK;
LONG sampleBackColor = CLR_WHITE;

constexpr int paletteSize = 16;
constexpr char sampleText[] = "Sample Rexx";

LONG EditColor(ULONG query)
{
    return static_cast<LONG>(LONGFROMMR(WinSendMsg(hwndEdit, query, nullptr, nullptr)));
}

// Grid items count from 1, two columns to a row, so entry 5 sits at row 3, column 2. SelectedColor
// does the reverse, (3 - 1) * 2 + (2 - 1) = 5, and the two must change together.
MPARAM ItemOfEntry(int entry)
{
    return MPFROM2SHORT(static_cast<USHORT>(entry / 2 + 1), static_cast<USHORT>(entry % 2 + 1));
}

void FillPalette(HWND hwnd, ULONG valueSet)
{
    for (int entry = 0; entry < paletteSize; ++entry)
        WinSendDlgItemMsg(hwnd, valueSet, VM_SETITEM, ItemOfEntry(entry),
                          MPFROMLONG(static_cast<ULONG>(colorPalette[entry])));
}

// A colour that is not one of the 16 leaves the grid without a selection.
void SelectColor(HWND hwnd, ULONG valueSet, LONG color)
{
    for (int entry = 0; entry < paletteSize; ++entry) {
        if (colorPalette[entry] == color) {
            WinSendDlgItemMsg(hwnd, valueSet, VM_SELECTITEM, ItemOfEntry(entry), nullptr);
            return;
        }
    }
}

// The colour of the grid's selected item; keep when nothing is selected, so
// that a colour of no grid item stays what it is.
LONG SelectedColor(HWND hwnd, ULONG valueSet, LONG keep)
{
    const ULONG item = LONGFROMMR(WinSendDlgItemMsg(hwnd, valueSet, VM_QUERYSELECTEDITEM, nullptr, nullptr));
    const int row = LOUSHORT(item);
    const int column = HIUSHORT(item);
    // Anything outside rows 1 to 8 and columns 1 to 2 counts as no selection, which keeps the
    // index below within 0 to 15.
    if (row < 1 || row > paletteSize / 2 || column < 1 || column > 2) return keep;
    return colorPalette[(row - 1) * 2 + (column - 1)];
}

}  // namespace

void RefreshColorsFromEdit()
{
    foreColor = EditColor(MLM_QUERYTEXTCOLOR);
    backColor = EditColor(MLM_QUERYBACKCOLOR);
    WinInvalidateRect(hwndEdit, nullptr, TRUE);
}

TColorDlg::TColorDlg(HWND hwndParent, HWND hwndOwner, HMODULE resourceModule, ULONG dialogId, PCSZ dialogName)
    : DialogObject(hwndParent, hwndOwner, resourceModule, dialogId, dialogName)
{
    currentDialog = this;
}

TColorDlg::~TColorDlg()
{
    currentDialog = nullptr;
}

MRESULT TColorDlg::Dispatch(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    MRESULT result;
    if (DispatchFromMap(this, messageMap, hwnd, msg, mp1, mp2, result)) return result;
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

ULONG TColorDlg::RunModal()
{
    return RunDialogBox();
}

MRESULT TColorDlg::OnInitDlg(HWND hwnd, ULONG, MPARAM, MPARAM)
{
    CentreOnScreen(hwnd);
    FillPalette(hwnd, COLOR_FOREGROUND_SET);
    FillPalette(hwnd, COLOR_BACKGROUND_SET);
    sampleForeColor = EditColor(MLM_QUERYTEXTCOLOR);
    SelectColor(hwnd, COLOR_FOREGROUND_SET, sampleForeColor);
    // Selecting the foreground can run OnControl, which reads both grids while the background one
    // is not yet set, so the control is asked for its colour only now.
    sampleBackColor = EditColor(MLM_QUERYBACKCOLOR);
    SelectColor(hwnd, COLOR_BACKGROUND_SET, sampleBackColor);
    // Again, after the selections above have notified OnControl.
    sampleForeColor = EditColor(MLM_QUERYTEXTCOLOR);
    sampleBackColor = EditColor(MLM_QUERYBACKCOLOR);
    return MRFROMLONG(FALSE);
}

MRESULT TColorDlg::OnControl(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    const USHORT code = SHORT2FROMMP(mp1);
    if (code != VN_SELECT && code != VN_ENTER) return WinDefDlgProc(hwnd, msg, mp1, mp2);
    // Both grids are read whichever one sent the notice. The present sample colour is the
    // fallback, so a colour outside the palette survives a pick in the other grid.
    sampleForeColor = SelectedColor(hwnd, COLOR_FOREGROUND_SET, sampleForeColor);
    sampleBackColor = SelectedColor(hwnd, COLOR_BACKGROUND_SET, sampleBackColor);
    WinInvalidateRect(hwnd, nullptr, TRUE);
    return nullptr;
}

MRESULT TColorDlg::OnCommand(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (SHORT1FROMMP(mp1)) {
    case DID_OK:
        // The fallback is the control's own colour, not the sample's: with nothing selected in a
        // grid, OK leaves that colour as it was.
        foreColor = SelectedColor(hwnd, COLOR_FOREGROUND_SET, EditColor(MLM_QUERYTEXTCOLOR));
        backColor = SelectedColor(hwnd, COLOR_BACKGROUND_SET, EditColor(MLM_QUERYBACKCOLOR));
        WinSendMsg(hwndEdit, MLM_SETTEXTCOLOR, MPFROMLONG(static_cast<ULONG>(foreColor)), nullptr);
        WinSendMsg(hwndEdit, MLM_SETBACKCOLOR, MPFROMLONG(static_cast<ULONG>(backColor)), nullptr);
        WinInvalidateRect(hwndEdit, nullptr, TRUE);
        WinDismissDlg(hwnd, DID_OK);
        return nullptr;
    case BTN_DEFAULT:
        sampleForeColor = defaultForeColor;
        sampleBackColor = defaultBackColor;
        WinInvalidateRect(hwnd, nullptr, TRUE);
        // Row 1, column 1 is palette entry 0 and row 1, column 2 is entry 1. The grids must move
        // along with the sample because OK reads the grids.
        WinSendDlgItemMsg(hwnd, COLOR_FOREGROUND_SET, VM_SELECTITEM, MPFROM2SHORT(1, 1), nullptr);
        WinSendDlgItemMsg(hwnd, COLOR_BACKGROUND_SET, VM_SELECTITEM, MPFROM2SHORT(1, 2), nullptr);
        return nullptr;
    case BTN_HELP:
        ShowDialogHelp(HELP_COLORS);
        return nullptr;
    default:
        return WinDefDlgProc(hwnd, msg, mp1, mp2);
    }
}

MRESULT TColorDlg::OnPaint(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    WinDefDlgProc(hwnd, msg, mp1, mp2);
    HWND sample = WinWindowFromID(hwnd, COLOR_SAMPLE);
    HPS hps = WinBeginPaint(sample, NULLHANDLE, nullptr);
    RECTL rect;
    WinQueryWindowRect(sample, &rect);
    // WinDrawText is given no erase flag, so the fill is what covers the area around the text.
    WinFillRect(hps, &rect, sampleBackColor);
    WinDrawText(hps, -1, sampleText, &rect, sampleForeColor, sampleBackColor, DT_CENTER | DT_VCENTER);
    WinEndPaint(hps);
    return nullptr;
}
