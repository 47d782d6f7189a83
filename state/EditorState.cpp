#include "state/EditorState.h"

HAB hab = 0;
HWND hwndFrame = 0;
HWND hwndClient = 0;
HWND hwndEdit = 0;
HWND hwndHelp = 0;
ULONG helpAvailable = 0;

char fileName[256] = "";

STARTDATA startData = {};
ULONG viewSessionId = 0;
ULONG runSessionId = 0;
char loadErrorBuffer[100] = "";

char searchText[40] = "";
ULONG searchOptions[5] = {1, 0, 0, 1, 1};
ULONG searchAgainEnabled = 0;
MLE_SEARCHDATA searchData = {};
ULONG searchStyle = 0;
char searchMessage[256] = "";

ULONG exitShell = 1;
ULONG startAsPM = 0;
char runArguments[80] = "";

LONG foreColor = CLR_BLACK;
LONG backColor = CLR_WHITE;
const LONG defaultForeColor = CLR_BLACK;
const LONG defaultBackColor = CLR_WHITE;
const LONG colorPalette[16] = {
    CLR_BLACK, CLR_WHITE, CLR_DARKGRAY, CLR_PALEGRAY, CLR_DARKBLUE, CLR_BLUE,  CLR_DARKGREEN, CLR_GREEN,
    CLR_DARKCYAN, CLR_CYAN, CLR_DARKRED, CLR_RED, CLR_DARKPINK, CLR_PINK, CLR_BROWN, CLR_YELLOW,
};
FONTDLG fontData = {};

SHORT saveSettingsMode = 0;
ULONG saveFontInfo = 0;
ULONG saveWindowSize = 0;
ULONG beepEnabled = 0;
LONG windowRect[4] = {0, 0, 0, 0};
char iniDirectory[260] = "";
char iniPath[256] = "";

char messageBuffer[256] = "";
char textBuffer[256] = "";
