#include "editing/FileCommands.h"

#include "framework/Help.h"
#include "framework/MessageBoxes.h"
#include "resources/ids.h"
#include "state/Document.h"
#include "state/EditorState.h"

#include "pm/dos.h"
#include "pm/mle.h"
#include "pm/stddlg.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr USHORT questionStyle = MB_YESNOCANCEL | MB_ICONQUESTION;

bool checkingDisk = false;

// A path that does not fit the document's name buffer is refused: a cut
// path would name some other file.
void ShowPathTooLong(HWND owner)
{
    ShowMessageBox(owner, "The path name is longer than 255 characters.", "Quillet", MB_OK | MB_WARNING | MB_MOVEABLE,
                   beepEnabled);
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

// The REXX file types that the desktop's file type for Quillet lists, with
// .CMD, the procedures' own, first.
char cmdType[] = "*.CMD";
char rexType[] = "*.REX";
char rexxType[] = "*.REXX";
char rxType[] = "*.RX";
char allRexxTypes[] = "REXX procedures (*.CMD;*.REX;*.REXX;*.RX)";
PSZ rexxTypes[] = {cmdType, rexType, rexxType, rxType, allRexxTypes, nullptr};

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

// The text into the file at path, whole or not at all. FALSE after the
// user was shown why not.
bool WriteToFile(HWND owner, PCSZ path)
{
    // The new text goes into a new file beside the old one, which replaces
    // the old file only once every byte is written and on the disk, so a
    // failed save never loses what was saved before. A file that must be
    // written in place is first copied to a backup in the user's Quillet
    // folder.
    DosSetBackupDirectory(iniDirectory);
    HFILE file;
    ULONG action;
    const APIRET opened = DosOpen(path, &file, &action, 0, FILE_NORMAL, OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_OPEN_IF_EXISTS,
                                  OPEN_SHARE_DENYNONE | OPEN_ACCESS_WRITEONLY | OPEN_FLAGS_REPLACE_ON_CLOSE, nullptr);
    if (opened != NO_ERROR) {
        // A disk too full for the backup of the old text is a write that failed.
        ShowTableMessage(owner, opened == ERROR_DISK_FULL ? MSG_CANNOT_WRITE : MSG_CANNOT_OPEN_OUTPUT);
        return false;
    }
    BOOL written = WriteDocument(file);
    // Nothing short of the whole text may replace the old file.
    if (!written) DosAbandonReplacement(file);
    if (DosClose(file) != NO_ERROR || !written) {
        ShowTableMessage(owner, MSG_CANNOT_WRITE);
        return false;
    }
    return true;
}

// A file that cannot be read anew (gone or unreadable since the question)
// leaves the old text, marked changed: it is not what the disk holds. What
// the disk holds now has been said, and is not said again at the next
// activation.
void ReloadFailed(HWND owner)
{
    MarkChanged();
    AcceptDiskVersion(false);
    AskAboutDisk(owner, MSG_RELOAD_FAILED, MB_OK | MB_WARNING);
}

// The file's new version in place of the text, as one step that Undo takes
// back.
void ReloadFile(HWND owner)
{
    HFILE file;
    ULONG action;
    FILESTATUS3 status;
    if (DosOpen(fileName, &file, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW,
                OPEN_SHARE_DENYNONE | OPEN_ACCESS_READONLY, nullptr) != NO_ERROR) {
        ReloadFailed(owner);
        return;
    }
    if (DosQueryFileInfo(file, FIL_STANDARD, &status, sizeof status) != NO_ERROR) {
        DosClose(file);
        ReloadFailed(owner);
        return;
    }
    WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE));
    const ImportResult result = ReplaceText(file, status.cbFile);
    DosClose(file);
    WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));
    switch (result) {
    case ImportResult::Done:
        MarkSaved();
        break;
    case ImportResult::ReadFailed:
    case ImportResult::DoesNotFit:  // the file changed again while it was read
        ReloadFailed(owner);
        break;
    case ImportResult::NoMemory:
        ShowTableMessage(owner, MSG_CANNOT_ALLOCATE);
        break;
    case ImportResult::Interrupted:
        break;
    }
}

