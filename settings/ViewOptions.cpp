/*
 * Keeps two on/off options in step across the settings globals, the edit control and the menu's
 * check marks. A toggle changes the global first, because ApplyViewOptions and the check mark both
 * take their state from it.
 */
#include "settings/ViewOptions.h"

#include "resources/ids.h"
#include "state/EditorState.h"

#include "pm/mle.h"
#include "pm/win.h"

namespace {

void SetChecked(HWND menu, USHORT item, ULONG on)
{
    // TRUE makes the menu search its submenus for the item, and the mask limits the change to the
    // check mark.
    WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(item, TRUE), MPFROM2SHORT(MIA_CHECKED, on ? MIA_CHECKED : 0));
}

}  // namespace

void ApplyViewOptions()
{
    WinSendMsg(hwndEdit, MLM_SETHIGHLIGHT, MPFROMLONG(syntaxHighlighting ? MLHL_REXX : MLHL_NONE), nullptr);
    WinSendMsg(hwndEdit, MLM_SETLINENUMBERS, MPFROMLONG(lineNumbers ? TRUE : FALSE), nullptr);
}

BOOL ToggleViewOption(USHORT command)
{
    ULONG* option = command == CMD_SYNTAX_HIGHLIGHTING ? &syntaxHighlighting
                    : command == CMD_LINE_NUMBERS      ? &lineNumbers
                                                       : nullptr;
    if (!option) return FALSE;
    *option = *option ? 0 : 1;
    ApplyViewOptions();
    // The menu shows the new state at once, whether the command came from it or not.
    SetChecked(WinWindowFromID(hwndFrame, FID_MENU), command, *option);
    return TRUE;
}

void ShowViewOptionChecks(HWND menu)
{
    SetChecked(menu, CMD_SYNTAX_HIGHLIGHTING, syntaxHighlighting);
    SetChecked(menu, CMD_LINE_NUMBERS, lineNumbers);
}
