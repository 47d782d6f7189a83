// One open font dialog: the choice its controls show, the preview, and what
// OK, Apply, Reset and Cancel do with the caller's record. WinDefFontDlgProc
// hands each message to it.
//
// A FontDialog exists from the dialog's WM_INITDLG until its WM_DESTROY. The
// FONTDLG record belongs to the caller of WinFontDlg and outlives the dialog;
// the dialog keeps a copy of it as given, which Reset returns to and Cancel
// puts back.
#pragma once

#include "dialogs/fontdlg_catalog.h"

#include "pm/stddlg.h"
#include "pm/win.h"

#include <vector>

namespace pm::fontdlg {

class FontDialog {
public:
    FontDialog(HWND hwnd, FONTDLG& record) : hwnd(hwnd), record(record), given(record) {}

    FONTDLG& Record() { return record; }

    MRESULT Initialise();
    void Control(USHORT id, USHORT code);
    void Command(USHORT id);
    void PaintPreview();

private:
    void SetUpControls();
    void PlaceWindow();
    void ShowChoice();
    void FillNames();
    void FillStyles();
    void FillSizes();
    void SelectQuietly(USHORT id, int index);
    void TakeName();
    void TakeStyle();
    void TakeSize();
    void TakeFilter(USHORT id);
    void TakeEmphasis();
    void UpdatePreview();
    bool ChoiceIsComplete();
    void Accept(bool close);
    void Cancel();
    void Warn(const char* text, USHORT focus);

    bool Checked(USHORT id) const;
    void SetChecked(USHORT id, bool checked);
    int Selection(USHORT id) const;

    HWND hwnd;
    FONTDLG& record;
    const FONTDLG given;
    FontChoice initial;
    FontChoice choice;
    bool sizeValid = true;
    std::vector<QString> names;   // one per item of the name list
    std::vector<FontStyle> styles;  // one per item of the style list
    QString previewText;
    bool filling = false;  // our own changes to the lists notify too
};

// The dialog of a window, if it is a font dialog.
FontDialog* FindFontDialog(HWND hwnd);
FontDialog& AddFontDialog(HWND hwnd, FONTDLG& record);
void RemoveFontDialog(HWND hwnd);

// The built-in layout, for callers that give no template of their own: the
// controls and ids of a custom template, with the platform's push buttons.
HWND CreateBuiltinFontDialog(HWND hwndParent, HWND hwndOwner, PFNWP dlgProc, FONTDLG* record);

}  // namespace pm::fontdlg
