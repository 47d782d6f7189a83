// Session manager: starting other programs, probing, stopping and waiting for
// them.
//
// A session is a child process group. Its main process (the process id that
// DosStartSession returns) leads the group. Everything it starts belongs to
// the session, also what leaves the group (a terminal window puts the program
// it runs into a group of its own) and what outlives its parent: probing,
// stopping and waiting for the process tree take it all in. A visible session of a text program
// runs in a terminal window (x-terminal-emulator, else xterm); an invisible one
// runs without a window on the standard handles of the caller, so a caller can
// capture its output by duplicating a pipe onto handle 1 before the start.
//
// A session without a terminal window (a program that opens its own windows,
// or any SSF_TYPE_PM session) finds how PgmControl asks its window to show in
// the environment variable PM_SESSION_WINDOW: "normal", "maximized",
// "minimized" or "hidden". A program that honours it should remove it from its
// environment, so that programs it starts in turn do not take it for theirs.
//
// Program names are looked up in the system folder beside the executable first
// (<bin>/system, or <bin>/../lib/quillet/system when installed), then along
// PATH; "cmd.exe" is thus the command processor of the system folder.
#pragma once

#include "pm/dos.h"
#include "pm/win.h"

constexpr const char* kSessionWindowVariable = "PM_SESSION_WINDOW";

struct STARTDATA {
    USHORT Length;        // 60 for the full record
    USHORT Related;       // SSF_RELATED_*
    USHORT FgBg;          // SSF_FGBG_*
    USHORT TraceOpt;      // SSF_TRACEOPT_*
    PSZ PgmTitle;         // window title, or nullptr
    PSZ PgmName;          // program; nullptr or "" for the command processor
    PBYTE PgmInputs;      // argument string, or nullptr
    PBYTE TermQ;          // not supported: must be nullptr
    PBYTE Environment;    // "NAME=value\0...\0\0", or nullptr to inherit
    USHORT InheritOpt;    // SSF_INHERTOPT_*
    USHORT SessionType;   // SSF_TYPE_*
    PSZ IconFile;         // ignored
    ULONG PgmHandle;      // ignored
    USHORT PgmControl;    // SSF_CONTROL_* flags
    USHORT InitXPos;
    USHORT InitYPos;
    USHORT InitXSize;
    USHORT InitYSize;
    USHORT Reserved;
    PSZ ObjectBuffer;     // receives the name that could not be started
    ULONG ObjectBuffLen;  // size of ObjectBuffer in bytes, with the NUL
};

struct STATUSDATA {
    USHORT Length;
    USHORT SelectInd;
    USHORT BondInd;
};

struct RESULTCODES {
    ULONG codeTerminate;  // TC_*
    ULONG codeResult;     // exit code, or the signal number for TC_TRAP/TC_KILLPROCESS
};

constexpr USHORT SSF_RELATED_INDEPENDENT = 0;
constexpr USHORT SSF_RELATED_CHILD = 1;
constexpr USHORT SSF_FGBG_FORE = 0;
constexpr USHORT SSF_FGBG_BACK = 1;
constexpr USHORT SSF_TRACEOPT_NONE = 0;
constexpr USHORT SSF_INHERTOPT_SHELL = 0;
constexpr USHORT SSF_INHERTOPT_PARENT = 1;
constexpr USHORT SSF_TYPE_DEFAULT = 0;
constexpr USHORT SSF_TYPE_FULLSCREEN = 1;
constexpr USHORT SSF_TYPE_WINDOWABLEVIO = 2;
constexpr USHORT SSF_TYPE_PM = 3;
constexpr USHORT SSF_CONTROL_VISIBLE = 0;
constexpr USHORT SSF_CONTROL_INVISIBLE = 1;
constexpr USHORT SSF_CONTROL_MAXIMIZE = 2;
constexpr USHORT SSF_CONTROL_MINIMIZE = 4;
constexpr USHORT SSF_CONTROL_NOAUTOCLOSE = 8;
constexpr USHORT SSF_CONTROL_SETPOS = 0x8000;

constexpr USHORT SET_SESSION_UNCHANGED = 0;
constexpr ULONG STOP_SESSION_SPECIFIED = 0;
constexpr ULONG STOP_SESSION_ALL = 1;

constexpr ULONG DCWA_PROCESS = 0;
constexpr ULONG DCWA_PROCESSTREE = 1;
constexpr ULONG DCWW_WAIT = 0;
constexpr ULONG DCWW_NOWAIT = 1;

