// The help manager: a help instance shows the panels of a help library in a
// help window, finds the panel for F1 through a help table, and answers the
// HM_* messages sent to its window handle.
#pragma once

#include "pm/types.h"

// A help subtable: a count of words per item (2), then (id, panel) pairs,
// closed by 0.
using HELPSUBTABLE = USHORT;
using PHELPSUBTABLE = HELPSUBTABLE*;

// One entry of a help table held in memory; the table ends with an entry
// whose idAppWindow is 0.
struct HELPTABLE {
    USHORT idAppWindow;
    PHELPSUBTABLE phstHelpSubTable;
    USHORT idExtPanel;
};
using PHELPTABLE = HELPTABLE*;

// The record given to WinCreateHelpInstance. Pointers are native; cb keeps the
// value 44 that the record has with 32-bit pointers.
//
// phtHelpTable is either a table in memory or a resource id of
// hmodHelpTableModule with 0xFFFF in the high word of the pointer's low 32
// bits: reinterpret_cast<PHELPTABLE>(std::uintptr_t{0xFFFF0000u | id}).
//
// pszHelpLibraryName names one library file; "\" and "/" both separate
// folders. When no file is at that path, the library's file name is looked
// for in the folders of the HELP environment variable (separated by ";" or
// ":"), beside the executable and in ../share/<executable name>.
struct HELPINIT {
    ULONG cb;
    ULONG ulReturnCode;  // 0, or an HMERR_* value when no instance was created
    PSZ pszTutorialName;
    PHELPTABLE phtHelpTable;
    HMODULE hmodHelpTableModule;
    HMODULE hmodAccelActionBarModule;
    ULONG idAccelTable;
    ULONG idActionBar;
    PSZ pszHelpWindowTitle;
    ULONG fShowPanelId;
    PSZ pszHelpLibraryName;
};
using PHELPINIT = HELPINIT*;
constexpr ULONG HELPINIT_CB = 44;

// fShowPanelId and HM_SET_SHOW_PANEL_ID.
constexpr ULONG CMIC_HIDE_PANEL_ID = 0x0000;
constexpr ULONG CMIC_SHOW_PANEL_ID = 0x0001;
constexpr ULONG CMIC_TOGGLE_PANEL_ID = 0x0002;

// The second parameter of HM_DISPLAY_HELP: what the first one is.
constexpr ULONG HM_RESOURCEID = 0;  // a panel id (0: the help manager's own panel on using help)
constexpr ULONG HM_PANELNAME = 1;   // a panel name (PCSZ)

// Messages sent to the help instance.
constexpr ULONG HM_DISMISS_WINDOW = 0x0221;
constexpr ULONG HM_DISPLAY_HELP = 0x0222;
constexpr ULONG HM_EXT_HELP = 0x0223;
constexpr ULONG HM_SET_ACTIVE_WINDOW = 0x0224;
constexpr ULONG HM_LOAD_HELP_TABLE = 0x0225;
constexpr ULONG HM_SET_HELP_WINDOW_TITLE = 0x0227;
constexpr ULONG HM_SET_SHOW_PANEL_ID = 0x0228;
constexpr ULONG HM_REPLACE_HELP_FOR_HELP = 0x0229;
constexpr ULONG HM_HELP_INDEX = 0x022A;
constexpr ULONG HM_HELP_CONTENTS = 0x022B;
constexpr ULONG HM_KEYS_HELP = 0x022C;
constexpr ULONG HM_SET_HELP_LIBRARY_NAME = 0x022D;

// Messages the help manager sends to the application's window.
constexpr ULONG HM_ERROR = 0x022E;                  // mp1: the HMERR_* value
constexpr ULONG HM_HELPSUBITEM_NOT_FOUND = 0x022F;  // mp1: HLPM_*; mp2: (topic id, subtopic id); TRUE: handled
constexpr ULONG HM_QUERY_KEYS_HELP = 0x0230;        // returns the keys-help panel id
constexpr ULONG HM_TUTORIAL = 0x0231;
constexpr ULONG HM_EXT_HELP_UNDEFINED = 0x0232;
constexpr ULONG HM_ACTIONBAR_COMMAND = 0x0233;
constexpr ULONG HM_INFORM = 0x0234;

// Where F1 was pressed, in HM_HELPSUBITEM_NOT_FOUND.
constexpr LONG HLPM_FRAME = -1;
constexpr LONG HLPM_WINDOW = -2;
constexpr LONG HLPM_MENU = -3;

// Results of the help messages and ulReturnCode; 0 is success.
constexpr ULONG HMERR_NO_FRAME_WND_IN_CHAIN = 0x00001001;
constexpr ULONG HMERR_INVALID_ASSOC_APP_WND = 0x00001002;
constexpr ULONG HMERR_INVALID_ASSOC_HELP_INST = 0x00001003;
constexpr ULONG HMERR_INVALID_DESTROY_HELP_INST = 0x00001004;
constexpr ULONG HMERR_NO_HELP_INST_IN_CHAIN = 0x00001005;
constexpr ULONG HMERR_INVALID_HELP_INSTANCE_HDL = 0x00001006;
constexpr ULONG HMERR_INVALID_QUERY_APP_WND = 0x00001007;
constexpr ULONG HMERR_HELP_INST_CALLED_INVALID = 0x00001008;
constexpr ULONG HMERR_HELPTABLE_UNDEFINE = 0x00001009;
constexpr ULONG HMERR_HELP_INSTANCE_UNDEFINE = 0x0000100A;
constexpr ULONG HMERR_HELPITEM_NOT_FOUND = 0x0000100B;
constexpr ULONG HMERR_INVALID_HELPSUBITEM_SIZE = 0x0000100C;
constexpr ULONG HMERR_HELPSUBITEM_NOT_FOUND = 0x0000100D;
constexpr ULONG HMERR_INDEX_NOT_FOUND = 0x00002001;
constexpr ULONG HMERR_CONTENT_NOT_FOUND = 0x00002002;
constexpr ULONG HMERR_OPEN_LIB_FILE = 0x00002003;
constexpr ULONG HMERR_READ_LIB_FILE = 0x00002004;
constexpr ULONG HMERR_CLOSE_LIB_FILE = 0x00002005;
constexpr ULONG HMERR_INVALID_LIB_FILE = 0x00002006;
constexpr ULONG HMERR_NO_MEMORY = 0x00002007;
constexpr ULONG HMERR_PANEL_NOT_FOUND = 0x00002010;
constexpr ULONG HMERR_DATABASE_NOT_OPEN = 0x00002011;
constexpr ULONG HMERR_INVALID_PARAMETER = 0x00002012;

// Creates a help instance: opens and checks the library, loads the help
// table. Returns its window, or 0 with pHelpInit->ulReturnCode set (the
// library missing, unreadable or damaged; the help table missing or
// malformed).
HWND WinCreateHelpInstance(HAB hab, PHELPINIT pHelpInit);
BOOL WinDestroyHelpInstance(HWND hwndHelpInstance);
// Ties hwndHelpInstance to the frame hwndApp, so that F1 in that frame and in
// the windows it owns shows help; hwndHelpInstance 0 unties hwndApp.
BOOL WinAssociateHelpInstance(HWND hwndHelpInstance, HWND hwndApp);
// The help instance tied to hwndApp or to the frame that owns it, or 0.
HWND WinQueryHelpInstance(HWND hwndApp);
