#include "state/EditorState.h"

#include <cstring>

// The variables start zeroed; ResetEditorState gives them their initial
// values, once before main() and again whenever a test starts the program
// afresh, so that the values are written down in one place.
HAB hab;
HWND hwndFrame;
HWND hwndClient;
HWND hwndEdit;
HWND hwndHelp;
ULONG helpAvailable;

char fileName[256];

STARTDATA startData;
ULONG viewSessionId;
ULONG runSessionId;
char loadErrorBuffer[100];

char searchText[40];
ULONG searchOptions[5];
ULONG searchAgainEnabled;
MLE_SEARCHDATA searchData;
ULONG searchStyle;
char searchMessage[256];

ULONG exitShell;
ULONG startAsPM;
char runArguments[80];

LONG foreColor;
LONG backColor;
const LONG defaultForeColor = CLR_BLACK;
const LONG defaultBackColor = CLR_WHITE;
const LONG colorPalette[16] = {
    CLR_BLACK, CLR_WHITE, CLR_DARKGRAY, CLR_PALEGRAY, CLR_DARKBLUE, CLR_BLUE,  CLR_DARKGREEN, CLR_GREEN,
    CLR_DARKCYAN, CLR_CYAN, CLR_DARKRED, CLR_RED, CLR_DARKPINK, CLR_PINK, CLR_BROWN, CLR_YELLOW,
};
FONTDLG fontData;
ULONG syntaxHighlighting;
ULONG lineNumbers;

SHORT saveSettingsMode;
ULONG saveFontInfo;
ULONG saveWindowSize;
ULONG beepEnabled;
LONG windowRect[4];
char iniDirectory[260];
char iniPath[256];

char messageBuffer[256];
char textBuffer[256];

void ResetEditorState()
{
    hab = 0;
    hwndFrame = hwndClient = hwndEdit = hwndHelp = 0;
    helpAvailable = 0;

    fileName[0] = '\0';

    startData = STARTDATA{};
    viewSessionId = runSessionId = 0;
    loadErrorBuffer[0] = '\0';

    searchText[0] = '\0';
    caseSensitive = 1;
    promptOnReplace = 0;
    changeAll = 0;
    searchForward = 1;
    searchFromCursor = 1;
    searchAgainEnabled = 0;
    searchData = MLE_SEARCHDATA{};
    searchStyle = 0;
    searchMessage[0] = '\0';

    exitShell = 1;
    startAsPM = 0;
    runArguments[0] = '\0';

    foreColor = defaultForeColor;
    backColor = defaultBackColor;
    fontData = FONTDLG{};
    syntaxHighlighting = 0;
    lineNumbers = 0;

    saveSettingsMode = 0;
    saveFontInfo = 0;
    saveWindowSize = 0;
    beepEnabled = 0;
    std::memset(windowRect, 0, sizeof windowRect);
    iniDirectory[0] = '\0';
    iniPath[0] = '\0';

    messageBuffer[0] = '\0';
    textBuffer[0] = '\0';
}

namespace {

// Nothing reads these variables while the program's statics are built, so
// giving them their values here is in time.
const struct InitialValues {
    InitialValues() { ResetEditorState(); }
} initialValues;

}  // namespace
