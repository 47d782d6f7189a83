// Access to a dialog's items by id.
#include "pm/win.h"

BOOL WinSetDlgItemText(HWND hwndDlg, ULONG idItem, PCSZ pszText)
{
    HWND item = WinWindowFromID(hwndDlg, idItem);
    return item ? WinSetWindowText(item, pszText) : FALSE;
}

ULONG WinQueryDlgItemText(HWND hwndDlg, ULONG idItem, LONG cchBufferMax, PSZ pchBuffer)
{
    // Emptied before the lookup, so that an unknown id leaves an empty string and not the buffer's
    // old contents.
    if (pchBuffer && cchBufferMax > 0) pchBuffer[0] = '\0';
    HWND item = WinWindowFromID(hwndDlg, idItem);
    return item ? static_cast<ULONG>(WinQueryWindowText(item, cchBufferMax, pchBuffer)) : 0;
}

MRESULT WinSendDlgItemMsg(HWND hwndDlg, ULONG idItem, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    HWND item = WinWindowFromID(hwndDlg, idItem);
    // An unknown id answers null, which looks the same as a zero reply from the item.
    return item ? WinSendMsg(item, msg, mp1, mp2) : nullptr;
}
