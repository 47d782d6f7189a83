// The built-in layout has the controls and ids of a custom template, with
// the platform's own push buttons, so that WinDefFontDlgProc serves both
// alike.
#include "dialogs/fontdlg_dialog.h"

#include "dialogs/dialog_builtin.h"
#include "dialogs/dialog_load.h"
#include "resources/resources.h"

namespace pm::fontdlg {

namespace {

using namespace pm::builtin;

// Positions are in dialog units with y counted upward from the bottom edge, so the push buttons at
// y 6 are the lowest row and the "Name" label at 102 sits near the top of the 111 high frame. The
// order of the children is also the order in which the keyboard walks them.
res::DialogItem Layout(ULONG fl)
{
    constexpr ULONG label = SS_TEXT | DT_LEFT | DT_TOP | WS_GROUP;
    constexpr ULONG push = BS_PUSHBUTTON | WS_TABSTOP;
    res::DialogItem frame = Item(kFrame, "Font", DID_FONT_DIALOG, 0, 0, 240, 111,
                                 WS_CLIPSIBLINGS | WS_SAVEBITS | FS_NOBYTEALIGN | FS_DLGBORDER);
    // The frame starts hidden, so the lists are filled and the window is moved before it is seen.
    frame.style &= ~WS_VISIBLE;
    frame.frameFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER;
    // A combo box's height includes its dropped list: "Name" runs from 42 to 42 + 60 = 102, where
    // its label begins, and "Style" from 22 to 82 in the same way.
    frame.children = {
        Item(kStatic, "Name", DID_NAME_PREFIX, 5, 102, 26, 8, label),
        Item(kComboBox, "", DID_NAME, 4, 42, 158, 60, CBS_DROPDOWNLIST | WS_TABSTOP),
        Item(kStatic, "Style", DID_STYLE_PREFIX, 5, 82, 26, 8, label),
        Item(kComboBox, "", DID_STYLE, 4, 22, 158, 60, CBS_DROPDOWNLIST | WS_TABSTOP),
        Item(kStatic, "Size", DID_SIZE_PREFIX, 170, 102, 22, 8, label),
        Item(kComboBox, "", DID_SIZE, 169, 42, 65, 60, CBS_DROPDOWN | WS_TABSTOP),
        Item(kButton, "~Display", DID_DISPLAY_FILTER, 180, 79, 50, 10, BS_AUTOCHECKBOX | WS_GROUP | WS_TABSTOP),
        Item(kButton, "~Printer", DID_PRINTER_FILTER, 180, 69, 50, 10, BS_AUTOCHECKBOX),
        Item(kStatic, "Emphasis", DID_EMPHASIS_GROUPBOX, 169, 27, 65, 40, SS_GROUPBOX | WS_GROUP),
        Item(kButton, "Out~line", DID_OUTLINE, 173, 49, 59, 10, BS_AUTOCHECKBOX | WS_TABSTOP),
        Item(kButton, "~Underline", DID_UNDERSCORE, 173, 39, 59, 10, BS_AUTOCHECKBOX),
        Item(kButton, "~Strikeout", DID_STRIKEOUT, 173, 29, 59, 10, BS_AUTOCHECKBOX),
        Item(kButton, "~OK", DID_OK, 6, 6, 40, 14, push | BS_DEFAULT | WS_GROUP),
        Item(kButton, "Cancel", DID_CANCEL, 50, 6, 40, 14, push),
    };
    // Each optional button has a fixed place (94, 148 and 192), so leaving one out does not move
    // the others.
    if (fl & FNTS_HELPBUTTON)
        frame.children.push_back(Item(kButton, "Help", DID_HELP_BUTTON, 94, 6, 40, 14, push | BS_HELP));
    if (fl & FNTS_APPLYBUTTON)
        frame.children.push_back(Item(kButton, "~Apply", DID_APPLY_BUTTON, 148, 6, 40, 14, push));
    if (fl & FNTS_RESETBUTTON)
        frame.children.push_back(Item(kButton, "~Reset", DID_RESET_BUTTON, 192, 6, 40, 14, push));
    frame.children.push_back(Item(kStatic, "Sample", DID_SAMPLE_GROUPBOX, 4, 27, 158, 40, SS_GROUPBOX | WS_GROUP));
    // This text is the preview when the record has no pszPreview, since SetUpControls reads it
    // back from the control.
    frame.children.push_back(
        Item(kStatic, "abcdABCD", DID_SAMPLE, 5, 28, 155, 31, SS_TEXT | DT_CENTER | DT_VCENTER | WS_GROUP));
    return frame;
}

}  // namespace

HWND CreateBuiltinFontDialog(HWND hwndParent, HWND hwndOwner, PFNWP dlgProc, FONTDLG* record)
{
    res::DialogTemplate layout;
    // The flags are read once, here; changing fl later adds no buttons. The record goes along as
    // the creation parameter and reaches FontDialogProc as mp2 of WM_INITDLG.
    layout.frame = Layout(record->fl);
    return CreateDialog(layout, hwndParent, hwndOwner, dlgProc, DID_FONT_DIALOG, record);
}

}  // namespace pm::fontdlg