// An empty text keeps its changed mark when saved (the file is written all
// the same); any other text is now the file's.
void MarkSavedUnlessEmpty()
{
    if (LONGFROMMR(WinSendMsg(hwndEdit, MLM_QUERYTEXTLENGTH, nullptr, nullptr)) != 0)
        MarkSaved();
    else
        AcceptDiskVersion(true);
}

}  // namespace

USHORT AskAboutDisk(HWND owner, ULONG message, ULONG style)
{
    char format[256];
    WinLoadMessage(hab, 0, message, sizeof format, format);
    // The name may fill the whole of fileName: the text is composed in a
    // buffer of its own rather than in messageBuffer.
    char text[sizeof format + sizeof fileName];
    std::snprintf(text, sizeof text, format, fileName);
    return static_cast<USHORT>(ShowMessageBox(owner, text, "Quillet", style | MB_MOVEABLE, 0));
}

void CheckDiskVersion(HWND owner)
{
    // A question already on the screen (a box over the window) is answered
    // before another is asked.
    if (checkingDisk) return;
    checkingDisk = true;
    switch (CompareDiskVersion()) {
    case DiskVersion::Same:
        break;
    case DiskVersion::Missing:
        AcceptDiskVersion(false);
        AskAboutDisk(owner, MSG_DISK_MISSING, MB_OK | MB_INFORMATION);
        MarkChanged();
        break;
    case DiskVersion::Changed: {
        const bool changed = DocumentChanged();
        AcceptDiskVersion(false);
        const USHORT answer = changed ? AskAboutDisk(owner, MSG_DISK_CHANGED_LOSE,
                                                     MB_YESNO | MB_WARNING | MB_DEFBUTTON2)
                                      : AskAboutDisk(owner, MSG_DISK_CHANGED, MB_YESNO | MB_QUERY);
        if (answer == MBID_YES) ReloadFile(owner);
        break;
    }
    }
    checkingDisk = false;
}

USHORT AskSaveChanges(HWND owner)
{
    if (!DocumentChanged()) return MBID_NO;
    WinLoadMessage(hab, 0, MSG_ASK_SAVE_CHANGES, sizeof messageBuffer, messageBuffer);
    switch (ShowMessageBox(owner, messageBuffer, "", questionStyle, 0)) {
    case MBID_YES:
        // A save that did not happen (Save As cancelled, a failed write)
        // must not let the caller drop the text.
        return SaveFile(owner) ? MBID_NO : MBID_CANCEL;
    case MBID_NO:
        return MBID_NO;
    default:
        // Cancel, or a box that was never answered (the program is being
        // ended): the text stays.
        return MBID_CANCEL;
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
    ForgetCodePage();
    MarkSaved();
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
    record.papszITypeList = rexxTypes;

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
    LoadFile(owner, record.szFullFile, import != 0);
    if (import) {
        MarkChanged();
    } else {
        // Loading a file is not an edit: Undo must not empty the document.
        WinSendMsg(hwndEdit, MLM_RESETUNDO, nullptr, nullptr);
    }
}

void LoadFile(HWND owner, PCSZ path, bool insert)
{
    WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE));

    HFILE file;
    ULONG action;
    FILESTATUS3 status;
    if (DosOpen(path, &file, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW,
                OPEN_SHARE_DENYNONE | OPEN_ACCESS_READONLY, nullptr) != NO_ERROR) {
        ShowTableMessage(owner, MSG_CANNOT_OPEN_INPUT);
        SetFileName(nullptr);
    } else if (DosQueryFileInfo(file, FIL_STANDARD, &status, sizeof status) != NO_ERROR) {
        // Only a file larger than the edit control can address gets here.
        ShowTableMessage(owner, MSG_CANNOT_READ);
        SetFileName(nullptr);
        DosClose(file);
    } else {
        switch (ImportText(file, status.cbFile, insert ? ImportAs::Insertion : ImportAs::Document)) {
        case ImportResult::Done:
            DosClose(file);
            // The document's own file: the text is that file, and its version
            // on the disk is the one later changes are measured against.
            // Import marks the text changed itself.
            if (std::strcmp(path, fileName) == 0) MarkSaved();
            UpdateTitle();
            break;
        case ImportResult::ReadFailed:
            DosClose(file);
            SetFileName(nullptr);
            ShowTableMessage(owner, MSG_CANNOT_READ);
            break;
        case ImportResult::NoMemory:
            DosClose(file);
            ShowTableMessage(owner, MSG_CANNOT_ALLOCATE);
            break;
        case ImportResult::DoesNotFit: {
            DosClose(file);
            char format[256];
            WinLoadMessage(hab, 0, MSG_IMPORT_NOT_IN_CP850, sizeof format, format);
            char text[sizeof format + CCHMAXPATH];
            std::snprintf(text, sizeof text, format, path);
            ShowMessageBox(owner, text, "Quillet", MB_OK | MB_WARNING | MB_MOVEABLE, beepEnabled);
            break;
        }
        case ImportResult::Interrupted:
            // The program is ending: what came is part of a file still on
            // the disk, which no save may take for the whole, and nothing
            // to keep or ask about on the way out.
            DosClose(file);
            if (std::strcmp(path, fileName) == 0) {
                SetFileName(nullptr);
                MarkSaved();
            }
            break;
        }
    }

    WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));
}

