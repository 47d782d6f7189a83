// The window manager: anchor block, message queue and loop, window classes,
// windows, frames, menus, accelerators, dialogs, message boxes, resources.
#pragma once

#include "pm/types.h"

// ---------------------------------------------------------------- messages
constexpr ULONG WM_NULL = 0x0000;
constexpr ULONG WM_CREATE = 0x0001;
constexpr ULONG WM_DESTROY = 0x0002;
constexpr ULONG WM_ENABLE = 0x0004;
constexpr ULONG WM_SHOW = 0x0005;
constexpr ULONG WM_MOVE = 0x0006;
constexpr ULONG WM_SIZE = 0x0007;
constexpr ULONG WM_SETWINDOWPARAMS = 0x000a;
constexpr ULONG WM_QUERYWINDOWPARAMS = 0x000b;
constexpr ULONG WM_ACTIVATE = 0x000d;
constexpr ULONG WM_SETFOCUS = 0x000f;
constexpr ULONG WM_COMMAND = 0x0020;
constexpr ULONG WM_SYSCOMMAND = 0x0021;
constexpr ULONG WM_HELP = 0x0022;
constexpr ULONG WM_PAINT = 0x0023;
constexpr ULONG WM_TIMER = 0x0024;
constexpr ULONG WM_CLOSE = 0x0029;
constexpr ULONG WM_QUIT = 0x002a;
constexpr ULONG WM_CONTROL = 0x0030;
constexpr ULONG WM_VSCROLL = 0x0031;
constexpr ULONG WM_HSCROLL = 0x0032;
constexpr ULONG WM_INITMENU = 0x0033;
constexpr ULONG WM_MENUSELECT = 0x0034;
constexpr ULONG WM_MENUEND = 0x0035;
constexpr ULONG WM_DRAWITEM = 0x0036;
constexpr ULONG WM_MEASUREITEM = 0x0037;
constexpr ULONG WM_QUERYDLGCODE = 0x003a;
constexpr ULONG WM_INITDLG = 0x003b;
constexpr ULONG WM_MATCHMNEMONIC = 0x003d;
// Sent to the client of every frame when the program is about to be ended
// from outside (the desktop session ends, SIGTERM, SIGHUP): the last chance
// to keep what the user has not saved. WM_QUIT follows.
constexpr ULONG WM_SAVEAPPLICATION = 0x003e;
constexpr ULONG WM_MOUSEMOVE = 0x0070;
constexpr ULONG WM_BUTTON1DOWN = 0x0071;
constexpr ULONG WM_BUTTON1UP = 0x0072;
constexpr ULONG WM_BUTTON1DBLCLK = 0x0073;
constexpr ULONG WM_CHAR = 0x007a;
constexpr ULONG WM_USER = 0x1000;

// WM_COMMAND sources (SHORT1FROMMP(mp2)).
constexpr USHORT CMDSRC_OTHER = 0;
constexpr USHORT CMDSRC_PUSHBUTTON = 1;
constexpr USHORT CMDSRC_MENU = 2;
constexpr USHORT CMDSRC_ACCELERATOR = 3;
constexpr USHORT CMDSRC_FONTDLG = 4;
constexpr USHORT CMDSRC_FILEDLG = 5;

// System commands (WM_SYSCOMMAND).
constexpr USHORT SC_CLOSE = 0x8004;

// WM_CHAR flags (SHORT1FROMMP(mp1)).
constexpr USHORT KC_CHAR = 0x0001;
constexpr USHORT KC_VIRTUALKEY = 0x0002;
constexpr USHORT KC_SCANCODE = 0x0004;
constexpr USHORT KC_SHIFT = 0x0008;
constexpr USHORT KC_CTRL = 0x0010;
constexpr USHORT KC_ALT = 0x0020;
constexpr USHORT KC_KEYUP = 0x0040;

// Virtual keys.
constexpr USHORT VK_BACKSPACE = 0x05;
constexpr USHORT VK_TAB = 0x06;
constexpr USHORT VK_BACKTAB = 0x07;
constexpr USHORT VK_NEWLINE = 0x08;
constexpr USHORT VK_SHIFT = 0x09;
constexpr USHORT VK_CTRL = 0x0a;
constexpr USHORT VK_ALT = 0x0b;
constexpr USHORT VK_ESC = 0x0f;
constexpr USHORT VK_SPACE = 0x10;
constexpr USHORT VK_PAGEUP = 0x11;
constexpr USHORT VK_PAGEDOWN = 0x12;
constexpr USHORT VK_END = 0x13;
constexpr USHORT VK_HOME = 0x14;
constexpr USHORT VK_LEFT = 0x15;
constexpr USHORT VK_UP = 0x16;
constexpr USHORT VK_RIGHT = 0x17;
constexpr USHORT VK_DOWN = 0x18;
constexpr USHORT VK_INSERT = 0x1a;
constexpr USHORT VK_DELETE = 0x1b;
constexpr USHORT VK_ENTER = 0x1e;
constexpr USHORT VK_F1 = 0x20;
constexpr USHORT VK_F2 = 0x21;
constexpr USHORT VK_F3 = 0x22;
constexpr USHORT VK_F4 = 0x23;
constexpr USHORT VK_F5 = 0x24;
constexpr USHORT VK_F6 = 0x25;
constexpr USHORT VK_F7 = 0x26;
constexpr USHORT VK_F8 = 0x27;
constexpr USHORT VK_F9 = 0x28;
constexpr USHORT VK_F10 = 0x29;
constexpr USHORT VK_F11 = 0x2a;
constexpr USHORT VK_F12 = 0x2b;

