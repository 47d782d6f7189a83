// The Colors command's dialog: the text and background colours of the edit
// control, picked from two grids of the 16 palette colours, with a sample of
// the pair.
#pragma once

#include "framework/DialogObject.h"
#include "framework/MessageMap.h"

class TColorDlg : public DialogObject {
public:
    TColorDlg(HWND hwndParent, HWND hwndOwner, HMODULE resourceModule, ULONG dialogId, PCSZ dialogName);
    ~TColorDlg();

    MRESULT Dispatch(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) override;
    // Returns 1 when the dialog was displayed, 0 when it could not be.
    ULONG RunModal();

    MRESULT OnCommand(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
    MRESULT OnControl(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
    MRESULT OnInitDlg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
    MRESULT OnPaint(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

private:
    static const MessageEntry<TColorDlg> messageMap[];
};

// Reads foreColor and backColor back from the edit control and repaints it,
// after an undo or redo changed its colours.
void RefreshColorsFromEdit();
