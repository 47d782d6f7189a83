/*
 * Sets up the help instance and sends it the requests of the Help menu and the dialogs. CreateHelp
 * must run first; it raises helpAvailable only after each step has succeeded, and SendHelpMessage,
 * which all the Show functions use, checks that flag.
 */
#include "framework/Help.h"

#include "framework/MessageBoxes.h"
#include "resources/ids.h"
#include "state/EditorState.h"

#include "pm/help.h"

#include <cstdint>
#include <cstring>

namespace {

char helpTitle[20];
char helpLibraryPath[256];

void SendHelpMessage(ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (!helpAvailable) return;
    // The help instance answers 0 for success, so any other reply is reported.
    if (LONGFROMMR(WinSendMsg(hwndHelp, msg, mp1, mp2)) != 0) ShowTableMessage(hwndClient, MSG_HELP_DISPLAY_FAILED);
}

}  // namespace

void CreateHelp()
{
    // Cleared first, so that every early return below leaves help switched off.
    helpAvailable = 0;
    if (WinLoadString(hab, 0, STR_HELP_LIBRARY, 20, messageBuffer) == 0) {
        ShowTableMessage(hwndClient, MSG_CANNOT_LOAD_STRING);
        return;
    }
    // A directory too long for the path buffer leaves the library unnamed
    // rather than naming some other file.
    if (std::strlen(iniDirectory) + 1 + std::strlen(messageBuffer) >= sizeof helpLibraryPath) {
        ShowTableMessage(hwndClient, MSG_HELP_LOAD_FAILED);
        return;
    }
    std::strcpy(helpLibraryPath, iniDirectory);
    std::strcat(helpLibraryPath, "\\");
    std::strcat(helpLibraryPath, messageBuffer);
    if (WinLoadString(hab, 0, STR_HELP_TITLE, sizeof helpTitle, helpTitle) == 0) {
        ShowTableMessage(hwndClient, MSG_CANNOT_LOAD_STRING);
        return;
    }

    HELPINIT init{};
    init.cb = HELPINIT_CB;
    init.ulReturnCode = 0;
    init.pszTutorialName = nullptr;
    // A help table in the program's resources is named by its id with all
    // ones in the high half.
    init.phtHelpTable = reinterpret_cast<PHELPTABLE>(std::uintptr_t{0xFFFF0000} | HELP_TABLE);
    init.hmodHelpTableModule = 0;
    init.hmodAccelActionBarModule = 0;
    init.idAccelTable = 0;
    init.idActionBar = 0;
    init.pszHelpWindowTitle = helpTitle;
    init.fShowPanelId = CMIC_HIDE_PANEL_ID;
    init.pszHelpLibraryName = helpLibraryPath;
    hwndHelp = WinCreateHelpInstance(hab, &init);
    // A handle alone is not enough, as the return code can still carry an error.
    if (hwndHelp == 0 || init.ulReturnCode != 0) {
        ShowTableMessage(hwndClient, MSG_HELP_LOAD_FAILED);
        return;
    }
    if (!WinAssociateHelpInstance(hwndHelp, hwndFrame)) {
        ShowTableMessage(hwndClient, MSG_HELP_LOAD_FAILED);
        return;
    }
    helpAvailable = 1;
}

void ShowHelpIndex()
{
    SendHelpMessage(HM_HELP_INDEX, nullptr, nullptr);
}

void ShowGeneralHelp()
{
    SendHelpMessage(HM_EXT_HELP, nullptr, nullptr);
}

void ShowUsingHelp()
{
    // With no panel given, the help manager shows its own panel on using help.
    SendHelpMessage(HM_DISPLAY_HELP, nullptr, nullptr);
}

void ShowDialogHelp(USHORT panelId)
{
    // HM_RESOURCEID marks the first parameter as a panel id, not a pointer to a panel name.
    SendHelpMessage(HM_DISPLAY_HELP, MPFROMSHORT(panelId), MPFROMSHORT(HM_RESOURCEID));
}
