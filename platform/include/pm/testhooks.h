// Hooks through which tests drive the real windows: scripted modal dialogs and
// message boxes, pumping the queue to a known quiet state, and counters for
// what cannot be seen on screen (alarms).
#pragma once

#include "pm/types.h"

// Called once for each modal dialog and message box, after its window is shown
// and before its modal loop runs. The hook may act on the window (set texts,
// press buttons, post messages); what it leaves undone the user does.
using PMMODALHOOK = void (*)(HWND hwndModal, void* context);
void PmSetModalHook(PMMODALHOOK hook, void* context);

// Processes Qt's events and the message queue until both are empty.
void PmPumpMessages();

// How long WinKeepAlive lets the window system wait (100 ms unless set); 0
// makes every call process the window system's events.
void PmSetKeepAliveInterval(ULONG milliseconds);

// Presses a button as a click would: its widget is clicked, so the control's
// own notifications and commands follow.
BOOL PmPressButton(HWND hwndButton);

// Message boxes: whether hwnd is one, and the style it was created with.
BOOL PmIsMessageBox(HWND hwnd);
ULONG PmQueryMessageBoxStyle(HWND hwnd);

// Ends a modal dialog or message box with no answer (DID_ERROR, MBID_ERROR),
// whatever buttons it has: a box with Yes and No alone ignores WM_CLOSE, so a
// test that met a box it did not expect would wait for ever.
BOOL PmAbandonModal(HWND hwndModal);

// The number of WinAlarm calls of each type so far (WA_WARNING, WA_NOTE, WA_ERROR).
ULONG PmQueryAlarmCount(ULONG rgfType);

// The id of the pull-down whose WM_INITMENU is sent when it opens, for a
// script that opens a menu as the user would (the pull-down is shown and
// closed again).
BOOL PmOpenMenu(HWND hwndFrame, USHORT idPulldown);

// The process id of a session's main process, or 0 for an unknown session id;
// for a test that waits for a session started by the program under test.
PID PmQuerySessionProcess(ULONG idSession);