// ---------------------------------------------------------------- styles
constexpr ULONG WS_VISIBLE = 0x80000000;
constexpr ULONG WS_DISABLED = 0x40000000;
constexpr ULONG WS_CLIPCHILDREN = 0x20000000;
constexpr ULONG WS_CLIPSIBLINGS = 0x10000000;
constexpr ULONG WS_PARENTCLIP = 0x08000000;
constexpr ULONG WS_SAVEBITS = 0x04000000;
constexpr ULONG WS_SYNCPAINT = 0x02000000;
constexpr ULONG WS_MINIMIZED = 0x01000000;
constexpr ULONG WS_MAXIMIZED = 0x00800000;
constexpr ULONG WS_GROUP = 0x00010000;
constexpr ULONG WS_TABSTOP = 0x00020000;
constexpr ULONG WS_MULTISELECT = 0x00040000;

constexpr ULONG CS_MOVENOTIFY = 0x00000001;
constexpr ULONG CS_SIZEREDRAW = 0x00000004;
constexpr ULONG CS_HITTEST = 0x00000008;
constexpr ULONG CS_PUBLIC = 0x00000010;
constexpr ULONG CS_FRAME = 0x00000020;
constexpr ULONG CS_CLIPCHILDREN = 0x20000000;
constexpr ULONG CS_CLIPSIBLINGS = 0x10000000;
constexpr ULONG CS_PARENTCLIP = 0x08000000;
constexpr ULONG CS_SAVEBITS = 0x04000000;
constexpr ULONG CS_SYNCPAINT = 0x02000000;

// Frame creation flags.
constexpr ULONG FCF_TITLEBAR = 0x00000001;
constexpr ULONG FCF_SYSMENU = 0x00000002;
constexpr ULONG FCF_MENU = 0x00000004;
constexpr ULONG FCF_SIZEBORDER = 0x00000008;
constexpr ULONG FCF_MINBUTTON = 0x00000010;
constexpr ULONG FCF_MAXBUTTON = 0x00000020;
constexpr ULONG FCF_MINMAX = 0x00000030;
constexpr ULONG FCF_VERTSCROLL = 0x00000040;
constexpr ULONG FCF_HORZSCROLL = 0x00000080;
constexpr ULONG FCF_DLGBORDER = 0x00000100;
constexpr ULONG FCF_BORDER = 0x00000200;
constexpr ULONG FCF_SHELLPOSITION = 0x00000400;
constexpr ULONG FCF_TASKLIST = 0x00000800;
constexpr ULONG FCF_NOBYTEALIGN = 0x00001000;
constexpr ULONG FCF_NOMOVEWITHOWNER = 0x00002000;
constexpr ULONG FCF_ICON = 0x00004000;
constexpr ULONG FCF_ACCELTABLE = 0x00008000;
constexpr ULONG FCF_SYSMODAL = 0x00010000;
constexpr ULONG FCF_STANDARD = 0x0000CC3F;

// Frame styles.
constexpr ULONG FS_ICON = 0x00000001;
constexpr ULONG FS_ACCELTABLE = 0x00000002;
constexpr ULONG FS_SHELLPOSITION = 0x00000004;
constexpr ULONG FS_TASKLIST = 0x00000008;
constexpr ULONG FS_NOBYTEALIGN = 0x00000010;
constexpr ULONG FS_NOMOVEWITHOWNER = 0x00000020;
constexpr ULONG FS_SYSMODAL = 0x00000040;
constexpr ULONG FS_DLGBORDER = 0x00000080;
constexpr ULONG FS_BORDER = 0x00000100;
constexpr ULONG FS_SCREENALIGN = 0x00000200;
constexpr ULONG FS_MOUSEALIGN = 0x00000400;
constexpr ULONG FS_SIZEBORDER = 0x00000800;

// Frame control ids.
constexpr USHORT FID_SYSMENU = 0x8002;
constexpr USHORT FID_TITLEBAR = 0x8003;
constexpr USHORT FID_MINMAX = 0x8004;
constexpr USHORT FID_MENU = 0x8005;
constexpr USHORT FID_VERTSCROLL = 0x8006;
constexpr USHORT FID_HORZSCROLL = 0x8007;
constexpr USHORT FID_CLIENT = 0x8008;

// Special window handles.
constexpr HWND HWND_DESKTOP = 1;
constexpr HWND HWND_OBJECT = 2;
constexpr HWND HWND_TOP = 3;
constexpr HWND HWND_BOTTOM = 4;

// WinQueryWindow relations.
constexpr LONG QW_NEXT = 0;
constexpr LONG QW_PREV = 1;
constexpr LONG QW_TOP = 2;
constexpr LONG QW_BOTTOM = 3;
constexpr LONG QW_OWNER = 4;
constexpr LONG QW_PARENT = 5;

// Window words. QWL_USER holds a pointer, so it is pointer-sized.
constexpr LONG QWL_USER = 0;
constexpr LONG QWS_ID = -1;
constexpr LONG QWL_STYLE = -2;

