// The plain dialog: centred when it opens, closed by OK and by whatever the
// default processing ends (Esc, Close). The About box is one.
#pragma once

#include "framework/DialogObject.h"
#include "framework/MessageMap.h"

class TDialog : public DialogObject {
public:
    TDialog(HWND hwndParent, HWND hwndOwner, HMODULE resourceModule, ULONG dialogId, PCSZ dialogName);
    ~TDialog();

    MRESULT Dispatch(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) override;
    // Returns 1 when the dialog was displayed, 0 when it could not be.
    ULONG RunModal();

    MRESULT OnCommand(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
    MRESULT OnInitDlg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

private:
    static const MessageEntry<TDialog> messageMap[];
};
