// The process-wide variables through which the parts of the editor share the
// main window's handles, the document's name, the started sessions, the
// options the dialogs edit and the settings keep, and two scratch buffers.
//
// What outlives what: every variable here lives from program start to exit
// and is never freed. Handles become valid as the windows are created (the
// frame handle only after WM_CREATE of the client has run) and keep their
// values after the windows are gone. Session ids keep the last session
// started, also after it ended. messageBuffer and textBuffer hold nothing
// from one operation to the next.
#pragma once

#include "pm/gpi.h"
#include "pm/mle.h"
#include "pm/session.h"
#include "pm/stddlg.h"
#include "pm/win.h"

// Handles and help.
extern HAB hab;
extern HWND hwndFrame;
extern HWND hwndClient;
extern HWND hwndEdit;
extern HWND hwndHelp;
extern ULONG helpAvailable;

// Document: the absolute path of the procedure; empty means untitled.
extern char fileName[256];

// Sessions.
extern STARTDATA startData;
extern ULONG viewSessionId;
extern ULONG runSessionId;
extern char loadErrorBuffer[100];

// Search. The five options are five consecutive 32-bit values, stored by the
// settings in this order.
extern char searchText[40];
extern ULONG searchOptions[5];
inline ULONG& caseSensitive = searchOptions[0];
inline ULONG& promptOnReplace = searchOptions[1];
inline ULONG& changeAll = searchOptions[2];
inline ULONG& searchForward = searchOptions[3];
inline ULONG& searchFromCursor = searchOptions[4];
extern ULONG searchAgainEnabled;
extern MLE_SEARCHDATA searchData;
extern ULONG searchStyle;
extern char searchMessage[256];

// Run options.
extern ULONG exitShell;
extern ULONG startAsPM;
extern char runArguments[80];

// Appearance.
extern LONG foreColor;
extern LONG backColor;
extern const LONG defaultForeColor;
extern const LONG defaultBackColor;
extern const LONG colorPalette[16];
extern FONTDLG fontData;
// How the edit control shows the text: REXX highlighting and line numbers,
// each 0 (off) or 1 (on).
extern ULONG syntaxHighlighting;
extern ULONG lineNumbers;

// Preferences and the settings file.
extern SHORT saveSettingsMode;
extern ULONG saveFontInfo;
extern ULONG saveWindowSize;
extern ULONG beepEnabled;
extern LONG windowRect[4];  // left, bottom, width, height
extern char iniDirectory[260];
extern char iniPath[256];

// Shared scratch buffers.
extern char messageBuffer[256];
extern char textBuffer[256];

// Gives every variable above its initial value: before main(), and when a
// test starts the program afresh in the same process.
void ResetEditorState();
