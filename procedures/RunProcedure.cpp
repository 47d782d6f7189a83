#include "procedures/RunProcedure.h"

#include "editing/FileCommands.h"
#include "framework/MessageBoxes.h"
#include "procedures/RunReport.h"
#include "procedures/TRunOptionsDlg.h"
#include "resources/ids.h"
#include "state/EditorState.h"

#include <cstring>

namespace {

bool Append(char* text, ULONG size, ULONG& length, PCSZ piece)
{
    const ULONG pieceLength = static_cast<ULONG>(std::strlen(piece));
    if (length + pieceLength + 1 > size) return false;
    std::memcpy(text + length, piece, pieceLength + 1);
    length += pieceLength;
    return true;
}

bool AppendQuoted(char* text, ULONG size, ULONG& length, PCSZ path)
{
    if (!Append(text, size, length, "\"")) return false;
    for (PCSZ c = path; *c != '\0'; ++c) {
        const char piece[3] = {*c, *c == '"' ? '"' : '\0', '\0'};
        if (!Append(text, size, length, piece)) return false;
    }
    return Append(text, size, length, "\"");
}

bool SessionStillRuns(ULONG sessionId)
{
    STATUSDATA status {6, SET_SESSION_UNCHANGED, SET_SESSION_UNCHANGED};
    return DosSetSession(sessionId, &status) == NO_ERROR;
}

// The session inherits the current directory; a run starts in the
// procedure's folder, so a procedure finds its neighbours and "Continue
// shell" leaves the user beside it. The program's own directory is given
// back at once; where it cannot be known, nothing is moved.
APIRET StartInProcedureFolder(ULONG* sessionId, PID* processId)
{
    char previous[4096];
    ULONG previousSize = sizeof previous;
    const bool known = DosQueryCurrentDir(0, reinterpret_cast<PBYTE>(previous), &previousSize) == NO_ERROR;
    bool moved = false;
    if (known && fileName[0] != '\0') {
        char folder[256];
        std::strcpy(folder, fileName);
        char* slash = std::strrchr(folder, '/');
        if (slash != nullptr) {
            slash[slash == folder ? 1 : 0] = '\0';
            moved = DosSetCurrentDir(folder) == NO_ERROR;
        }
    }
    const APIRET result = DosStartSession(&startData, sessionId, processId);
    if (moved) DosSetCurrentDir(previous);
    return result;
}

} // namespace

bool BuildRunParameters(char* parameterText, ULONG size)
{
    ULONG length = 0;
    parameterText[0] = '\0';
    bool fits = Append(parameterText, size, length, exitShell || startAsPM ? "/C " : "/K ");
    if (fileName[0] != '\0') {
        fits = fits && AppendQuoted(parameterText, size, length, fileName);
        if (runArguments[0] != '\0')
            fits = fits && Append(parameterText, size, length, " ") && Append(parameterText, size, length, runArguments);
    }
    if (!fits) parameterText[0] = '\0';
    return fits;
}

void PrepareRunStart(PCSZ parameterText)
{
    startData.Related = SSF_RELATED_CHILD;
    startData.FgBg = SSF_FGBG_FORE;
    startData.TraceOpt = SSF_TRACEOPT_NONE;
    startData.PgmTitle = fileName;
    startData.PgmName = const_cast<PSZ>("cmd.exe");
    startData.PgmInputs = reinterpret_cast<PBYTE>(const_cast<PSZ>(parameterText));
    startData.InheritOpt = SSF_INHERTOPT_PARENT;
    startData.SessionType = startAsPM ? SSF_TYPE_PM : SSF_TYPE_DEFAULT;
    startData.PgmControl = SSF_CONTROL_MAXIMIZE;
}

void RunProcedure(HWND owner)
{
    if (runSessionId != 0 && SessionStillRuns(runSessionId)) {
        WinLoadMessage(hab, 0, MSG_ASK_STOP_RUNNING, sizeof messageBuffer, messageBuffer);
        // Only OK stops the old run: a box that was never answered (the
        // program is being ended) starts nothing.
        if (ShowMessageBox(owner, messageBuffer, "", MB_OKCANCEL | MB_ERROR | MB_MOVEABLE, 0) != MBID_OK) return;
        DosStopSession(STOP_SESSION_SPECIFIED, runSessionId);
    }
    char parameterText[kRunParameterSize];
    BuildRunParameters(parameterText, sizeof parameterText);
    PrepareRunStart(parameterText);
    OpenRunReport(hwndClient);
    PID processId = 0;
    const APIRET result = StartInProcedureFolder(&runSessionId, &processId);
    // The record must not keep pointing at this function's buffer.
    startData.PgmInputs = nullptr;
    RunReportStarted(result == NO_ERROR);
    if (result != NO_ERROR) ShowTableMessage(hwndClient, MSG_RUN_START_FAILED);
}

void RunProcedureCommand(HWND client)
{
    if (AskSaveChanges(client) == MBID_CANCEL) return;
    bool run;
    {
        TRunOptionsDlg dialog(HWND_DESKTOP, client, 0, DLG_RUN_OPTIONS, "");
        // A dialog that could not be shown leaves the stored options, and
        // the procedure runs with them.
        run = dialog.RunModal() == 0 || dialog.RunChosen();
    }
    if (!run) {
        runArguments[0] = '\0';
        return;
    }
    RunProcedure(client);
}