// WinSetWindowPos flags.
constexpr ULONG SWP_SIZE = 0x0001;
constexpr ULONG SWP_MOVE = 0x0002;
constexpr ULONG SWP_ZORDER = 0x0004;
constexpr ULONG SWP_SHOW = 0x0008;
constexpr ULONG SWP_HIDE = 0x0010;
constexpr ULONG SWP_NOREDRAW = 0x0020;
constexpr ULONG SWP_NOADJUST = 0x0040;
constexpr ULONG SWP_ACTIVATE = 0x0080;
constexpr ULONG SWP_DEACTIVATE = 0x0100;
constexpr ULONG SWP_MINIMIZE = 0x0400;
constexpr ULONG SWP_MAXIMIZE = 0x0800;
constexpr ULONG SWP_RESTORE = 0x1000;

// System values.
constexpr LONG SV_CXSCREEN = 20;
constexpr LONG SV_CYSCREEN = 21;
constexpr LONG SV_CXVSCROLL = 22;
constexpr LONG SV_CYHSCROLL = 23;
constexpr LONG SV_CYTITLEBAR = 30;
constexpr LONG SV_CYMENU = 31;

// Alarms.
constexpr ULONG WA_WARNING = 0;
constexpr ULONG WA_NOTE = 1;
constexpr ULONG WA_ERROR = 2;

// System pointers.
constexpr LONG SPTR_ARROW = 1;
constexpr LONG SPTR_TEXT = 2;
constexpr LONG SPTR_WAIT = 3;

// System colours.
constexpr LONG SYSCLR_WINDOW = -20;
constexpr LONG SYSCLR_WINDOWTEXT = -29;
constexpr LONG SYSCLR_DIALOGBACKGROUND = -36;

// Clipboard formats.
constexpr ULONG CF_TEXT = 1;

// ---------------------------------------------------------------- window classes
// Predefined classes are atoms: 0xFFFF in the high word.
inline const PCSZ WC_FRAME = MAKEINTATOM(0x0001);
inline const PCSZ WC_COMBOBOX = MAKEINTATOM(0x0002);
inline const PCSZ WC_BUTTON = MAKEINTATOM(0x0003);
inline const PCSZ WC_MENU = MAKEINTATOM(0x0004);
inline const PCSZ WC_STATIC = MAKEINTATOM(0x0005);
inline const PCSZ WC_ENTRYFIELD = MAKEINTATOM(0x0006);
inline const PCSZ WC_LISTBOX = MAKEINTATOM(0x0007);
inline const PCSZ WC_SCROLLBAR = MAKEINTATOM(0x0008);
inline const PCSZ WC_TITLEBAR = MAKEINTATOM(0x0009);
inline const PCSZ WC_MLE = MAKEINTATOM(0x000a);
inline const PCSZ WC_SPINBUTTON = MAKEINTATOM(0x0020);
inline const PCSZ WC_VALUESET = MAKEINTATOM(0x0027);

// ---------------------------------------------------------------- menus
constexpr ULONG MM_INSERTITEM = 0x0180;
constexpr ULONG MM_DELETEITEM = 0x0181;
constexpr ULONG MM_QUERYITEM = 0x0182;
constexpr ULONG MM_SETITEM = 0x0183;
constexpr ULONG MM_QUERYITEMCOUNT = 0x0184;
constexpr ULONG MM_STARTMENUMODE = 0x0185;
constexpr ULONG MM_ENDMENUMODE = 0x0186;
constexpr ULONG MM_REMOVEITEM = 0x0188;
constexpr ULONG MM_SELECTITEM = 0x0189;
constexpr ULONG MM_QUERYSELITEMID = 0x018a;
constexpr ULONG MM_QUERYITEMTEXT = 0x018b;
constexpr ULONG MM_QUERYITEMTEXTLENGTH = 0x018c;
constexpr ULONG MM_SETITEMHANDLE = 0x018d;
constexpr ULONG MM_SETITEMTEXT = 0x018e;
constexpr ULONG MM_ITEMPOSITIONFROMID = 0x018f;
constexpr ULONG MM_ITEMIDFROMPOSITION = 0x0190;
constexpr ULONG MM_QUERYITEMATTR = 0x0191;
constexpr ULONG MM_SETITEMATTR = 0x0192;
constexpr ULONG MM_ISITEMVALID = 0x0193;

constexpr USHORT MIS_TEXT = 0x0001;
constexpr USHORT MIS_BITMAP = 0x0002;
constexpr USHORT MIS_SEPARATOR = 0x0004;
constexpr USHORT MIS_SUBMENU = 0x0010;
constexpr USHORT MIS_HELP = 0x0080;
constexpr USHORT MIS_SYSCOMMAND = 0x0040;

constexpr USHORT MIA_NODISMISS = 0x0020;
constexpr USHORT MIA_FRAMED = 0x1000;
constexpr USHORT MIA_CHECKED = 0x2000;
constexpr USHORT MIA_DISABLED = 0x4000;
constexpr USHORT MIA_HILITED = 0x8000;

