// The RexxTry console: a statement typed in, Run, and its output shown below.
// It stays open for further statements until the user closes it; while a
// statement runs, the keys and buttons that would close it stop the
// statement instead.
#pragma once

#include "framework/DialogObject.h"
#include "framework/MessageMap.h"

class StatementHistory;

class TRexxTryDlg : public DialogObject {
public:
    // The history outlives the dialog: it holds the statements of the whole run.
    TRexxTryDlg(HWND hwndParent, HWND hwndOwner, HMODULE resourceModule, ULONG dialogId, PCSZ dialogName,
                StatementHistory& history);
    ~TRexxTryDlg();

    MRESULT Dispatch(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) override;
    // Returns 1 when the dialog was displayed, 0 when it could not be.
    ULONG RunModal();

    MRESULT OnCommand(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
    MRESULT OnInitDlg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
    MRESULT OnChar(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

private:
    void Run(HWND hwnd);
    bool Recall(HWND hwnd, USHORT virtualKey);

    StatementHistory& history;
    static const MessageEntry<TRexxTryDlg> messageMap[];
};