void ShowCharacterRefused(HWND owner, ULONG character)
{
    // The character itself, as UTF-8, beside its number.
    char shown[5] = {};
    if (character < 0x80) {
        shown[0] = static_cast<char>(character);
    } else if (character < 0x800) {
        shown[0] = static_cast<char>(0xc0 | (character >> 6));
        shown[1] = static_cast<char>(0x80 | (character & 0x3f));
    } else if (character < 0x10000) {
        shown[0] = static_cast<char>(0xe0 | (character >> 12));
        shown[1] = static_cast<char>(0x80 | ((character >> 6) & 0x3f));
        shown[2] = static_cast<char>(0x80 | (character & 0x3f));
    } else {
        shown[0] = static_cast<char>(0xf0 | (character >> 18));
        shown[1] = static_cast<char>(0x80 | ((character >> 12) & 0x3f));
        shown[2] = static_cast<char>(0x80 | ((character >> 6) & 0x3f));
        shown[3] = static_cast<char>(0x80 | (character & 0x3f));
    }
    char format[256];
    WinLoadMessage(hab, 0, MSG_CHAR_NOT_IN_CP850, sizeof format, format);
    char text[sizeof format + 16];
    std::snprintf(text, sizeof text, format, shown, static_cast<unsigned long>(character));
    ShowMessageBox(owner, text, "Quillet", MB_OK | MB_WARNING | MB_MOVEABLE, beepEnabled);
}

BOOL SaveFile(HWND owner)
{
    if (fileName[0] == '\0') return SaveFileAs(owner);
    // Another program's version of the file is never overwritten unseen.
    if (SaveWouldOverwriteChange() && AskAboutDisk(owner, MSG_DISK_CHANGED_SAVE, MB_YESNO | MB_WARNING | MB_DEFBUTTON2) !=
                                          MBID_YES)
        return FALSE;
    if (!WriteToFile(owner, fileName)) return FALSE;
    MarkSavedUnlessEmpty();
    return TRUE;
}

BOOL WriteDocument(HFILE file)
{
    return ExportText(file);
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
        if (answer != MBID_NO) return FALSE;
    }
    // The document takes the new name only once its text is there: a save
    // that failed leaves the name and the title as they were, and the empty
    // file that the check above made for a new name goes again.
    if (!WriteToFile(owner, candidate)) {
        if (action != FILE_EXISTED) DosDelete(candidate);
        return FALSE;
    }
    SetFileName(candidate);
    MarkSavedUnlessEmpty();
    return TRUE;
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
