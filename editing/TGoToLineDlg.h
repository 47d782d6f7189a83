// The Go to Line dialog: one line number. Ok with something that is not a
// line number says so and keeps the dialog open, so nothing moves until the
// number is right.
#pragma once

#include "framework/DialogObject.h"
#include "framework/MessageMap.h"

class TGoToLineDlg : public DialogObject {
public:
    TGoToLineDlg(HWND hwndParent, HWND hwndOwner, HMODULE resourceModule, ULONG dialogId, PCSZ dialogName);
    ~TGoToLineDlg();

    MRESULT Dispatch(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) override;
    ULONG RunModal();
    // The line chosen with Ok (from 1); 0 after Cancel.
    ULONG ChosenLine() const { return chosenLine; }

    MRESULT OnCommand(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
    MRESULT OnInitDlg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

private:
    void TakeLine(HWND hwnd);

    ULONG chosenLine = 0;
    static const MessageEntry<TGoToLineDlg> messageMap[];
};
