// The errors of a run, handed back by the command processor. Before each run
// the editor makes a channel that only this user can reach (a named pipe in
// a private folder) and names it in the run's environment; the procedure's
// end comes back through it, with the REXX error that ended it, if any.
// Once it is there, an error is shown in the dialog of Compile, titled
// "Run", whose Ok leads to the line; a run that ended normally shows
// nothing. Only the last run is listened to.
#pragma once

#include "pm/win.h"

// Posted to the main client window when the channel has something to read.
constexpr ULONG WM_RUNREPORT = WM_USER + 180;

// Makes the channel for a run of fileName and puts its name into the start
// record's environment; the previous run's channel goes. Without a channel
// the run starts all the same, and reports nothing.
void OpenRunReport(HWND client);
// After the start: the environment leaves the start record again, and a run
// that did not start drops its channel.
void RunReportStarted(bool started);
// WM_RUNREPORT: reads the report, and shows an error at once, or as soon as
// no other dialog is open (ShowPendingRunReport).
void TakeRunReport(HWND client, HFILE handle);
void ShowPendingRunReport(HWND client);
// At exit: the channel and its folder go.
void CloseRunReport();