constexpr ULONG TC_EXIT = 0;         // the process ended by itself
constexpr ULONG TC_HARDERROR = 1;
constexpr ULONG TC_TRAP = 2;         // ended by a fault signal (SIGSEGV, SIGABRT, ...)
constexpr ULONG TC_KILLPROCESS = 3;  // ended by any other signal

constexpr APIRET ERROR_WAIT_NO_CHILDREN = 128;
constexpr APIRET ERROR_CHILD_NOT_COMPLETE = 129;
constexpr APIRET ERROR_INVALID_PROCID = 303;
constexpr APIRET ERROR_SMG_SESSION_NOT_FOUND = 369;
constexpr APIRET ERROR_SMG_INVALID_SESSION_ID = 371;

// Starts a session. Returns 0 with *pidSession (non-zero, unique in this
// process) and *ppid (the real process id of the session's main process: the
// terminal for a visible text session, else the program itself). On failure
// nothing is left running, ObjectBuffer receives the name that could not be
// started, and the result is:
//   ERROR_FILE_NOT_FOUND       the program (or the terminal program) was not found
//   ERROR_PATH_NOT_FOUND       a folder of the program's path does not exist
//   ERROR_ACCESS_DENIED        the program is not executable
//   ERROR_BAD_FORMAT           the file is not a program the system can run
//   ERROR_NOT_ENOUGH_MEMORY    no process could be created
//   ERROR_TOO_MANY_OPEN_FILES  out of file handles
//   ERROR_INVALID_PARAMETER    psd is nullptr, or TermQ is set
//   ERROR_OPEN_FAILED          any other reason the program did not start
// A visible session (neither SSF_CONTROL_INVISIBLE nor SSF_TYPE_PM) of a text
// program (our command processor, or SSF_TYPE_WINDOWABLEVIO/FULLSCREEN) opens
// a terminal window titled PgmTitle; other programs open their own windows.
// The command processor gets PgmInputs as "/C" or "/K" and the rest of the
// string as one argument; other programs get it split into words, blanks
// separating them and double quotes grouping them.
APIRET DosStartSession(STARTDATA* psd, ULONG* pidSession, PID* ppid);

// With SelectInd and BondInd both SET_SESSION_UNCHANGED this changes nothing
// and tells whether the session still exists: 0 while a process of its group
// is alive, ERROR_SMG_SESSION_NOT_FOUND once the group has ended (and for ever
// after), ERROR_SMG_INVALID_SESSION_ID for an id that was never returned.
APIRET DosSetSession(ULONG idSession, STATUSDATA* psd);

// STOP_SESSION_SPECIFIED ends the session's whole process group: SIGTERM, then
// SIGKILL for what is left after a short grace. It waits at most about half a
// second. STOP_SESSION_ALL ends every session started by this process.
// Returns ERROR_SMG_SESSION_NOT_FOUND for a session that has already ended.
APIRET DosStopSession(ULONG scope, ULONG idSession);

// Waits for the main process of a session (DCWA_PROCESS) or for it and every
// process of its group (DCWA_PROCESSTREE). With DCWW_NOWAIT it returns
// ERROR_CHILD_NOT_COMPLETE at once if that has not happened yet. pid must be a
// process id returned by DosStartSession (ERROR_INVALID_PROCID otherwise).
// While waiting, pipes made by DosCreatePipe whose write end is one of this
// process's standard handles are read into a reserve, so a session that writes
// more than the pipe holds does not stop the wait; DosRead returns the reserve
// first.
APIRET DosWaitChild(ULONG action, ULONG option, RESULTCODES* pres, PID* ppidEnded, PID pid);

// An extension of this platform, for a caller whose message loop must keep
// running while a session works (where OS/2 programs would use a termination
// queue or a thread): waits as DosWaitChild(action, DCWW_WAIT, ..., pid) does,
// but returns at once and posts msg to hwnd (mp1: pid) once the wait is over.
// The waiting is done by the message loop of this thread, without a thread or
// a timer, and like DosWaitChild it reads ahead the pipes that sessions write
// into. Returns ERROR_INVALID_PROCID for a process id that DosStartSession did
// not return, ERROR_INVALID_PARAMETER for an unknown action.
APIRET DosWaitChildAsync(ULONG action, PID pid, HWND hwnd, ULONG msg);
