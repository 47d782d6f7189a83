/*
 * Sets up the program's single help instance and passes requests on to it. CreateHelp has to run
 * first: it clears helpAvailable, and sets it again only after the instance exists and is tied to
 * the frame window. The show functions all go through SendHelpMessage, which does nothing while
 * that flag is clear.
 */
#include "procedures/Help.h"

#include "framework/MessageBoxes.h"
#include "mainwin/EditorState.h"

#include "pm/help.h"

#include <cstdint>
#include <cstring>

namespace {

char helpTitle[20];
char helpLibraryPath[256];

void SendHelpMessage(ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (!helpAvailable) return;
    // A reply other than 0 is taken as a failure.
    if (LONGFROMMR(WinSendMsg(hwndHelp, msg, mp1, mp2)) != 0) ShowTableMessage(hwndClient, 11);
}

}  // namespace

void CreateHelp()
{
    helpAvailable = 0;
    if (WinLoadString(hab, 0, 9, 20, messageBuffer) == 0) {
        ShowTableMessage(hwndClient, 3);
        return;
    }
    // A directory too long for the path buffer leaves the library unnamed
    // rather than naming some other file.
    if (std::strlen(iniDirectory) + 1 + std::strlen(messageBuffer) >= sizeof helpLibraryPath) {
        ShowTableMessage(hwndClient, 10);
        return;
    }
    // The test above counted the backslash and keeps a byte for the final zero: directory and file
    // name may total 254 characters.
    std::strcpy(helpLibraryPath, iniDirectory);
    std::strcat(helpLibraryPath, "\\");
    std::strcat(helpLibraryPath, messageBuffer);
    if (WinLoadString(hab, 0, 8, sizeof helpTitle, helpTitle) == 0) {
        ShowTableMessage(hwndClient, 3);
        return;
    }

    HELPINIT init{};
    init.cb = HELPINIT_CB;
    init.ulReturnCode = 0;
    init.pszTutorialName = nullptr;
    // Not an address: a high word of 0xFFFF marks the low word, 0x03E8 or 1000, as the help
    // table's resource id.
    init.phtHelpTable = reinterpret_cast<PHELPTABLE>(std::uintptr_t{0xFFFF03E8});
    init.hmodHelpTableModule = 0;
    init.hmodAccelActionBarModule = 0;
    init.idAccelTable = 0;
    init.idActionBar = 0;
    init.pszHelpWindowTitle = helpTitle;
    init.fShowPanelId = CMIC_HIDE_PANEL_ID;
    init.pszHelpLibraryName = helpLibraryPath;
    hwndHelp = WinCreateHelpInstance(hab, &init);
    if (hwndHelp == 0 || init.ulReturnCode != 0) {
        ShowTableMessage(hwndClient, 10);
        return;
    }
    if (!WinAssociateHelpInstance(hwndHelp, hwndFrame)) {
        ShowTableMessage(hwndClient, 10);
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
    // Without a panel in mp1, this message shows the help on using help.
    SendHelpMessage(HM_DISPLAY_HELP, nullptr, nullptr);
}

void ShowDialogHelp(USHORT panelId)
{
    // HM_RESOURCEID says that mp1 holds a panel's number, not a pointer to its name.
    SendHelpMessage(HM_DISPLAY_HELP, MPFROMSHORT(panelId), MPFROMSHORT(HM_RESOURCEID));
}
