/*
 * Turns a line number, typed in the dialog or passed by a caller, into a selection in the edit
 * control, by way of the line's first insertion point.
 */
#include "editing/GoToLine.h"

#include "editing/TGoToLineDlg.h"
#include "resources/ids.h"
#include "state/EditorState.h"

#include "pm/mle.h"


namespace {

LONG Query(ULONG message, LONG mp1 = 0)
{
    return static_cast<LONG>(LONGFROMMR(WinSendMsg(hwndEdit, message, MPFROMLONG(static_cast<ULONG>(mp1)), nullptr)));
}

}  // namespace

void ShowDocumentLine(ULONG line, bool selectLine)
{
    const LONG count = Query(MLM_QUERYLINECOUNT);
    if (count <= 0) return;
    // Compared unsigned before the cast, so a huge number cannot turn negative. With 10 lines, 3
    // gives index 2, 12 gives 9, and 0 gives 0.
    const LONG index = line == 0 ? 0 : (line > static_cast<ULONG>(count) ? count - 1 : static_cast<LONG>(line) - 1);
    const LONG start = Query(MLM_CHARFROMLINE, index);
    if (start < 0) return;
    LONG end = start;
    if (selectLine) {
        // The line ends where its line break is: one insertion point before
        // the next line begins.
        const LONG next = index + 1 < count ? Query(MLM_CHARFROMLINE, index + 1) : -1;
        // The last line has no next one, so it ends with the text.
        end = next > start ? next - 1 : Query(MLM_QUERYTEXTLENGTH);
    }
    WinSendMsg(hwndEdit, MLM_SETSEL, MPFROMLONG(static_cast<ULONG>(end)), MPFROMLONG(static_cast<ULONG>(start)));
}

void GoToLineCommand(HWND client)
{
    TGoToLineDlg dialog(HWND_DESKTOP, client, 0, DLG_GOTO_LINE, "");
    dialog.RunModal();
    // 0 means no line was chosen: the caret stays.
    if (dialog.ChosenLine() != 0) ShowDocumentLine(dialog.ChosenLine(), false);
}
