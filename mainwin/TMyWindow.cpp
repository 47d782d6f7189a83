#include "mainwin/TMyWindow.h"

#include "editing/EditCommands.h"
#include "editing/GoToLine.h"
#include "editing/FileCommands.h"
#include "editing/InterruptedSaves.h"
#include "editing/Recovery.h"
#include "editing/SearchCommands.h"
#include "editing/TSearchDlg.h"
#include "framework/TDialog.h"
#include "framework/Help.h"
#include "procedures/CompileCommands.h"
#include "procedures/RexxBook.h"
#include "procedures/RunProcedure.h"
#include "procedures/RunReport.h"
#include "procedures/TRexxTryDlg.h"
#include "mainwin/WindowPlacement.h"
#include "resources/ids.h"
#include "state/Document.h"
#include "state/EditorState.h"
#include "settings/SettingsStore.h"
#include "settings/FontSelection.h"
#include "settings/TColorDlg.h"
#include "settings/TPreferenceDlg.h"
#include "settings/ViewOptions.h"

#include "pm/mle.h"
#include "pm/winshow.h"
#include "pm/timer.h"

namespace {
constexpr ULONG keepTimer = 1;
}  // namespace


const MessageEntry<TMyWindow> TMyWindow::messageMap[] = {
    {WM_CREATE, &TMyWindow::OnCreate},
    {WM_CLOSE, &TMyWindow::OnClose},
    {WM_SAVEAPPLICATION, &TMyWindow::OnSaveApplication},
    {WM_COMMAND, &TMyWindow::OnCommand},
    {WM_PAINT, &TWindow::OnPaint},
    {WM_SIZE, &TEditWindow::OnSize},
    {WM_SETFOCUS, &TEditWindow::OnSetFocus},
    {WM_FOCUSEDIT, &TEditWindow::OnFocusEdit},
    {WM_INITMENU, &TMyWindow::OnInitMenu},
    {WM_CONTROL, &TMyWindow::OnControl},
    {WM_RUNREPORT, &TMyWindow::OnRunReport},
    {WM_ACTIVATE, &TMyWindow::OnActivate},
    {WM_TIMER, &TMyWindow::OnTimer},
    {0, nullptr},
};

TMyWindow::TMyWindow()
{
    LoadSettings();
    if (windowRect[2] != 0) {
        const SHORT storedX = static_cast<SHORT>(windowRect[0]);
        const SHORT storedY = static_cast<SHORT>(windowRect[1]);
        const SHORT storedCx = static_cast<SHORT>(windowRect[2]);
        const SHORT storedCy = static_cast<SHORT>(windowRect[3]);
        // A placement that would hide the window keeps the default one.
        if (PlacementUsable(storedX, storedY, storedCx, storedCy, QueryDesktopLimits(ID_MAIN_WINDOW))) {
            x = storedX;
            y = storedY;
            cx = storedCx;
            cy = storedCy;
        }
    }
    Create();
    ::hwndFrame = TWindow::hwndFrame;
    UpdateTitle();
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

    LoadStartupFile();
    OfferKeptText(::hwndClient);
    OfferInterruptedSaves(::hwndClient);
    WinStartTimer(hab, ::hwndClient, keepTimer, 1000);
}

// A file named at start-up may take a while to read: the window shows first,
// and the text follows into it as it comes in.
void TMyWindow::LoadStartupFile()
{
    constexpr ULONG kLongestWaitToShow = 500;
    if (fileName[0] == '\0') return;
    WinWaitShown(::hwndFrame, kLongestWaitToShow);
    LoadFile(::hwndEdit, fileName);
    // Loading the start-up file is not an edit that Undo could take back.
    WinSendMsg(::hwndEdit, MLM_RESETUNDO, nullptr, nullptr);
}

TMyWindow::~TMyWindow()
{
    // Exit and Close asked their question while the program could still go
    // on, and a program ended from outside has kept its text. Only a loop
    // that ended some other way asks here, where Cancel can no longer keep
    // the program running and only leaves the settings and sessions alone.
    // Nobody listens for the end of a run after this; its channel goes
    // whatever the answer below.
    CloseRunReport();
    if (!exitAnswered && !endedFromOutside && AskSaveChanges(::hwndClient) == MBID_CANCEL) return;
    // The user saved the text or gave it up: no copy of it is kept.
    if (!endedFromOutside) ForgetKeptText();
    SaveSettings();
    if (viewSessionId != 0) DosStopSession(STOP_SESSION_SPECIFIED, viewSessionId);
    if (runSessionId != 0) DosStopSession(STOP_SESSION_SPECIFIED, runSessionId);
}

