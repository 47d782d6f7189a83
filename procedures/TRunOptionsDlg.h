// The run-options dialog: whether the command processor stays open after the
// procedure, whether it starts as a desktop program, and the argument string.
// Run writes the options into the shared state; the dialog tells its caller
// whether it ended with Run, so no text the user may type stands for Cancel.
#pragma once

#include "framework/DialogObject.h"
#include "framework/MessageMap.h"

class TRunOptionsDlg : public DialogObject {
public:
    TRunOptionsDlg(HWND hwndParent, HWND hwndOwner, HMODULE resourceModule, ULONG dialogId, PCSZ dialogName);
    ~TRunOptionsDlg();

    MRESULT Dispatch(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) override;
    // Returns 1 when the dialog was displayed, 0 when it could not be.
    ULONG RunModal();
    // Whether the user chose Run (rather than Cancel, Esc or Close).
    bool RunChosen() const { return runChosen; }

    MRESULT OnCommand(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
    MRESULT OnInitDlg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

private:
    void TakeOptions(HWND hwnd);

    bool runChosen = false;
    static const MessageEntry<TRunOptionsDlg> messageMap[];
};
