// The built-in layout has the controls and ids of a custom template, with
// the platform's own push buttons, so that WinDefFileDlgProc serves both
// alike.
#include "dialogs/filedlg_builtin.h"

#include "dialogs/dialog_builtin.h"
#include "dialogs/dialog_load.h"
#include "resources/resources.h"

namespace pm::filedlg {

namespace {

using namespace pm::builtin;

res::DialogItem Layout(ULONG fl)
{
    const bool saveAs = fl & FDS_SAVEAS_DIALOG;
    constexpr ULONG label = SS_TEXT | DT_LEFT | DT_TOP | WS_GROUP;
    res::DialogItem frame = Item(kFrame, saveAs ? "Save As" : "Open", DID_FILE_DIALOG, 0, 0, 278, 131,
                                 WS_CLIPSIBLINGS | WS_SAVEBITS | FS_NOBYTEALIGN | FS_DLGBORDER);
    // Created without WS_VISIBLE, the frame does not appear while WM_INITDLG still fills the lists
    // and moves the window.
    frame.style &= ~WS_VISIBLE;
    frame.frameFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER;
    // Positions count from the lower left corner, so y 122 is the top label and y 6 the button
    // row. Each combo box's height includes its drop-down list: it spans y 47 to 100, where its
    // label starts, and reaches over the list boxes, which end at 80.
    frame.children = {
        Item(kStatic, saveAs ? "Save as filename:" : "Open filename:", DID_FILENAME_TXT, 5, 122, 100, 8, label),
        Item(kEntryField, "", DID_FILENAME_ED, 5, 112, 265, 8, ES_AUTOSCROLL | ES_MARGIN | WS_TABSTOP),
        Item(kStatic, "Type of file:", DID_FILTER_TXT, 5, 100, 88, 8, label),
        Item(kComboBox, "", DID_FILTER_CB, 4, 47, 160, 53, CBS_DROPDOWNLIST | WS_TABSTOP),
        Item(kStatic, "Drive:", DID_DRIVE_TXT, 167, 100, 50, 8, label),
        Item(kComboBox, "", DID_DRIVE_CB, 166, 47, 107, 53, CBS_DROPDOWNLIST | WS_TABSTOP),
        Item(kStatic, "File:", DID_FILES_TXT, 5, 78, 32, 8, label),
        Item(kListBox, "", DID_FILES_LB, 4, 29, 132, 51, LS_HORZSCROLL | WS_TABSTOP),
        Item(kStatic, "Directory:", DID_DIRECTORY_TXT, 142, 78, 51, 8, label),
        Item(kListBox, "", DID_DIRECTORY_LB, 141, 29, 132, 51, LS_HORZSCROLL | WS_TABSTOP),
        Item(kButton, "~OK", DID_OK_PB, 10, 6, 50, 14, BS_PUSHBUTTON | BS_DEFAULT | WS_GROUP | WS_TABSTOP),
        Item(kButton, "Cancel", DID_CANCEL_PB, 70, 6, 50, 14, BS_PUSHBUTTON | WS_TABSTOP),
    };
    // FileDialog::Command has no case for this button, because BS_HELP makes it send WM_HELP
    // instead of WM_COMMAND.
    if (fl & FDS_HELPBUTTON)
        frame.children.push_back(
            Item(kButton, "Help", DID_HELP_PB, 130, 6, 50, 14, BS_PUSHBUTTON | BS_HELP | WS_TABSTOP));
    // Apply keeps its place at 190 without a Help button too, which leaves a gap from 130 to 180.
    if (fl & FDS_APPLYBUTTON)
        frame.children.push_back(Item(kButton, "~Apply", DID_APPLY_PB, 190, 6, 50, 14, BS_PUSHBUTTON | WS_TABSTOP));
    return frame;
}

}  // namespace

// Reads record->fl before anything is created, so record must not be null; WinFileDlg has checked
// that by then.
HWND CreateBuiltinFileDialog(HWND hwndParent, HWND hwndOwner, PFNWP dlgProc, FILEDLG* record)
{
    res::DialogTemplate layout;
    layout.frame = Layout(record->fl);
    return CreateDialog(layout, hwndParent, hwndOwner, dlgProc, DID_FILE_DIALOG, record);
}

}  // namespace pm::filedlg