void TMyWindow::RequestExit(HWND hwnd)
{
    // Cancel, or a Yes whose save did not happen, keeps the program and its
    // text; the loop ends only after Yes with a save, or No.
    if (AskSaveChanges(::hwndClient) == MBID_CANCEL) return;
    exitAnswered = true;
    WinPostMsg(hwnd, WM_QUIT, nullptr, nullptr);
}

MRESULT TMyWindow::OnClose(HWND hwnd, ULONG, MPARAM, MPARAM)
{
    RequestExit(hwnd);
    ShowPendingRunReport(hwnd);
    return nullptr;
}

MRESULT TMyWindow::OnRunReport(HWND hwnd, ULONG, MPARAM mp1, MPARAM)
{
    TakeRunReport(hwnd, static_cast<HFILE>(LONGFROMMP(mp1)));
    return nullptr;
}

MRESULT TMyWindow::OnSaveApplication(HWND, ULONG, MPARAM, MPARAM)
{
    // Nobody is there to answer a question: the changed text is kept and
    // offered at the next start.
    KeepUnsavedText();
    endedFromOutside = true;
    return nullptr;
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
    ApplySavedFont();
    WinSendMsg(::hwndEdit, MLM_SETTEXTCOLOR, MPFROMLONG(static_cast<ULONG>(foreColor)), nullptr);
    WinSendMsg(::hwndEdit, MLM_SETBACKCOLOR, MPFROMLONG(static_cast<ULONG>(backColor)), nullptr);
    // Before the file comes in, so that its text is not moved between documents.
    ApplyViewOptions();
    // The saved colours are no edit that Undo could take back.
    WinSendMsg(::hwndEdit, MLM_RESETUNDO, nullptr, nullptr);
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
    case MENU_FILE:
        SetItemEnabled(menu, CMD_SAVE, LONGFROMMR(WinSendMsg(::hwndEdit, MLM_QUERYCHANGED, nullptr, nullptr)) != 0);
        break;
    case MENU_EDIT: {
        SetItemEnabled(menu, CMD_UNDO, SHORT1FROMMR(WinSendMsg(::hwndEdit, MLM_QUERYUNDO, nullptr, nullptr)) != 0);
        bool selection = HasSelection();
        SetItemEnabled(menu, CMD_COPY, selection);
        SetItemEnabled(menu, CMD_CUT, selection);
        SetItemEnabled(menu, CMD_PASTE, WinQueryClipbrdFmtInfo(hab, CF_TEXT, nullptr) != FALSE);
        SetItemEnabled(menu, CMD_CLEAR, selection);
        SetItemEnabled(menu, CMD_SEARCH, LONGFROMMR(WinSendMsg(::hwndEdit, MLM_QUERYTEXTLENGTH, nullptr, nullptr)) != 0);
        SetItemEnabled(menu, CMD_SEARCH_AGAIN, searchAgainEnabled != 0);
        break;
    }
    case MENU_OPTIONS:
        ShowViewOptionChecks(menu);
        break;
    case MENU_COMPILE:
        SetItemEnabled(menu, CMD_RUN, LONGFROMMR(WinSendMsg(::hwndEdit, MLM_QUERYTEXTLENGTH, nullptr, nullptr)) != 0);
        break;
    case MENU_HELP:
        if (helpAvailable == 0) {
            HWND menuBar = WinWindowFromID(WinQueryWindow(hwnd, QW_PARENT), FID_MENU);
            SetItemEnabled(menuBar, CMD_HELP_INDEX, false);
            SetItemEnabled(menuBar, CMD_USING_HELP, false);
            SetItemEnabled(menuBar, CMD_GENERAL_HELP, false);
        }
        break;
    default:
        break;
    }
    return nullptr;
}

MRESULT TMyWindow::OnCommand(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    const MRESULT result = RunCommand(hwnd, msg, mp1, mp2);
    // The errors of a run that ended while a dialog of the command was open.
    ShowPendingRunReport(hwnd);
    return result;
}

