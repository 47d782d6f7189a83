#include "mainwin/TMyWindow.h"

#include "editing/FileCommands.h"
#include "framework/TDialog.h"
#include "mainwin/EditorState.h"
#include "procedures/Help.h"
#include "procedures/RexxBook.h"
#include "settings/SettingsStore.h"

#include "pm/mle.h"

#include <cctype>
#include <cstring>

const MessageEntry<TMyWindow> TMyWindow::messageMap[] = {
    {WM_CREATE, &TMyWindow::OnCreate},
    {WM_CLOSE, &TWindow::OnClose},
    {WM_COMMAND, &TMyWindow::OnCommand},
    {WM_PAINT, &TWindow::OnPaint},
    {WM_SIZE, &TEditWindow::OnSize},
    {WM_SETFOCUS, &TEditWindow::OnSetFocus},
    {WM_FOCUSEDIT, &TEditWindow::OnFocusEdit},
    {WM_INITMENU, &TMyWindow::OnInitMenu},
    {0, nullptr},
};

TMyWindow::TMyWindow()
{
    LoadSettings();
    if (windowRect[2] != 0) {
        x = static_cast<SHORT>(windowRect[0]);
        y = static_cast<SHORT>(windowRect[1]);
        cx = static_cast<SHORT>(windowRect[2]);
        cy = static_cast<SHORT>(windowRect[3]);
    }
    Create();
    UpdateTitle(TWindow::hwndFrame);
    ::hwndFrame = TWindow::hwndFrame;
    CreateHelp();

    startData.Length = 60;
    startData.TermQ = nullptr;
    startData.Environment = nullptr;
    startData.IconFile = nullptr;
    startData.PgmHandle = 0;
    startData.InitXPos = 30;
    startData.InitYPos = 40;
    startData.InitXSize = 200;
    startData.InitYSize = 140;
    startData.Reserved = 0;
    startData.ObjectBuffer = loadErrorBuffer;
    startData.ObjectBuffLen = 100;
}

TMyWindow::~TMyWindow()
{
    // A Cancel here cannot keep the program running; it only leaves the
    // settings and the started sessions alone.
    if (AskSaveChanges(::hwndClient) != MBID_CANCEL) {
        SaveSettings();
        if (viewSessionId != 0) DosStopSession(STOP_SESSION_SPECIFIED, viewSessionId);
        if (runSessionId != 0) DosStopSession(STOP_SESSION_SPECIFIED, runSessionId);
    }
}

