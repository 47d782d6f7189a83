// The Preferences command's dialog: what the settings file keeps at exit,
// nothing, everything, or the font and colours and the window's place as
// ticked.
#pragma once

#include "framework/DialogObject.h"
#include "framework/MessageMap.h"

class TPreferenceDlg : public DialogObject {
public:
    TPreferenceDlg(HWND hwndParent, HWND hwndOwner, HMODULE resourceModule, ULONG dialogId, PCSZ dialogName);
    ~TPreferenceDlg();

    MRESULT Dispatch(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) override;
    // Returns 1 when the dialog was displayed, 0 when it could not be.
    ULONG RunModal();

    MRESULT OnCommand(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
    MRESULT OnControl(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
    MRESULT OnInitDlg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

private:
    static const MessageEntry<TPreferenceDlg> messageMap[];
};
