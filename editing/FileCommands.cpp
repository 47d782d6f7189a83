#include "editing/FileCommands.h"

#include "framework/Help.h"
#include "framework/MessageBoxes.h"
#include "resources/ids.h"
#include "state/Document.h"
#include "state/EditorState.h"

#include "pm/dos.h"
#include "pm/mle.h"
#include "pm/stddlg.h"

#include <cstring>

namespace {

constexpr ULONG transferSize = 4096;
constexpr USHORT questionStyle = MB_YESNOCANCEL | MB_ICONQUESTION;

// A path that does not fit the document's name buffer is refused: a cut
// path would name some other file.
void ShowPathTooLong(HWND owner)
{
    ShowMessageBox(owner, "The path name is longer than 255 characters.", "Quillet", MB_OK | MB_WARNING | MB_MOVEABLE,
                   beepEnabled);
}

void SetChanged(BOOL changed)
{
    WinSendMsg(hwndEdit, MLM_SETCHANGED, MPFROMSHORT(static_cast<USHORT>(changed)), nullptr);
}

// Open and close the file at once: creates it when new and tells whether it
// was there before. FALSE when it cannot be opened for writing.
bool ProbeOutputFile(PCSZ path, ULONG& action)
{
    HFILE file;
    if (DosOpen(path, &file, &action, 0, FILE_NORMAL, OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_OPEN_IF_EXISTS,
                OPEN_SHARE_DENYNONE | OPEN_ACCESS_WRITEONLY, nullptr) != NO_ERROR)
        return false;
    DosClose(file);
    return true;
}

FILEDLG FileDialogRecord(ULONG fl, PSZ title)
{
    FILEDLG record{};
    record.cbSize = 328;
    record.fl = fl;
    record.ulUser = 0;
    record.lReturn = 0;
    record.lSRC = 0;
    record.pszTitle = title;
    record.pszOKButton = nullptr;
    record.pfnDlgProc = FileDlgProc;
    record.hMod = 0;
    record.usDlgId = DLG_FILE;
    return record;
}

}  // namespace

USHORT AskSaveChanges(HWND owner)
{
    if (LONGFROMMR(WinSendMsg(hwndEdit, MLM_QUERYCHANGED, nullptr, nullptr)) == 0) return MBID_NO;
    WinLoadMessage(hab, 0, MSG_ASK_SAVE_CHANGES, sizeof messageBuffer, messageBuffer);
    switch (ShowMessageBox(owner, messageBuffer, "", questionStyle, 0)) {
    case MBID_CANCEL:
        return MBID_CANCEL;
    case MBID_YES:
        // A save that did not happen (Save As cancelled, a failed write)
        // must not let the caller drop the text.
        return SaveFile(owner) ? MBID_NO : MBID_CANCEL;
    default:
        return MBID_NO;
    }
}

void NewFile(HWND owner)
{
    if (AskSaveChanges(owner) == MBID_CANCEL) return;
    ClearDocument();
    SetFileName(nullptr);
}

void ClearDocument()
{
    WinSendMsg(hwndEdit, MLM_DISABLEREFRESH, nullptr, nullptr);
    LONG length = LONGFROMMR(WinSendMsg(hwndEdit, MLM_QUERYTEXTLENGTH, nullptr, nullptr));
    WinSendMsg(hwndEdit, MLM_SETSEL, MPFROMLONG(0), MPFROMLONG(static_cast<ULONG>(length)));
    WinSendMsg(hwndEdit, MLM_CLEAR, nullptr, nullptr);
    SetChanged(FALSE);
    WinSendMsg(hwndEdit, MLM_ENABLEREFRESH, nullptr, nullptr);
}

