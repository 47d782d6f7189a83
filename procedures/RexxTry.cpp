#include "procedures/RexxTry.h"

#include "framework/MessageBoxes.h"
#include "resources/ids.h"
#include "state/EditorState.h"

#include "pm/dosfile.h"

#include <cstring>

namespace {

// Posted to the dialog by the session manager once the statement's process
// tree has ended.
constexpr ULONG WM_REXXTRY_ENDED = WM_USER + 170;

constexpr ULONG kCommandSize = kRexxTryStatementSize;
constexpr ULONG kParameterSize = 155;
constexpr ULONG kNoteRoom = 256;

struct Run {
    bool running = false;
    bool ended = false;
    bool stopped = false;
    ULONG sessionId = 0;
    PID processId = 0;
};
Run current;

// Memory obtained for one run, given back when the object ends.
class WorkBuffer {
public:
    explicit WorkBuffer(ULONG size)
    {
        if (DosAllocMem(&memory, size, PAG_COMMIT | PAG_READ | PAG_WRITE | PAG_EXECUTE | OBJ_TILE) != NO_ERROR)
            memory = nullptr;
    }
    ~WorkBuffer()
    {
        if (memory != nullptr) DosFreeMem(memory);
    }
    WorkBuffer(const WorkBuffer&) = delete;
    WorkBuffer& operator=(const WorkBuffer&) = delete;

    char* Text() const { return static_cast<char*>(memory); }
    void Release()
    {
        if (memory != nullptr) DosFreeMem(memory);
        memory = nullptr;
    }

private:
    PVOID memory = nullptr;
};

// The standard handles while the statement runs: output into the pipe, input
// from an empty file, so that a statement that reads gets the end at once.
struct Redirection {
    HFILE savedOutput = HFILE_NEW;
    HFILE savedInput = HFILE_NEW;
    HFILE pipeRead = HFILE_NEW;
    HFILE pipeWrite = HFILE_NEW;
    HFILE emptyInput = HFILE_NEW;
    bool outputMoved = false;
    bool inputMoved = false;
};

bool Redirect(Redirection& handles)
{
    if (DosDupHandle(1, &handles.savedOutput) != NO_ERROR) return false;
    if (DosCreatePipe(&handles.pipeRead, &handles.pipeWrite, 4096) != NO_ERROR) return false;
    HFILE output = 1;
    if (DosDupHandle(handles.pipeWrite, &output) != NO_ERROR) return false;
    handles.outputMoved = true;
    if (DosDupHandle(0, &handles.savedInput) != NO_ERROR) return false;
    ULONG action = 0;
    if (DosOpen("/dev/null", &handles.emptyInput, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW,
                OPEN_ACCESS_READONLY | OPEN_SHARE_DENYNONE, nullptr) != NO_ERROR)
        return false;
    HFILE input = 0;
    if (DosDupHandle(handles.emptyInput, &input) != NO_ERROR) return false;
    handles.inputMoved = true;
    return true;
}

void CloseIfOpen(HFILE& handle, bool& ok)
{
    if (handle == HFILE_NEW) return;
    ok = DosClose(handle) == NO_ERROR && ok;
    handle = HFILE_NEW;
}

// Puts the program's own handles back and closes everything the run opened;
// false if any of it failed.
bool Restore(Redirection& handles)
{
    bool ok = true;
    if (handles.outputMoved) {
        HFILE output = 1;
        ok = DosDupHandle(handles.savedOutput, &output) == NO_ERROR && ok;
        handles.outputMoved = false;
    }
    if (handles.inputMoved) {
        HFILE input = 0;
        ok = DosDupHandle(handles.savedInput, &input) == NO_ERROR && ok;
        handles.inputMoved = false;
    }
    CloseIfOpen(handles.pipeRead, ok);
    CloseIfOpen(handles.pipeWrite, ok);
    CloseIfOpen(handles.emptyInput, ok);
    CloseIfOpen(handles.savedOutput, ok);
    CloseIfOpen(handles.savedInput, ok);
    return ok;
}

void PrepareRexxTryStart(char* parameterText)
{
    startData.Related = SSF_RELATED_CHILD;
    startData.FgBg = SSF_FGBG_BACK;
    startData.TraceOpt = SSF_TRACEOPT_NONE;
    startData.PgmTitle = nullptr;
    startData.PgmName = const_cast<PSZ>("cmd.exe");
    startData.PgmInputs = reinterpret_cast<PBYTE>(parameterText);
    startData.InheritOpt = SSF_INHERTOPT_PARENT;
    startData.SessionType = SSF_TYPE_DEFAULT;
    startData.PgmControl = SSF_CONTROL_INVISIBLE | SSF_CONTROL_MAXIMIZE;
}

// Runs the message loop until the statement's processes have all ended. A
// request to end the program (WM_QUIT) stops the statement and is posted
// again for the loops outside.
void WaitForEnd(HWND hwnd)
{
    if (DosWaitChildAsync(DCWA_PROCESSTREE, current.processId, hwnd, WM_REXXTRY_ENDED) != NO_ERROR) {
        DosWaitChild(DCWA_PROCESSTREE, DCWW_WAIT, nullptr, nullptr, current.processId);
        return;
    }
    QMSG message {};
    while (!current.ended) {
        if (!WinGetMsg(hab, &message, 0, 0, 0)) {
            StopRexxTry();
            DosWaitChild(DCWA_PROCESSTREE, DCWW_WAIT, nullptr, nullptr, current.processId);
            WinPostMsg(0, WM_QUIT, message.mp1, message.mp2);
            return;
        }
        if (message.hwnd == hwnd && message.msg == WM_REXXTRY_ENDED) {
            if (LONGFROMMP(message.mp1) == current.processId) current.ended = true;
            continue;
        }
        WinDispatchMsg(hab, &message);
    }
}

// Reads what the statement wrote, at most limit bytes, and tells whether
// there was more. The program still holds the pipe's write end, so a read
// never waits: the processes have ended and what they wrote is there.
ULONG ReadOutput(HFILE pipe, char* text, ULONG limit, bool& cut, bool& failed)
{
    ULONG length = 0;
    while (length < limit) {
        ULONG got = 0;
        if (DosRead(pipe, text + length, limit - length, &got) != NO_ERROR) {
            failed = true;
            break;
        }
        if (got == 0) break;
        length += got;
    }
    if (length == limit && !failed) {
        char more[1];
        ULONG got = 0;
        cut = DosRead(pipe, more, sizeof more, &got) == NO_ERROR && got > 0;
    }
    // Bytes of 0 would end the text early; they show as blanks.
    for (ULONG i = 0; i < length; ++i)
        if (text[i] == '\0') text[i] = ' ';
    text[length] = '\0';
    return length;
}

void AppendNote(char* text, ULONG length, USHORT stringId)
{
    if (length > 0 && text[length - 1] != '\n') std::strcat(text, "\n");
    const ULONG used = static_cast<ULONG>(std::strlen(text));
    WinLoadString(hab, 0, stringId, static_cast<LONG>(kRexxTryOutputLimit + kNoteRoom - used), text + used);
}

void ShowArrow()
{
    WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));
}

