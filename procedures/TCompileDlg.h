// The dialog of Compile, Build and a run that ended with an error: what was
// checked, and each error on a line of its own. Ok closes it; when the caret
// in the list is on an error that names a line of the text (it starts on the
// first), Ok also selects that line in the editor.
#pragma once

#include "framework/DialogObject.h"
#include "framework/MessageMap.h"

#include <string>
#include <vector>

class TCompileDlg : public DialogObject {
public:
    TCompileDlg(HWND hwndParent, HWND hwndOwner, HMODULE resourceModule, ULONG dialogId, PCSZ dialogName);
    ~TCompileDlg();

    // What the dialog shows: its title, the summary line, the lines of the
    // list and, for each of them, the line of the text it leads to (0: none).
    void SetContents(std::string title, std::string summary, std::vector<std::string> lines,
                     std::vector<ULONG> targets, USHORT helpPanel);

    MRESULT Dispatch(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) override;
    ULONG RunModal();

    MRESULT OnCommand(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
    MRESULT OnInitDlg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

private:
    ULONG TargetAtCaret(HWND hwnd) const;

    std::string title;
    std::string summary;
    std::vector<std::string> lines;
    std::vector<ULONG> targets;
    USHORT helpPanel = 0;
    static const MessageEntry<TCompileDlg> messageMap[];
};