MRESULT TMyWindow::RunCommand(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    USHORT command = SHORT1FROMMP(mp1);
    switch (command) {
    case CMD_NEW:
        NewFile(hwnd);
        return nullptr;
    case CMD_OPEN:
        OpenFile(hwnd, 0);
        return nullptr;
    case CMD_IMPORT:
        OpenFile(hwnd, 1);
        return nullptr;
    case CMD_SAVE:
        SaveFile(hwnd);
        return nullptr;
    case CMD_SAVE_AS:
        SaveFileAs(hwnd);
        return nullptr;
    case CMD_EXIT:
        RequestExit(hwnd);
        return nullptr;
    case CMD_UNDO:
        UndoEdit();
        return nullptr;
    case CMD_CUT:
    case CMD_COPY:
    case CMD_PASTE:
    case CMD_CLEAR:
        ClipboardCommand(command);
        return nullptr;
    case CMD_SEARCH:
        SearchAndReplace(hwnd);
        return nullptr;
    case CMD_SEARCH_AGAIN:
        SearchAgain();
        return nullptr;
    case CMD_GOTO_LINE:
        GoToLineCommand(hwnd);
        return nullptr;
    case CMD_COMPILE:
        CompileCommand(hwnd);
        return nullptr;
    case CMD_BUILD:
        BuildCommand(hwnd);
        return nullptr;
    case CMD_HELP_INDEX:
        if (helpAvailable) ShowHelpIndex();
        return nullptr;
    case CMD_GENERAL_HELP:
        if (helpAvailable) ShowGeneralHelp();
        return nullptr;
    case CMD_USING_HELP:
        if (helpAvailable) ShowUsingHelp();
        return nullptr;
    case CMD_REXX_BOOK:
        OpenRexxBook("");
        return nullptr;
    case CMD_BOOK_LOOKUP:
        LookUpSelectedKeyword();
        return nullptr;
    case CMD_RUN:
        RunProcedureCommand(hwnd);
        return nullptr;
    case CMD_REXXTRY: {
        TRexxTryDlg rexxTry(HWND_DESKTOP, hwnd, 0, DLG_REXXTRY, "", rexxTryHistory);
        rexxTry.RunModal();
        return nullptr;
    }
    case CMD_FONTS:
        SelectFont(hwnd, msg, mp1, mp2);
        return nullptr;
    case CMD_COLORS: {
        TColorDlg colors(HWND_DESKTOP, hwnd, 0, DLG_COLORS, "");
        colors.RunModal();
        return nullptr;
    }
    case CMD_SYNTAX_HIGHLIGHTING:
    case CMD_LINE_NUMBERS:
        ToggleViewOption(command);
        return nullptr;
    case CMD_PREFERENCES: {
        TPreferenceDlg preferences(HWND_DESKTOP, hwnd, 0, DLG_PREFERENCES, "");
        preferences.RunModal();
        return nullptr;
    }
    case CMD_ABOUT: {
        TDialog about(HWND_DESKTOP, hwnd, 0, DLG_ABOUT, "");
        about.RunModal();
        return nullptr;
    }
    default:
        if (InsertTemplateCommand(command)) return nullptr;
        return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

// A copy of a changed text is kept while the user works.
MRESULT TMyWindow::OnTimer(HWND, ULONG, MPARAM mp1, MPARAM)
{
    if (LONGFROMMP(mp1) == keepTimer) KeepChangedTextNow();
    return nullptr;
}

// Coming back to the window is when another program's change to the file
// is noticed.
MRESULT TMyWindow::OnActivate(HWND hwnd, ULONG, MPARAM mp1, MPARAM)
{
    if (SHORT1FROMMP(mp1)) CheckDiskVersion(hwnd);
    return nullptr;
}

// A colour step undone or redone by a key never passes the Undo command:
// the edit control says so, and the colours kept for the settings follow.
MRESULT TMyWindow::OnControl(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (SHORT2FROMMP(mp1) == MLN_CHANGE) NoteTextEdited();
    if (SHORT2FROMMP(mp1) == MLN_CHARREFUSED) {
        ShowCharacterRefused(hwnd, LONGFROMMP(mp2));
        return nullptr;
    }
    if (SHORT2FROMMP(mp1) == MLN_UNDOCOLOR) {
        RefreshColorsFromEdit();
        return nullptr;
    }
    return TEditWindow::OnControl(hwnd, msg, mp1, mp2);
}
