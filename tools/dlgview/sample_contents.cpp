#include "sample_contents.h"

#include "pm/gpi.h"

namespace {

// The 16 colours in two columns, dark shades left and light ones right.
const LONG kPalette[16] = {CLR_BLACK,     CLR_WHITE, CLR_DARKGRAY, CLR_PALEGRAY, CLR_DARKBLUE, CLR_BLUE,
                           CLR_DARKGREEN, CLR_GREEN, CLR_DARKCYAN, CLR_CYAN,     CLR_DARKRED,  CLR_RED,
                           CLR_DARKPINK,  CLR_PINK,  CLR_BROWN,    CLR_YELLOW};

const char* const kNames[] = {"calendar.cmd", "backup.cmd", "rexxtry.cmd", "startup.cmd", "tools", "work"};

void FillValueSet(HWND control)
{
    for (int k = 0; k < 16; ++k)
        WinSendMsg(control, VM_SETITEM, MPFROM2SHORT(static_cast<USHORT>(k / 2 + 1), static_cast<USHORT>(k % 2 + 1)),
                   MPFROMLONG(static_cast<ULONG>(kPalette[k])));
}

void FillList(HWND control)
{
    for (const char* name : kNames)
        WinSendMsg(control, LM_INSERTITEM, MPFROMSHORT(static_cast<USHORT>(LIT_END)), MPFROMP(name));
    WinSendMsg(control, LM_SELECTITEM, MPFROMSHORT(0), MPFROMSHORT(TRUE));
}

}  // namespace

// The kinds of control are told apart by the messages they answer: only a
// value set names a selected item, only lists delete all their items.
void FillWithSamples(HWND hwndDlg)
{
    for (HWND control = WinQueryWindow(hwndDlg, QW_TOP); control; control = WinQueryWindow(control, QW_NEXT)) {
        if (LONGFROMMR(WinSendMsg(control, VM_QUERYSELECTEDITEM, nullptr, nullptr)) != 0)
            FillValueSet(control);
        else if (WinSendMsg(control, LM_DELETEALL, nullptr, nullptr))
            FillList(control);
        else if (LONGFROMMR(WinSendMsg(control, WM_QUERYDLGCODE, nullptr, nullptr)) & DLGC_ENTRYFIELD)
            WinSetWindowText(control, "say 'Hello'");
    }
}