// Starts the statement; false when it could not be started (the handles are
// then given back).
bool StartStatement(char* parameterText, Redirection& handles)
{
    if (!Redirect(handles)) return false;
    PrepareRexxTryStart(parameterText);
    const APIRET result = DosStartSession(&startData, &current.sessionId, &current.processId);
    startData.PgmInputs = nullptr;
    return result == NO_ERROR;
}

void ShowOutput(HWND hwnd, Redirection& handles)
{
    WorkBuffer outputText(kRexxTryOutputLimit + kNoteRoom);
    if (outputText.Text() == nullptr) {
        const bool restored = Restore(handles);
        ShowTableMessage(hwnd, restored ? MSG_CANNOT_ALLOCATE : MSG_REXXTRY_START_FAILED);
        return;
    }
    bool cut = false;
    bool failed = false;
    const ULONG length = ReadOutput(handles.pipeRead, outputText.Text(), kRexxTryOutputLimit, cut, failed);
    const bool restored = Restore(handles);
    if (cut) AppendNote(outputText.Text(), length, STR_REXXTRY_OUTPUT_CUT);
    if (current.stopped) AppendNote(outputText.Text(), static_cast<ULONG>(std::strlen(outputText.Text())), STR_REXXTRY_STOPPED);
    WinSetDlgItemText(hwnd, REXXTRY_OUTPUT, outputText.Text());
    if (failed || !restored) ShowTableMessage(hwnd, MSG_REXXTRY_START_FAILED);
}

} // namespace

bool RexxTryRunning()
{
    return current.running;
}

void StopRexxTry()
{
    if (!current.running || current.stopped) return;
    current.stopped = true;
    DosStopSession(STOP_SESSION_SPECIFIED, current.sessionId);
}

void RunRexxTry(HWND hwnd)
{
    if (current.running) return;
    WorkBuffer commandText(kCommandSize);
    WorkBuffer parameterText(kParameterSize);
    if (commandText.Text() == nullptr || parameterText.Text() == nullptr) {
        ShowTableMessage(hwnd, MSG_CANNOT_ALLOCATE);
        return;
    }
    if (WinQueryDlgItemText(hwnd, REXXTRY_STATEMENT, kCommandSize, commandText.Text()) == 0) return;
    // Without its "/C rexxtry.cmd " the statement would be taken for a
    // command of the shell.
    if (WinLoadString(hab, 0, STR_REXXTRY_PARAMETERS, 100, parameterText.Text()) == 0) {
        ShowTableMessage(hwnd, MSG_CANNOT_LOAD_STRING);
        return;
    }
    std::strncat(parameterText.Text(), commandText.Text(), kParameterSize - 1 - std::strlen(parameterText.Text()));
    WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE));

    current = Run {};
    Redirection handles;
    const bool started = StartStatement(parameterText.Text(), handles);
    parameterText.Release();
    commandText.Release();
    if (!started) {
        Restore(handles);
        ShowTableMessage(hwnd, MSG_REXXTRY_START_FAILED);
        ShowArrow();
        return;
    }
    current.running = true;
    WaitForEnd(hwnd);
    ShowOutput(hwnd, handles);
    current.running = false;
    ShowArrow();
}