MRESULT TMyWindow::Dispatch(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    MRESULT result;
    if (DispatchFromMap(this, messageMap, hwnd, msg, mp1, mp2, result)) return result;
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

MRESULT TMyWindow::OnCreate(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    TEditWindow::OnCreate(hwnd, msg, mp1, mp2);
    ::hwndClient = hwnd;
    ::hwndEdit = TEditWindow::hwndEdit;
    WinSendMsg(::hwndEdit, MLM_SETTEXTCOLOR, MPFROMLONG(static_cast<ULONG>(foreColor)), nullptr);
    WinSendMsg(::hwndEdit, MLM_SETBACKCOLOR, MPFROMLONG(static_cast<ULONG>(backColor)), nullptr);
    WinSendMsg(::hwndEdit, MLM_RESETUNDO, nullptr, nullptr);
    if (fileName[0] != '\0') LoadFile(::hwndEdit, fileName);
    return nullptr;
}

static void SetItemEnabled(HWND menu, USHORT item, bool enabled)
{
    WinSendMsg(menu, MM_SETITEMATTR, MPFROM2SHORT(item, TRUE), MPFROM2SHORT(MIA_DISABLED, enabled ? 0 : MIA_DISABLED));
}

static bool HasSelection()
{
    WinSendMsg(::hwndEdit, MLM_QUERYSELTEXT, MPFROMP(textBuffer), nullptr);
    return textBuffer[0] != '\0';
}

MRESULT TMyWindow::OnInitMenu(HWND hwnd, ULONG, MPARAM mp1, MPARAM mp2)
{
    HWND menu = HWNDFROMMP(mp2);
    switch (SHORT1FROMMP(mp1)) {
    case 100:
        SetItemEnabled(menu, 110, LONGFROMMR(WinSendMsg(::hwndEdit, MLM_QUERYCHANGED, nullptr, nullptr)) != 0);
        break;
    case 200: {
        SetItemEnabled(menu, 201, SHORT1FROMMR(WinSendMsg(::hwndEdit, MLM_QUERYUNDO, nullptr, nullptr)) != 0);
        bool selection = HasSelection();
        SetItemEnabled(menu, 203, selection);
        SetItemEnabled(menu, 202, selection);
        SetItemEnabled(menu, 204, WinQueryClipbrdFmtInfo(hab, CF_TEXT, nullptr) != FALSE);
        SetItemEnabled(menu, 205, selection);
        SetItemEnabled(menu, 225, LONGFROMMR(WinSendMsg(::hwndEdit, MLM_QUERYTEXTLENGTH, nullptr, nullptr)) != 0);
        SetItemEnabled(menu, 226, searchAgainEnabled != 0);
        break;
    }
    case 500:
        SetItemEnabled(menu, 750, LONGFROMMR(WinSendMsg(::hwndEdit, MLM_QUERYTEXTLENGTH, nullptr, nullptr)) != 0);
        break;
    case 900:
        if (helpAvailable == 0) {
            HWND menuBar = WinWindowFromID(WinQueryWindow(hwnd, QW_PARENT), FID_MENU);
            SetItemEnabled(menuBar, 901, false);
            SetItemEnabled(menuBar, 903, false);
            SetItemEnabled(menuBar, 902, false);
        }
        break;
    default:
        break;
    }
    return nullptr;
}

MRESULT TMyWindow::OnCommand(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    USHORT command = SHORT1FROMMP(mp1);
    switch (command) {
    case 101:
        NewFile(hwnd);
        return nullptr;
    case 102:
        OpenFile(hwnd, 0);
        return nullptr;
    case 103:
        OpenFile(hwnd, 1);
        return nullptr;
    case 110:
        SaveFile(hwnd);
        return nullptr;
    case 111:
        SaveFileAs(hwnd);
        return nullptr;
    case 199:
        WinPostMsg(hwnd, WM_QUIT, nullptr, nullptr);
        return nullptr;
    case 901:
        if (helpAvailable) ShowHelpIndex();
        return nullptr;
    case 902:
        if (helpAvailable) ShowGeneralHelp();
        return nullptr;
    case 903:
        if (helpAvailable) ShowUsingHelp();
        return nullptr;
    case 950:
        OpenRexxBook("");
        return nullptr;
    case 1001:
        LookUpSelectedKeyword();
        return nullptr;
    case 998: {
        TDialog about(HWND_DESKTOP, hwnd, 0, 1000, "");
        about.RunModal();
        return nullptr;
    }
    // Edit commands, templates, search, appearance, running, RexxTry and the
    // REXX book arrive with their own parts of the editor; until then the
    // default processing lets their commands do nothing, as it does for
    // Compile and Build.
    default:
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

void UpdateTitle(HWND frame)
{
    char title[256];
    std::size_t used = 0;
    auto append = [&](const char* text) {
        for (; *text != '\0' && used + 1 < sizeof title; ++text) title[used++] = *text;
        title[used] = '\0';
    };
    WinLoadString(hab, 0, 6, sizeof textBuffer, textBuffer);
    append(textBuffer);
    append(" - ");
    if (fileName[0] != '\0') {
        // The title shows the name in upper case; fileName keeps the case
        // that reaches the file, which matters on a case-sensitive system.
        // A path too long for the title loses its start, so that the file's
        // own name stays in sight.
        const char* shown = fileName;
        const std::size_t room = sizeof title - 1 - used;
        if (std::strlen(fileName) > room) {
            append("...");
            shown = fileName + std::strlen(fileName) - (room - 3);
        }
        for (; *shown != '\0' && used + 1 < sizeof title; ++shown)
            title[used++] = static_cast<char>(std::toupper(static_cast<unsigned char>(*shown)));
        title[used] = '\0';
    } else {
        WinLoadString(hab, 0, 7, sizeof textBuffer, textBuffer);
        append(textBuffer);
    }
    WinSetWindowText(frame, title);
}