// Accelerator flags.
constexpr USHORT AF_CHAR = 0x0001;
constexpr USHORT AF_VIRTUALKEY = 0x0002;
constexpr USHORT AF_SCANCODE = 0x0004;
constexpr USHORT AF_SHIFT = 0x0008;
constexpr USHORT AF_CONTROL = 0x0010;
constexpr USHORT AF_ALT = 0x0020;
constexpr USHORT AF_LONEKEY = 0x0040;
constexpr USHORT AF_SYSCOMMAND = 0x0100;
constexpr USHORT AF_HELP = 0x0200;

// ---------------------------------------------------------------- message boxes
constexpr ULONG MB_OK = 0x0000;
constexpr ULONG MB_OKCANCEL = 0x0001;
constexpr ULONG MB_RETRYCANCEL = 0x0002;
constexpr ULONG MB_ABORTRETRYIGNORE = 0x0003;
constexpr ULONG MB_YESNO = 0x0004;
constexpr ULONG MB_YESNOCANCEL = 0x0005;
constexpr ULONG MB_CANCEL = 0x0006;
constexpr ULONG MB_ENTER = 0x0007;
constexpr ULONG MB_ENTERCANCEL = 0x0008;
constexpr ULONG MB_NOICON = 0x0000;
constexpr ULONG MB_ICONQUESTION = 0x0010;
constexpr ULONG MB_ICONEXCLAMATION = 0x0020;
constexpr ULONG MB_ICONASTERISK = 0x0030;
constexpr ULONG MB_ICONHAND = 0x0040;
constexpr ULONG MB_QUERY = MB_ICONQUESTION;
constexpr ULONG MB_WARNING = MB_ICONEXCLAMATION;
constexpr ULONG MB_INFORMATION = MB_ICONASTERISK;
constexpr ULONG MB_CRITICAL = MB_ICONHAND;
constexpr ULONG MB_ERROR = MB_ICONHAND;
constexpr ULONG MB_DEFBUTTON1 = 0x0000;
constexpr ULONG MB_DEFBUTTON2 = 0x0100;
constexpr ULONG MB_DEFBUTTON3 = 0x0200;
constexpr ULONG MB_APPLMODAL = 0x0000;
constexpr ULONG MB_SYSTEMMODAL = 0x1000;
constexpr ULONG MB_HELP = 0x2000;
constexpr ULONG MB_MOVEABLE = 0x4000;

constexpr ULONG MBID_OK = 1;
constexpr ULONG MBID_CANCEL = 2;
constexpr ULONG MBID_ABORT = 3;
constexpr ULONG MBID_RETRY = 4;
constexpr ULONG MBID_IGNORE = 5;
constexpr ULONG MBID_YES = 6;
constexpr ULONG MBID_NO = 7;
constexpr ULONG MBID_HELP = 8;
constexpr ULONG MBID_ENTER = 9;
constexpr ULONG MBID_ERROR = 0xffff;

// Window ids inside a message box, for scripts that inspect one.
constexpr USHORT MBID_TEXTCONTROL = 0x7f01;
constexpr USHORT MBID_ICONCONTROL = 0x7f02;

// ---------------------------------------------------------------- dialogs
constexpr ULONG DID_OK = 1;
constexpr ULONG DID_CANCEL = 2;
constexpr ULONG DID_ERROR = 0xffff;

// Window parameters (WM_SETWINDOWPARAMS, WM_QUERYWINDOWPARAMS).
constexpr ULONG WPM_TEXT = 0x0001;
constexpr ULONG WPM_CCHTEXT = 0x0008;
constexpr ULONG WPM_PRESPARAMS = 0x0002;
constexpr ULONG WPM_CTLDATA = 0x0004;

struct WNDPARAMS {
    ULONG fsStatus;
    ULONG cchText;
    PSZ pszText;
    ULONG cbPresParams;
    PVOID pPresParams;
    ULONG cbCtlData;
    PVOID pCtlData;
};

// Buttons.
constexpr ULONG BS_PUSHBUTTON = 0;
constexpr ULONG BS_CHECKBOX = 1;
constexpr ULONG BS_AUTOCHECKBOX = 2;
constexpr ULONG BS_RADIOBUTTON = 3;
constexpr ULONG BS_AUTORADIOBUTTON = 4;
constexpr ULONG BS_3STATE = 5;
constexpr ULONG BS_AUTO3STATE = 6;
constexpr ULONG BS_USERBUTTON = 7;
constexpr ULONG BS_PRIMARYSTYLES = 0x000f;
constexpr ULONG BS_TEXT = 0x0010;
constexpr ULONG BS_HELP = 0x0100;
constexpr ULONG BS_SYSCOMMAND = 0x0200;
constexpr ULONG BS_DEFAULT = 0x0400;
constexpr ULONG BS_NOPOINTERFOCUS = 0x0800;
constexpr ULONG BS_NOBORDER = 0x1000;
constexpr ULONG BS_NOCURSORSELECT = 0x2000;
constexpr ULONG BS_AUTOSIZE = 0x4000;

constexpr ULONG BM_CLICK = 0x0120;
constexpr ULONG BM_QUERYCHECKINDEX = 0x0121;
constexpr ULONG BM_QUERYHILITE = 0x0122;
constexpr ULONG BM_SETHILITE = 0x0123;
constexpr ULONG BM_QUERYCHECK = 0x0124;
constexpr ULONG BM_SETCHECK = 0x0125;
constexpr ULONG BM_SETDEFAULT = 0x0126;

