// The main window's edit control as a test reads and drives it: its whole
// text as it would be saved, the selection, and a start from a file.
#pragma once

#include "state/Document.h"
#include "state/EditorState.h"

#include "pm/mle.h"

#include <cstring>
#include <string>

inline std::string EditText()
{
    std::string text;
    char chunk[65536];
    IPT from = 0;
    WinSendMsg(hwndEdit, MLM_SETIMPORTEXPORT, MPFROMP(chunk), MPFROMLONG(sizeof chunk));
    for (;;) {
        ULONG count = sizeof chunk;
        ULONG got = LONGFROMMR(WinSendMsg(hwndEdit, MLM_EXPORT, MPFROMP(&from), MPFROMP(&count)));
        if (got == 0) break;
        text.append(chunk, got);
    }
    return text;
}

inline std::string SelectedText()
{
    char buffer[256] = {};
    WinSendMsg(hwndEdit, MLM_QUERYSELTEXT, MPFROMP(buffer), nullptr);
    return buffer;
}

inline void SelectText(IPT anchor, IPT cursor)
{
    WinSendMsg(hwndEdit, MLM_SETSEL, MPFROMLONG(static_cast<ULONG>(anchor)), MPFROMLONG(static_cast<ULONG>(cursor)));
}

inline IPT CursorPoint() { return static_cast<IPT>(LONGFROMMR(WinSendMsg(hwndEdit, MLM_QUERYSEL, MPFROMSHORT(MLFQS_CURSORSEL), nullptr))); }
inline IPT AnchorPoint() { return static_cast<IPT>(LONGFROMMR(WinSendMsg(hwndEdit, MLM_QUERYSEL, MPFROMSHORT(MLFQS_ANCHORSEL), nullptr))); }
inline IPT TextLength() { return static_cast<IPT>(LONGFROMMR(WinSendMsg(hwndEdit, MLM_QUERYTEXTLENGTH, nullptr, nullptr))); }

// Puts back what a test of the edit commands or the search may leave in the
// shared state: the document's name, the search state, the colours.
inline void ForgetDocumentAndSearch()
{
    SetFileName(nullptr);
    searchText[0] = '\0';
    const ULONG initialOptions[5] = {1, 0, 0, 1, 1};
    std::memcpy(searchOptions, initialOptions, sizeof searchOptions);
    searchAgainEnabled = 0;
    searchData = MLE_SEARCHDATA{};
    searchStyle = 0;
    searchMessage[0] = '\0';
    foreColor = CLR_BLACK;
    backColor = CLR_WHITE;
}
