/*
 * Shows modal warnings. The alarm has to sound before WinMessageBox, which returns only when the
 * box is closed; ShowTableMessage loads its text and takes the same path.
 */
#include "framework/MessageBoxes.h"

#include "state/EditorState.h"

ULONG ShowMessageBox(HWND owner, PCSZ text, PCSZ title, USHORT style, ULONG alarm)
{
    if (alarm) WinAlarm(HWND_DESKTOP, WA_ERROR);
    return WinMessageBox(HWND_DESKTOP, owner, text, title, 100, style);
}

ULONG ShowTableMessage(HWND owner, USHORT messageId)
{
    char buffer[256];
    WinLoadMessage(hab, 0, messageId, sizeof buffer, buffer);
    return ShowMessageBox(owner, buffer, "Quillet", MB_OK | MB_WARNING | MB_MOVEABLE, beepEnabled);
}