constexpr USHORT BN_CLICKED = 1;
constexpr USHORT BN_DBLCLICKED = 2;
constexpr USHORT BN_PAINT = 3;

// Static controls.
constexpr ULONG SS_TEXT = 0x0001;
constexpr ULONG SS_GROUPBOX = 0x0002;
constexpr ULONG SS_ICON = 0x0003;
constexpr ULONG SS_BITMAP = 0x0004;
constexpr ULONG SS_FGNDRECT = 0x0005;
constexpr ULONG SS_HALFTONERECT = 0x0006;
constexpr ULONG SS_BKGNDRECT = 0x0007;
constexpr ULONG SS_FGNDFRAME = 0x0008;
constexpr ULONG SS_HALFTONEFRAME = 0x0009;
constexpr ULONG SS_BKGNDFRAME = 0x000a;
constexpr ULONG SS_SYSICON = 0x000b;
constexpr ULONG SS_AUTOSIZE = 0x0040;
constexpr ULONG DT_LEFT = 0x0000;
constexpr ULONG DT_QUERYEXTENT = 0x0002;
constexpr ULONG DT_UNDERSCORE = 0x0010;
constexpr ULONG DT_STRIKEOUT = 0x0020;
constexpr ULONG DT_TEXTATTRS = 0x0040;
constexpr ULONG DT_EXTERNALLEADING = 0x0080;
constexpr ULONG DT_CENTER = 0x0100;
constexpr ULONG DT_RIGHT = 0x0200;
constexpr ULONG DT_TOP = 0x0000;
constexpr ULONG DT_VCENTER = 0x0400;
constexpr ULONG DT_BOTTOM = 0x0800;
constexpr ULONG DT_MNEMONIC = 0x2000;
constexpr ULONG DT_WORDBREAK = 0x4000;
constexpr ULONG DT_HALFTONE = 0x1000;
constexpr ULONG DT_ERASERECT = 0x8000;

// Entry fields.
constexpr ULONG ES_LEFT = 0x0000;
constexpr ULONG ES_CENTER = 0x0001;
constexpr ULONG ES_RIGHT = 0x0002;
constexpr ULONG ES_AUTOSCROLL = 0x0004;
constexpr ULONG ES_MARGIN = 0x0008;
constexpr ULONG ES_AUTOTAB = 0x0010;
constexpr ULONG ES_READONLY = 0x0020;
constexpr ULONG ES_COMMAND = 0x0040;
constexpr ULONG ES_UNREADABLE = 0x0080;
constexpr ULONG ES_AUTOSIZE = 0x0200;

constexpr ULONG EM_QUERYCHANGED = 0x0140;
constexpr ULONG EM_QUERYSEL = 0x0141;
constexpr ULONG EM_SETSEL = 0x0142;
constexpr ULONG EM_SETTEXTLIMIT = 0x0143;
constexpr ULONG EM_CUT = 0x0144;
constexpr ULONG EM_COPY = 0x0145;
constexpr ULONG EM_CLEAR = 0x0146;
constexpr ULONG EM_PASTE = 0x0147;
constexpr ULONG EM_QUERYFIRSTCHAR = 0x0148;
constexpr ULONG EM_SETFIRSTCHAR = 0x0149;
constexpr ULONG EM_QUERYREADONLY = 0x014a;
constexpr ULONG EM_SETREADONLY = 0x014b;
constexpr ULONG EM_SETINSERTMODE = 0x014c;

constexpr USHORT EN_SETFOCUS = 0x0001;
constexpr USHORT EN_KILLFOCUS = 0x0002;
constexpr USHORT EN_CHANGE = 0x0004;
constexpr USHORT EN_SCROLL = 0x0008;

// List boxes and combo boxes.
constexpr ULONG LS_MULTIPLESEL = 0x0001;
constexpr ULONG LS_OWNERDRAW = 0x0002;
constexpr ULONG LS_NOADJUSTPOS = 0x0004;
constexpr ULONG LS_HORZSCROLL = 0x0008;
constexpr ULONG CBS_SIMPLE = 0x0001;
constexpr ULONG CBS_DROPDOWN = 0x0002;
constexpr ULONG CBS_DROPDOWNLIST = 0x0004;

constexpr ULONG LM_QUERYITEMCOUNT = 0x0160;
constexpr ULONG LM_INSERTITEM = 0x0161;
constexpr ULONG LM_SETTOPINDEX = 0x0162;
constexpr ULONG LM_DELETEITEM = 0x0163;
constexpr ULONG LM_SELECTITEM = 0x0164;
constexpr ULONG LM_QUERYSELECTION = 0x0165;
constexpr ULONG LM_SETITEMTEXT = 0x0166;
constexpr ULONG LM_QUERYITEMTEXTLENGTH = 0x0167;
constexpr ULONG LM_QUERYITEMTEXT = 0x0168;
constexpr ULONG LM_SETITEMHANDLE = 0x0169;
constexpr ULONG LM_QUERYITEMHANDLE = 0x016a;
constexpr ULONG LM_SEARCHSTRING = 0x016b;
constexpr ULONG LM_SETITEMHEIGHT = 0x016c;
constexpr ULONG LM_QUERYTOPINDEX = 0x016d;
constexpr ULONG LM_DELETEALL = 0x016e;

