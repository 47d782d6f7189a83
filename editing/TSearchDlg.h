// The Search and Replace dialog: it edits the search text, the replacement
// and the five search options, and its Find and Change buttons take them and
// run the search once the dialog has gone.
#pragma once

#include "framework/DialogObject.h"
#include "framework/MessageMap.h"

class TSearchDlg : public DialogObject {
public:
    TSearchDlg(HWND hwndParent, HWND hwndOwner, HMODULE resourceModule, ULONG dialogId, PCSZ dialogName);
    ~TSearchDlg();

    MRESULT Dispatch(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) override;
    // Returns 1 when the dialog was displayed, 0 when it could not be.
    ULONG RunModal();
    // Whether Find or Change took the dialog's values; otherwise it was
    // cancelled or closed.
    bool ValuesTaken() const { return valuesTaken; }

    MRESULT OnCommand(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
    MRESULT OnControl(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
    MRESULT OnInitDlg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

private:
    void TakeValues(HWND hwnd, bool withReplacement);

    bool valuesTaken = false;
    static const MessageEntry<TSearchDlg> messageMap[];
};

// Search and Replace (225): the dialog, with the selection as search text.
void SearchAndReplace(HWND owner);
