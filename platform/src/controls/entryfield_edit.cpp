/*
 * Turns EM_* messages into QLineEdit calls and packs the answers into MRESULTs. A window procedure
 * asks IsEditMessage first and hands what matches to EditMessage, which keeps no state of its own:
 * the changed flag belongs to the calling control. StoreWindowText works the other way, from
 * widget to window, and is called when the widget's text has changed.
 */
#include "controls/entryfield_edit.h"
#include "controls/entryfield_limit.h"

#include <QLineEdit>

#include <algorithm>

namespace pm {

namespace {

MRESULT QuerySelection(QLineEdit* edit)
{
    // With nothing selected selectionStart() is -1, which would become 65535 as a USHORT; the
    // cursor is reported as an empty range instead, so a cursor at 5 gives (5, 5).
    if (!edit->hasSelectedText()) {
        auto cursor = static_cast<USHORT>(edit->cursorPosition());
        return MRFROM2SHORT(cursor, cursor);
    }
    return MRFROM2SHORT(static_cast<USHORT>(edit->selectionStart()), static_cast<USHORT>(edit->selectionEnd()));
}

MRESULT SetSelection(QLineEdit* edit, MPARAM mp1)
{
    // Both ends are cut to the text, so (0, 65535) on five characters selects 0 to 5.
    int length = static_cast<int>(edit->text().size());
    int first = std::min<int>(SHORT1FROMMP(mp1), length);
    int last = std::min<int>(SHORT2FROMMP(mp1), length);
    if (first == last) {
        edit->deselect();
        edit->setCursorPosition(first);
    } else {
        edit->setSelection(first, last - first);
    }
    return MRFROMLONG(TRUE);
}

}  // namespace

bool IsEditMessage(ULONG msg)
{
    switch (msg) {
    case EM_QUERYCHANGED:
    case EM_QUERYSEL:
    case EM_SETSEL:
    case EM_SETTEXTLIMIT:
    case EM_CUT:
    case EM_COPY:
    case EM_PASTE:
    case EM_CLEAR:
    case EM_QUERYREADONLY:
    case EM_SETREADONLY:
        return true;
    default:
        return false;
    }
}

MRESULT EditMessage(QLineEdit* edit, ULONG msg, MPARAM mp1, bool& changed)
{
    switch (msg) {
    case EM_QUERYCHANGED: {
        bool wasChanged = changed;
        changed = false;
        return MRFROMLONG(wasChanged ? TRUE : FALSE);
    }
    case EM_QUERYSEL: return QuerySelection(edit);
    case EM_SETSEL: return SetSelection(edit, mp1);
    case EM_SETTEXTLIMIT:
        // A longer text is cut down to the new limit, as PM does.
        SetTextLimit(edit, SHORT1FROMMP(mp1));
        return MRFROMLONG(TRUE);
    case EM_CUT: edit->cut(); return MRFROMLONG(TRUE);
    case EM_COPY: edit->copy(); return MRFROMLONG(TRUE);
    case EM_PASTE: edit->paste(); return MRFROMLONG(TRUE);
    case EM_CLEAR:
        // QLineEdit::del would take the character after the cursor when
        // nothing is selected; PM clears the selection only.
        if (edit->hasSelectedText()) edit->del();
        return MRFROMLONG(TRUE);
    case EM_QUERYREADONLY: return MRFROMLONG(edit->isReadOnly() ? TRUE : FALSE);
    case EM_SETREADONLY: {
        // The answer is the former state, so it is read before the change.
        bool wasReadOnly = edit->isReadOnly();
        edit->setReadOnly(SHORT1FROMMP(mp1) != 0);
        return MRFROMLONG(wasReadOnly ? TRUE : FALSE);
    }
    default: return nullptr;
    }
}

void StoreWindowText(HWND hwnd, const QString& text)
{
    // params points into bytes, which must live until the call returns. The default procedure is
    // called directly because the controls' own WM_SETWINDOWPARAMS handling sets the widget and
    // calls back here.
    QByteArray bytes = text.toUtf8();
    WNDPARAMS params{WPM_TEXT, static_cast<ULONG>(bytes.size()), bytes.data(), 0, nullptr, 0, nullptr};
    WinDefWindowProc(hwnd, WM_SETWINDOWPARAMS, &params, nullptr);
}

}  // namespace pm