constexpr LONG LIT_END = -1;
constexpr LONG LIT_SORTASCENDING = -2;
constexpr LONG LIT_NONE = -1;
constexpr LONG LIT_FIRST = -1;

constexpr USHORT LN_SELECT = 1;
constexpr USHORT LN_SETFOCUS = 2;
constexpr USHORT LN_KILLFOCUS = 3;
constexpr USHORT LN_SCROLL = 4;
constexpr USHORT LN_ENTER = 5;
constexpr USHORT CBN_EFCHANGE = 1;
constexpr USHORT CBN_LBSELECT = 3;

// Dialog codes (WM_QUERYDLGCODE): what kind of control answers, for the
// dialog manager's keyboard handling.
constexpr ULONG DLGC_ENTRYFIELD = 0x0001;
constexpr ULONG DLGC_BUTTON = 0x0002;
constexpr ULONG DLGC_RADIOBUTTON = 0x0004;
constexpr ULONG DLGC_STATIC = 0x0008;
constexpr ULONG DLGC_DEFAULT = 0x0010;
constexpr ULONG DLGC_PUSHBUTTON = 0x0020;
constexpr ULONG DLGC_CHECKBOX = 0x0040;
constexpr ULONG DLGC_SCROLLBAR = 0x0080;
constexpr ULONG DLGC_MENU = 0x0100;
constexpr ULONG DLGC_TABONCLICK = 0x0200;
constexpr ULONG DLGC_MLE = 0x0400;

// ---------------------------------------------------------------- resources
constexpr ULONG RT_POINTER = 1;
constexpr ULONG RT_BITMAP = 2;
constexpr ULONG RT_MENU = 3;
constexpr ULONG RT_DIALOG = 4;
constexpr ULONG RT_STRING = 5;
constexpr ULONG RT_ACCELTABLE = 8;
constexpr ULONG RT_MESSAGE = 12;
constexpr ULONG RT_HELPTABLE = 18;
constexpr ULONG RT_HELPSUBTABLE = 19;

// ---------------------------------------------------------------- functions
// Anchor block and queue.
HAB WinInitialize(ULONG flOptions);
BOOL WinTerminate(HAB hab);
HMQ WinCreateMsgQueue(HAB hab, LONG cmsg);
BOOL WinDestroyMsgQueue(HMQ hmq);
BOOL WinGetMsg(HAB hab, QMSG* pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast);
BOOL WinPeekMsg(HAB hab, QMSG* pqmsg, HWND hwndFilter, ULONG msgFilterFirst, ULONG msgFilterLast, ULONG fl);
MRESULT WinDispatchMsg(HAB hab, const QMSG* pqmsg);
BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
// Called now and then during long work on the program's one thread (reading
// a large file): lets the windows repaint and the window manager see that
// the program is alive, while the user's input is dropped and posted
// messages wait. Cheap to call often: it acts only when the window system
// has waited a tenth of a second; TRUE when it did.
BOOL WinKeepAlive(HAB hab);
// An extension of this platform: TRUE once the program has been told to end
// from outside (WM_SAVEAPPLICATION has been sent, WM_QUIT is waiting). Long
// work that calls WinKeepAlive gives up when it turns TRUE, so that the
// program reaches its own way out in time.
BOOL WinQueryEnding(HAB hab);
constexpr ULONG PM_REMOVE = 0x0001;
constexpr ULONG PM_NOREMOVE = 0x0000;

// Classes and windows.
BOOL WinRegisterClass(HAB hab, PCSZ pszClassName, PFNWP pfnWndProc, ULONG flStyle, ULONG cbWindowData);
HWND WinCreateWindow(HWND hwndParent, PCSZ pszClass, PCSZ pszName, ULONG flStyle, LONG x, LONG y, LONG cx,
                     LONG cy, HWND hwndOwner, HWND hwndInsertBehind, ULONG id, PVOID pCtlData,
                     PVOID pPresParams);
HWND WinCreateStdWindow(HWND hwndParent, ULONG flStyle, ULONG* pflCreateFlags, PCSZ pszClientClass,
                        PCSZ pszTitle, ULONG flClientStyle, HMODULE hmod, ULONG idResources,
                        HWND* phwndClient);
BOOL WinDestroyWindow(HWND hwnd);
BOOL WinIsWindow(HAB hab, HWND hwnd);
MRESULT WinDefWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

BOOL WinSetWindowULong(HWND hwnd, LONG index, ULONG ul);
ULONG WinQueryWindowULong(HWND hwnd, LONG index);
BOOL WinSetWindowPtr(HWND hwnd, LONG index, PVOID p);
PVOID WinQueryWindowPtr(HWND hwnd, LONG index);
USHORT WinQueryWindowUShort(HWND hwnd, LONG index);

HWND WinQueryWindow(HWND hwnd, LONG cmd);
HWND WinWindowFromID(HWND hwndParent, ULONG id);
BOOL WinSetWindowText(HWND hwnd, PCSZ pszText);
LONG WinQueryWindowText(HWND hwnd, LONG cchBufferMax, PCH pchBuffer);
LONG WinQueryWindowTextLength(HWND hwnd);

