// Running the procedure being edited: the Run Procedure command asks to save a
// changed text, shows the run options and starts the command processor on
// the file in a session of its own. Only the last run is tracked; a new run
// offers to stop it while it still runs, and the main window stops it at exit.
#pragma once

#include "pm/win.h"

// Command 750: the save question, the run options, the start.
void RunProcedureCommand(HWND client);

// Starts the procedure with the options of the shared state; owner owns the
// question whether to stop a run still going.
void RunProcedure(HWND owner);

// The command processor's parameters for the current options: "/C " or "/K ",
// then the procedure's path in double quotes (a quote in it doubled) and the
// argument string after one blank. Without a file name there is no procedure
// and the arguments are left out, so that nothing the user typed as arguments
// runs as a command. False, with the text empty, when it would not fit.
bool BuildRunParameters(char* parameterText, ULONG size);

// Fills the start record for a run with the given parameters.
void PrepareRunStart(PCSZ parameterText);

// Room for "/K ", a 255-character path with every character a doubled quote
// between two quotes, a blank and 79 characters of arguments.
constexpr ULONG kRunParameterSize = 3 + 2 + 2 * 255 + 1 + 79 + 1;