void OpenFile(HWND owner, ULONG import)
{
    if (!import && AskSaveChanges(owner) == MBID_CANCEL) return;

    char title[256];
    if (WinLoadString(hab, 0, STR_OPEN_TITLE, sizeof title, title) == 0) {
        ShowTableMessage(owner, MSG_CANNOT_LOAD_STRING);
        return;
    }
    FILEDLG record = FileDialogRecord(FDS_CENTER | FDS_CUSTOM | FDS_HELPBUTTON | FDS_OPEN_DIALOG, title);

    char filter[256];
    if (WinLoadString(hab, 0, STR_FILE_FILTER, sizeof filter, filter) == 0) {
        ShowTableMessage(owner, MSG_CANNOT_LOAD_STRING);
        return;
    }

    // The dialog starts in the document's folder; an untitled document
    // starts in the current directory.
    std::size_t directoryLength = 0;
    for (std::size_t i = 0; fileName[i] != '\0'; ++i)
        if (fileName[i] == '\\' || fileName[i] == '/') directoryLength = i + 1;
    if (directoryLength + std::strlen(filter) < sizeof record.szFullFile) {
        std::memcpy(record.szFullFile, fileName, directoryLength);
        std::strcpy(record.szFullFile + directoryLength, filter);
    } else {
        std::strcpy(record.szFullFile, filter);
    }

    if (WinFileDlg(HWND_DESKTOP, owner, &record) == 0 || record.lReturn != DID_OK) return;
    if (std::strlen(record.szFullFile) >= sizeof fileName) {
        ShowPathTooLong(owner);
        return;
    }

    if (!import) {
        ClearDocument();
        SetFileName(record.szFullFile);
    }
    LoadFile(owner, record.szFullFile);
    if (import) {
        SetChanged(TRUE);
    } else {
        // Loading a file is not an edit: Undo must not empty the document.
        WinSendMsg(hwndEdit, MLM_RESETUNDO, nullptr, nullptr);
    }
}

void LoadFile(HWND owner, PCSZ path)
{
    WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE));

    HFILE file;
    ULONG action;
    FILESTATUS3 status;
    PVOID transferBuffer = nullptr;
    if (DosOpen(path, &file, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW,
                OPEN_SHARE_DENYNONE | OPEN_ACCESS_READONLY, nullptr) != NO_ERROR) {
        ShowTableMessage(owner, MSG_CANNOT_OPEN_INPUT);
        SetFileName(nullptr);
    } else if (DosQueryFileInfo(file, FIL_STANDARD, &status, sizeof status) != NO_ERROR) {
        // Only a file larger than the edit control can address gets here.
        ShowTableMessage(owner, MSG_CANNOT_READ);
        SetFileName(nullptr);
        DosClose(file);
    } else if (DosAllocMem(&transferBuffer, transferSize, PAG_COMMIT | PAG_READ | PAG_WRITE | OBJ_TILE) != NO_ERROR) {
        ShowTableMessage(owner, MSG_CANNOT_ALLOCATE);
        DosClose(file);
    } else {
        // The control makes room for the whole file at once.
        WinSendMsg(hwndEdit, MLM_SETIMPORTSIZE, MPFROMLONG(status.cbFile), nullptr);
        IPT insertionPoint = -1;
        ULONG total = 0;
        bool failed = false;
        while (total < status.cbFile) {
            ULONG read = 0;
            if (DosRead(file, transferBuffer, transferSize, &read) != NO_ERROR) {
                SetFileName(nullptr);
                ShowTableMessage(owner, MSG_CANNOT_READ);
                failed = true;
                break;
            }
            if (read == 0) break;
            WinSendMsg(hwndEdit, MLM_SETIMPORTEXPORT, MPFROMP(transferBuffer), MPFROMLONG(read));
            WinSendMsg(hwndEdit, MLM_IMPORT, MPFROMP(&insertionPoint), MPFROMLONG(read));
            total += read;
            // A large file takes a while: the window keeps painting, and
            // what the user types meanwhile is dropped, not put into a
            // half-loaded text.
            WinKeepAlive(hab);
        }
        if (!failed) SetChanged(FALSE);
        DosFreeMem(transferBuffer);
        DosClose(file);
        if (!failed) UpdateTitle();
    }

    WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));
}

BOOL SaveFile(HWND owner)
{
    if (fileName[0] == '\0') return SaveFileAs(owner);
    // The new text goes into a new file beside the old one, which replaces
    // the old file only once every byte is written and on the disk, so a
    // failed save never loses what was saved before. A file that must be
    // written in place is first copied to a backup in the user's Quillet
    // folder.
    DosSetBackupDirectory(iniDirectory);
    HFILE file;
    ULONG action;
    const APIRET opened = DosOpen(fileName, &file, &action, 0, FILE_NORMAL, OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_OPEN_IF_EXISTS,
                                  OPEN_SHARE_DENYNONE | OPEN_ACCESS_WRITEONLY | OPEN_FLAGS_REPLACE_ON_CLOSE, nullptr);
    if (opened != NO_ERROR) {
        // A disk too full for the backup of the old text is a write that failed.
        ShowTableMessage(owner, opened == ERROR_DISK_FULL ? MSG_CANNOT_WRITE : MSG_CANNOT_OPEN_OUTPUT);
        return FALSE;
    }
    BOOL written = WriteDocument(file);
    // Nothing short of the whole text may replace the old file.
    if (!written) DosAbandonReplacement(file);
    if (DosClose(file) != NO_ERROR || !written) {
        ShowTableMessage(owner, MSG_CANNOT_WRITE);
        SetChanged(TRUE);
        return FALSE;
    }
    return TRUE;
}