BOOL WinSetWindowPos(HWND hwnd, HWND hwndInsertBehind, LONG x, LONG y, LONG cx, LONG cy, ULONG fl);
BOOL WinQueryWindowPos(HWND hwnd, SWP* pswp);
BOOL WinQueryWindowRect(HWND hwnd, RECTL* prcl);
BOOL WinMapWindowPoints(HWND hwndFrom, HWND hwndTo, POINTL* prgptl, LONG cwpt);
BOOL WinShowWindow(HWND hwnd, BOOL fShow);
BOOL WinIsWindowVisible(HWND hwnd);
BOOL WinEnableWindow(HWND hwnd, BOOL fEnable);
BOOL WinIsWindowEnabled(HWND hwnd);
BOOL WinSetActiveWindow(HWND hwndDesktop, HWND hwnd);
HWND WinQueryActiveWindow(HWND hwndDesktop);
BOOL WinSetFocus(HWND hwndDesktop, HWND hwndSetFocus);
HWND WinQueryFocus(HWND hwndDesktop);
BOOL WinInvalidateRect(HWND hwnd, const RECTL* prcl, BOOL fIncludeChildren);
BOOL WinUpdateWindow(HWND hwnd);

// Painting. Qt paints a window only in its paint event: a presentation space
// from WinBeginPaint inside WM_PAINT draws; one from WinGetPS or
// WinGetScreenPS draws nothing, but serves fonts, metrics and the device's
// capabilities.
HPS WinBeginPaint(HWND hwnd, HPS hps, RECTL* prclPaint);
BOOL WinEndPaint(HPS hps);
HPS WinGetPS(HWND hwnd);
HPS WinGetScreenPS(HWND hwndDesktop);
BOOL WinReleasePS(HPS hps);
BOOL WinFillRect(HPS hps, const RECTL* prcl, LONG lColor);
// Draws cchText bytes (-1: up to the NUL) in the presentation space's font,
// aligned in *prcl by the DT_ flags, over the background (only with
// DT_ERASERECT is it filled with clrBack). Returns the number of bytes drawn,
// which with DT_WORDBREAK is the words that fit on the first line; with
// DT_QUERYEXTENT nothing is drawn and *prcl becomes the text's extent.
LONG WinDrawText(HPS hps, LONG cchText, PCSZ lpchText, RECTL* prcl, LONG clrFore, LONG clrBack, ULONG flCmd);

// System.
BOOL WinAlarm(HWND hwndDesktop, ULONG rgfType);
LONG WinQuerySysValue(HWND hwndDesktop, LONG iSysValue);
// The part of each screen that panels and docks leave to windows, in desktop
// coordinates, the primary screen first. Fills at most cAreas rectangles and
// returns the number of screens (0 without a screen).
ULONG WinQueryWorkAreas(HWND hwndDesktop, RECTL* prclAreas, ULONG cAreas);
HPOINTER WinQuerySysPointer(HWND hwndDesktop, LONG iptr, BOOL fLoad);
BOOL WinSetPointer(HWND hwndDesktop, HPOINTER hptrNew);
HPOINTER WinQueryPointer(HWND hwndDesktop);
BOOL WinQueryClipbrdFmtInfo(HAB hab, ULONG fmt, ULONG* prgfFmtInfo);

// Resources.
LONG WinLoadString(HAB hab, HMODULE hmod, ULONG id, LONG cchMax, PSZ pchBuffer);
LONG WinLoadMessage(HAB hab, HMODULE hmod, ULONG id, LONG cchMax, PSZ pchBuffer);

// Converts the text at psz to upper case in place and returns its new length
// in bytes. Text is UTF-8 (code page 0 or 1208); it never grows, so a letter
// whose capital would take more bytes keeps its case.
ULONG WinUpper(HAB hab, ULONG idcp, ULONG idcc, PSZ psz);

// The size in pixels of a menu bar built from menu resource idMenu with all
// its items on one line; FALSE when the resource cannot be loaded.
BOOL WinQueryMenuBarSize(HMODULE hmod, ULONG idMenu, LONG* pcx, LONG* pcy);

// Message boxes.
ULONG WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption, ULONG idWindow,
                    ULONG flStyle);

// Dialogs.
ULONG WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg,
                PVOID pCreateParams);
HWND WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod, ULONG idDlg,
                PVOID pCreateParams);
ULONG WinProcessDlg(HWND hwndDlg);
BOOL WinDismissDlg(HWND hwndDlg, ULONG usResult);
MRESULT WinDefDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2);
BOOL WinSetDlgItemText(HWND hwndDlg, ULONG idItem, PCSZ pszText);
ULONG WinQueryDlgItemText(HWND hwndDlg, ULONG idItem, LONG cchBufferMax, PSZ pchBuffer);
MRESULT WinSendDlgItemMsg(HWND hwndDlg, ULONG idItem, ULONG msg, MPARAM mp1, MPARAM mp2);

// Window subclassing (used by the standard dialogs' subclass procedures).
PFNWP WinSubclassWindow(HWND hwnd, PFNWP pfnwp);

// What WM_CREATE carries in mp2.
struct CREATESTRUCT {
    PVOID pPresParams;
    PVOID pCtlData;
    ULONG id;
    HWND hwndInsertBehind;
    HWND hwndOwner;
    LONG cy;
    LONG cx;
    LONG y;
    LONG x;
    ULONG flStyle;
    PCSZ pszText;
    PCSZ pszClass;
    HWND hwndParent;
};

