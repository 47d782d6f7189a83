// The Run step of the RexxTry console: one REXX statement runs through the
// system's rexxtry.cmd in an invisible session whose standard output is a
// pipe, and what it wrote replaces the dialog's output area.
//
// While the statement runs, the dialog's message loop goes on (the wait
// pointer shows): the main window stays disabled behind the dialog, Run does
// nothing, and Esc, Close or the window's close box stop the statement. A
// request to end the program stops it too and is passed on.
#pragma once

#include "pm/win.h"

// The statement with its terminating zero: what the field holds, and no more.
constexpr ULONG kRexxTryStatementSize = 136;

// Runs the statement of the dialog's entry field; hwnd is the dialog.
void RunRexxTry(HWND hwnd);

// Whether a statement is running, and the request to stop it.
bool RexxTryRunning();
void StopRexxTry();

// The longest output shown; more is cut, with a note that says so.
constexpr ULONG kRexxTryOutputLimit = 256 * 1024;