BOOL WriteDocument(HFILE file)
{
    ULONG length = LONGFROMMR(WinSendMsg(hwndEdit, MLM_QUERYTEXTLENGTH, nullptr, nullptr));
    if (length == 0) return TRUE;
    ULONG lines = LONGFROMMR(WinSendMsg(hwndEdit, MLM_QUERYLINECOUNT, nullptr, nullptr));
    if (lines == 0) return TRUE;
    ULONG limit = length + lines - 1;

    PVOID transferBuffer;
    if (DosAllocMem(&transferBuffer, transferSize, PAG_COMMIT | PAG_READ | PAG_WRITE | OBJ_TILE) != NO_ERROR)
        return FALSE;
    WinSendMsg(hwndEdit, MLM_SETIMPORTEXPORT, MPFROMP(transferBuffer), MPFROMLONG(transferSize));

    IPT exportPoint = 0;
    ULONG count = transferSize;
    BOOL written = TRUE;
    for (;;) {
        ULONG exported = LONGFROMMR(WinSendMsg(hwndEdit, MLM_EXPORT, MPFROMP(&exportPoint), MPFROMP(&count)));
        count = transferSize;
        ULONG actual = 0;
        if (exported != 0 && (DosWrite(file, transferBuffer, exported, &actual) != NO_ERROR || actual != exported)) {
            written = FALSE;
            break;
        }
        if (exported == 0 || static_cast<ULONG>(exportPoint) >= limit) break;
    }
    if (written) SetChanged(FALSE);
    DosFreeMem(transferBuffer);
    return written;
}

BOOL SaveFileAs(HWND owner)
{
    char candidate[256];
    std::strcpy(candidate, fileName);
    ULONG action = 0;
    for (;;) {
        if (AskSaveFileName(candidate) == 0) return FALSE;
        if (!ProbeOutputFile(candidate, action)) {
            ShowTableMessage(owner, MSG_CANNOT_OPEN_OUTPUT);
            return FALSE;
        }
        if (action != FILE_EXISTED) break;
        WinLoadMessage(hab, 0, MSG_ASK_OVERWRITE, sizeof messageBuffer, messageBuffer);
        ULONG answer = ShowMessageBox(hwndEdit, messageBuffer, "", questionStyle, 0);
        if (answer == MBID_YES) break;
        if (answer == MBID_CANCEL) return FALSE;
    }
    SetFileName(candidate);
    if (SaveFile(owner)) return TRUE;
    // The empty file that the check above made for a new name goes again:
    // a failed Save As leaves nothing behind.
    if (action != FILE_EXISTED) DosDelete(candidate);
    return FALSE;
}

ULONG AskSaveFileName(char (&name)[256])
{
    char title[256];
    if (WinLoadString(hab, 0, STR_SAVE_TITLE, sizeof title, title) == 0) {
        ShowTableMessage(hwndClient, MSG_CANNOT_LOAD_STRING);
        title[0] = '\0';
    }
    FILEDLG record = FileDialogRecord(
        FDS_CENTER | FDS_CUSTOM | FDS_HELPBUTTON | FDS_SAVEAS_DIALOG | FDS_ENABLEFILELB, title);
    std::strcpy(record.szFullFile, name);

    for (;;) {
        if (WinFileDlg(HWND_DESKTOP, hwndClient, &record) == 0 || record.lReturn != DID_OK) return 0;
        if (std::strlen(record.szFullFile) < sizeof name) break;
        ShowPathTooLong(hwndClient);
    }
    std::strcpy(name, record.szFullFile);
    return 1;
}

extern "C" __attribute__((visibility("default"))) MRESULT FileDlgProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    switch (msg & 0xffff) {
    case WM_COMMAND:
        if (SHORT1FROMMP(mp1) == BTN_HELP) WinSendMsg(hwnd, WM_HELP, nullptr, nullptr);
        break;
    case WM_HELP: {
        auto* record = static_cast<FILEDLG*>(WinQueryWindowPtr(hwnd, QWL_USER));
        if (record && (record->fl & FDS_OPEN_DIALOG)) {
            ShowDialogHelp(HELP_OPEN);
            return nullptr;
        }
        if (record && (record->fl & FDS_SAVEAS_DIALOG)) {
            ShowDialogHelp(HELP_SAVE_AS);
            return nullptr;
        }
        break;
    }
    default:
        break;
    }
    return WinDefFileDlgProc(hwnd, msg, mp1, mp2);
}