// ================================================================ dialog controls
// Constants and records of the standard dialog controls (value set, list and
// combo boxes) and the presentation parameters that dialog templates carry.

// Presentation parameters (template PRESPARAMS). Colours are 0x00RRGGBB, the
// ...INDEX variants colour indices; PP_FONTNAMESIZE is text such as "10.Helv".
constexpr ULONG PP_FOREGROUNDCOLOR = 1;
constexpr ULONG PP_FOREGROUNDCOLORINDEX = 2;
constexpr ULONG PP_BACKGROUNDCOLOR = 3;
constexpr ULONG PP_BACKGROUNDCOLORINDEX = 4;
constexpr ULONG PP_HILITEFOREGROUNDCOLOR = 5;
constexpr ULONG PP_HILITEFOREGROUNDCOLORINDEX = 6;
constexpr ULONG PP_HILITEBACKGROUNDCOLOR = 7;
constexpr ULONG PP_HILITEBACKGROUNDCOLORINDEX = 8;
constexpr ULONG PP_DISABLEDFOREGROUNDCOLOR = 9;
constexpr ULONG PP_DISABLEDFOREGROUNDCOLORINDEX = 10;
constexpr ULONG PP_DISABLEDBACKGROUNDCOLOR = 11;
constexpr ULONG PP_DISABLEDBACKGROUNDCOLORINDEX = 12;
constexpr ULONG PP_BORDERCOLOR = 13;
constexpr ULONG PP_BORDERCOLORINDEX = 14;
constexpr ULONG PP_FONTNAMESIZE = 15;
constexpr ULONG PP_FONTHANDLE = 16;
constexpr ULONG PP_USER = 0x8000;

// More list box and combo box terms.
constexpr ULONG LS_EXTENDEDSEL = 0x0010;
constexpr LONG LIT_MEMERROR = -2;
constexpr LONG LIT_ERROR = -3;
constexpr LONG LIT_SORTDESCENDING = -3;
constexpr USHORT LSS_SUBSTRING = 0x0001;
constexpr USHORT LSS_PREFIX = 0x0002;
constexpr USHORT LSS_CASESENSITIVE = 0x0004;
constexpr ULONG CBM_SHOWLIST = 0x0170;
constexpr ULONG CBM_HILITE = 0x0171;
constexpr ULONG CBM_ISLISTSHOWING = 0x0172;
constexpr USHORT CBN_EFSCROLL = 2;
constexpr USHORT CBN_LBSCROLL = 5;
constexpr USHORT CBN_SHOWLIST = 6;
constexpr USHORT CBN_ENTER = 7;

// Value sets (WC_VALUESET): a grid of items addressed by row and column, both
// counted from 1, packed as MPFROM2SHORT(row, column).
constexpr ULONG VS_BITMAP = 0x0001;
constexpr ULONG VS_ICON = 0x0002;
constexpr ULONG VS_TEXT = 0x0004;
constexpr ULONG VS_RGB = 0x0008;
constexpr ULONG VS_COLORINDEX = 0x0010;
constexpr ULONG VS_BORDER = 0x0020;
constexpr ULONG VS_ITEMBORDER = 0x0040;
constexpr ULONG VS_SCALEBITMAPS = 0x0080;
constexpr ULONG VS_RIGHTTOLEFT = 0x0100;
constexpr ULONG VS_OWNERDRAW = 0x0200;

constexpr USHORT VIA_BITMAP = 0x0001;
constexpr USHORT VIA_ICON = 0x0002;
constexpr USHORT VIA_TEXT = 0x0004;
constexpr USHORT VIA_RGB = 0x0008;
constexpr USHORT VIA_COLORINDEX = 0x0010;
constexpr USHORT VIA_OWNERDRAW = 0x0020;
constexpr USHORT VIA_DISABLED = 0x0040;
constexpr USHORT VIA_DRAGGABLE = 0x0080;
constexpr USHORT VIA_DROPONABLE = 0x0100;

constexpr ULONG VM_QUERYITEM = 0x0375;
constexpr ULONG VM_QUERYITEMATTR = 0x0376;
constexpr ULONG VM_QUERYMETRICS = 0x0377;
constexpr ULONG VM_QUERYSELECTEDITEM = 0x0378;
constexpr ULONG VM_SELECTITEM = 0x0379;
constexpr ULONG VM_SETITEM = 0x037a;
constexpr ULONG VM_SETITEMATTR = 0x037b;
constexpr ULONG VM_SETMETRICS = 0x037c;

constexpr USHORT VMA_ITEMSIZE = 0x0001;
constexpr USHORT VMA_ITEMSPACING = 0x0002;

constexpr USHORT VN_SELECT = 120;
constexpr USHORT VN_ENTER = 121;
constexpr USHORT VN_SETFOCUS = 127;
constexpr USHORT VN_KILLFOCUS = 128;
constexpr USHORT VN_HELP = 129;

// Control data of a value set (pCtlData of WinCreateWindow, CTLDATA of a
// template): its size in bytes (8) and the grid's dimensions.
struct VSCDATA {
    ULONG cbSize;
    USHORT usRowCount;
    USHORT usColumnCount;
};

// The buffer VM_QUERYITEM fills with the text of a VIA_TEXT item (mp2).
struct VSTEXT {
    PSZ pszItemText;
    ULONG ulBufLen;
};
