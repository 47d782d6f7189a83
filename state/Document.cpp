#include "state/Document.h"

#include "resources/ids.h"
#include "state/EditorState.h"

#include "pm/dos.h"
#include "pm/dosuser.h"
#include "pm/mle.h"

#include <cstring>
#include <new>

namespace {

constexpr ULONG transferSize = 4096;

// One version of the file on the disk, or its absence.
struct Version {
    bool known = false;    // nothing remembered: nothing to compare
    bool present = false;  // the file was there
    FILEIDENTITY identity{};
};

// The version the text was loaded from or saved to, which Save compares
// against, and the version the user last saw, which activation compares
// against.
Version baseVersion;
Version seenVersion;

// A text being read into a document that had no unsaved changes is only a
// part of a file that is still on the disk.
bool loadingUnchangedText = false;

// A text being replaced by its file read anew, which can still be put back.
struct Replacement {
    bool active = false;
    bool heldUnsavedText = false;
    bool hadText = false;
    bool started = false;  // the old text has left the control
    bool putBack = false;
    ULONG oldCodePage = CP_UTF8;  // the old text's, which Undo or a put back must bring back with it
    ULONG newCodePage = CP_UTF8;  // the file's
};
Replacement replacement;

Version CurrentVersion()
{
    Version version;
    if (fileName[0] == '\0') return version;
    version.known = true;
    version.present = DosQueryFileIdentity(fileName, &version.identity) == NO_ERROR;
    return version;
}

bool SameVersion(const Version& a, const Version& b)
{
    if (a.present != b.present) return false;
    if (!a.present) return true;
    return a.identity.size == b.identity.size && a.identity.modifiedSeconds == b.identity.modifiedSeconds &&
           a.identity.modifiedNanoseconds == b.identity.modifiedNanoseconds &&
           a.identity.device == b.identity.device && a.identity.inode == b.identity.inode;
}

LONG DocumentLength()
{
    return static_cast<LONG>(LONGFROMMR(WinSendMsg(hwndEdit, MLM_QUERYTEXTLENGTH, nullptr, nullptr)));
}

void SetMark(BOOL changed)
{
    WinSendMsg(hwndEdit, MLM_SETCHANGED, MPFROMSHORT(static_cast<USHORT>(changed)), nullptr);
}

}  // namespace

void SetFileName(PCSZ path)
{
    if (path == nullptr || std::strlen(path) >= sizeof fileName) {
        // A path that does not fit would name some other file; callers refuse
        // such paths before they get here.
        fileName[0] = '\0';
    } else if (path != fileName) {
        std::strcpy(fileName, path);
    }
    baseVersion = seenVersion = Version{};
    UpdateTitle();
}

void UpdateTitle()
{
    if (hwndFrame == 0) return;
    char title[256];
    std::size_t used = 0;
    auto append = [&](const char* text) {
        for (; *text != '\0' && used + 1 < sizeof title; ++text) title[used++] = *text;
        title[used] = '\0';
    };
    WinLoadString(hab, 0, STR_PROGRAM_TITLE, sizeof textBuffer, textBuffer);
    append(textBuffer);
    append(" - ");
    if (fileName[0] != '\0') {
        // The title shows the name in upper case; fileName keeps the case
        // that reaches the file, which matters on a case-sensitive system.
        // A path too long for the title loses its start, so that the file's
        // own name stays in sight; it is cut between characters, not inside
        // one.
        const char* shown = fileName;
        const std::size_t room = sizeof title - 1 - used;
        if (std::strlen(fileName) > room) {
            append("...");
            shown = fileName + std::strlen(fileName) - (room - 3);
            while ((static_cast<unsigned char>(*shown) & 0xc0) == 0x80) ++shown;
        }
        const std::size_t nameStart = used;
        append(shown);
        WinUpper(hab, 0, 0, title + nameStart);
    } else {
        WinLoadString(hab, 0, STR_UNTITLED, sizeof textBuffer, textBuffer);
        append(textBuffer);
    }
    WinSetWindowText(hwndFrame, title);
}

bool DocumentHoldsUnsavedText()
{
    return DocumentChanged() && !loadingUnchangedText;
}

bool DocumentChanged()
{
    return hwndEdit != 0 && LONGFROMMR(WinSendMsg(hwndEdit, MLM_QUERYCHANGED, nullptr, nullptr)) != 0;
}

void MarkChanged()
{
    SetMark(TRUE);
}

void MarkSaved()
{
    SetMark(FALSE);
    AcceptDiskVersion(true);
}

ULONG DocumentCodePage()
{
    const ULONG codePage = LONGFROMMR(WinSendMsg(hwndEdit, MLM_QUERYCODEPAGE, nullptr, nullptr));
    return codePage != 0 ? codePage : CP_UTF8;
}

void ForgetCodePage()
{
    WinSendMsg(hwndEdit, MLM_SETCODEPAGE, MPFROMLONG(CP_UTF8), nullptr);
}

namespace {

// Tells the edit control which code page the imports that follow are in;
// false when the file must not come in.
bool ChooseCodePage(HFILE file, ULONG length, ImportAs as, ULONG codePage, ImportResult& refusal)
{
    const bool insertingIntoCp850 = as == ImportAs::Insertion && DocumentCodePage() == CP_850;
    BOOL fits = TRUE;
    if (codePage == 0 &&
        DosQueryTextCp(file, length, &codePage, insertingIntoCp850 ? &fits : nullptr) != NO_ERROR) {
        refusal = ImportResult::ReadFailed;
        return false;
    }
    if (replacement.active) {
        // The old text waits in the undo step. A file in another code page is
        // read with the control in UTF-8, which holds the characters of
        // both, so that neither the old text nor its undo step stands in
        // the way; the document takes the file's code page once all of it
        // is in.
        replacement.newCodePage = codePage;
        if (codePage != replacement.oldCodePage) WinSendMsg(hwndEdit, MLM_SETCODEPAGE, MPFROMLONG(CP_UTF8), nullptr);
        WinSendMsg(hwndEdit, MLM_SETIMPORTCP, MPFROMLONG(codePage), nullptr);
        return true;
    }
    if (as == ImportAs::Document) {
        WinSendMsg(hwndEdit, MLM_SETCODEPAGE, MPFROMLONG(codePage), nullptr);
        return true;
    }
    if (!fits) {
        refusal = ImportResult::DoesNotFit;
        return false;
    }
    WinSendMsg(hwndEdit, MLM_SETIMPORTCP, MPFROMLONG(codePage), nullptr);
    return true;
}

}  // namespace

ImportResult ImportText(HFILE file, ULONG length, ImportAs as, ULONG codePage)
{
    ImportResult refusal = ImportResult::Done;
    if (!ChooseCodePage(file, length, as, codePage, refusal)) return refusal;
    PVOID transferBuffer = nullptr;
    if (DosAllocMem(&transferBuffer, transferSize, PAG_COMMIT | PAG_READ | PAG_WRITE | OBJ_TILE) != NO_ERROR) {
        WinSendMsg(hwndEdit, MLM_SETIMPORTCP, MPFROMLONG(DocumentCodePage()), nullptr);
        return ImportResult::NoMemory;
    }
    loadingUnchangedText = replacement.active ? !replacement.heldUnsavedText : !DocumentChanged();
    // The control makes room for the whole file at once.
    WinSendMsg(hwndEdit, replacement.active ? MLM_REPLACEBYIMPORT : MLM_SETIMPORTSIZE, MPFROMLONG(length), nullptr);
    replacement.started = replacement.active;
    IPT insertionPoint = -1;
    ULONG total = 0;
    ImportResult result = ImportResult::Done;
    while (total < length) {
        ULONG read = 0;
        if (DosRead(file, transferBuffer, transferSize < length - total ? transferSize : length - total, &read) !=
            NO_ERROR) {
            result = ImportResult::ReadFailed;
            break;
        }
        if (read == 0) break;
        WinSendMsg(hwndEdit, MLM_SETIMPORTEXPORT, MPFROMP(transferBuffer), MPFROMLONG(read));
        if (LONGFROMMR(WinSendMsg(hwndEdit, MLM_IMPORT, MPFROMP(&insertionPoint), MPFROMLONG(read))) == 0) {
            // Only a file changed since its code page was chosen gets here.
            result = ImportResult::DoesNotFit;
            break;
        }
        total += read;
        // A large file takes a while: the window keeps painting, and what
        // the user types meanwhile is dropped, not put into a half-loaded
        // text.
        WinKeepAlive(hab);
        if (WinQueryEnding(hab) || replacement.putBack) {
            result = ImportResult::Interrupted;
            break;
        }
    }
    DosFreeMem(transferBuffer);
    loadingUnchangedText = false;
    WinSendMsg(hwndEdit, MLM_SETIMPORTCP, MPFROMLONG(DocumentCodePage()), nullptr);
    return result;
}

ImportResult ReplaceText(HFILE file, ULONG length)
{
    replacement = Replacement{true, DocumentHoldsUnsavedText(), DocumentLength() != 0, false, false,
                              DocumentCodePage(), DocumentCodePage()};
    const ImportResult result = ImportText(file, length, ImportAs::Document);
    if (result != ImportResult::Done) {
        PutBackReplacedText();
    } else if (replacement.newCodePage != replacement.oldCodePage) {
        // Undo would bring the old text back under the file's code page, and
        // a Save would then write it in a code page it was never in: a
        // reload that changes the code page is not undone.
        WinSendMsg(hwndEdit, MLM_SETCODEPAGE, MPFROMLONG(replacement.newCodePage), nullptr);
        WinSendMsg(hwndEdit, MLM_RESETUNDO, nullptr, nullptr);
    }
    replacement = Replacement{};
    return result;
}

void PutBackReplacedText()
{
    if (!replacement.active || replacement.putBack) return;
    replacement.putBack = true;
    if (!replacement.started) {
        // Nothing was taken out.
    } else if (replacement.hadText) {
        WinSendMsg(hwndEdit, MLM_UNDO, nullptr, nullptr);
    } else {
        WinSendMsg(hwndEdit, MLM_SETSEL, MPFROMLONG(0), MPFROMLONG(static_cast<ULONG>(DocumentLength())));
        WinSendMsg(hwndEdit, MLM_CLEAR, nullptr, nullptr);
    }
    WinSendMsg(hwndEdit, MLM_SETCODEPAGE, MPFROMLONG(replacement.oldCodePage), nullptr);
    // A redo would bring back a part of the file.
    WinSendMsg(hwndEdit, MLM_RESETUNDO, nullptr, nullptr);
    SetMark(TRUE);
    loadingUnchangedText = false;
}

BOOL ExportText(HFILE file)
{
    ULONG length = LONGFROMMR(WinSendMsg(hwndEdit, MLM_QUERYTEXTLENGTH, nullptr, nullptr));
    if (length == 0) return TRUE;
    ULONG lines = LONGFROMMR(WinSendMsg(hwndEdit, MLM_QUERYLINECOUNT, nullptr, nullptr));
    if (lines == 0) return TRUE;
    // The length counts a line break as one character, while the exported
    // text may spell it as the two bytes CR LF.
    ULONG limit = length + lines - 1;

    PVOID transferBuffer;
    if (DosAllocMem(&transferBuffer, transferSize, PAG_COMMIT | PAG_READ | PAG_WRITE | OBJ_TILE) != NO_ERROR)
        return FALSE;
    IPT exportPoint = 0;
    ULONG count = transferSize;
    BOOL written = TRUE;
    for (;;) {
        // Set each time: keeping the window alive may have let another
        // transfer use the control meanwhile.
        WinSendMsg(hwndEdit, MLM_SETIMPORTEXPORT, MPFROMP(transferBuffer), MPFROMLONG(transferSize));
        ULONG exported = LONGFROMMR(WinSendMsg(hwndEdit, MLM_EXPORT, MPFROMP(&exportPoint), MPFROMP(&count)));
        count = transferSize;
        ULONG actual = 0;
        if (exported != 0 && (DosWrite(file, transferBuffer, exported, &actual) != NO_ERROR || actual != exported)) {
            written = FALSE;
            break;
        }
        if (exported == 0 || static_cast<ULONG>(exportPoint) >= limit) break;
        // A large text takes a while to write: the window keeps painting,
        // and a program told to end stops short; the caller's file keeps
        // what it held, as after any failed write.
        WinKeepAlive(hab);
        if (WinQueryEnding(hab)) {
            written = FALSE;
            break;
        }
    }
    DosFreeMem(transferBuffer);
    return written;
}

bool CopyText(std::string& text)
{
    text.clear();
    // Large transfers: the copy is taken while the user waits, so it must
    // be as quick as the control can give it. The text's length counts
    // characters and line breaks, not the bytes they take, so the copy
    // grows until the control has no more to give.
    constexpr ULONG chunk = 1 << 20;
    IPT exportPoint = 0;
    try {
        for (;;) {
            const std::size_t used = text.size();
            text.resize(used + chunk);
            ULONG count = chunk;
            WinSendMsg(hwndEdit, MLM_SETIMPORTEXPORT, MPFROMP(text.data() + used), MPFROMLONG(chunk));
            const ULONG exported =
                LONGFROMMR(WinSendMsg(hwndEdit, MLM_EXPORT, MPFROMP(&exportPoint), MPFROMP(&count)));
            text.resize(used + exported);
            if (exported == 0) break;
        }
    } catch (const std::bad_alloc&) {
        text.clear();
        return false;
    }
    return true;
}

bool CopyTextInto(char* buffer, std::size_t capacity, std::size_t& used)
{
    used = 0;
    IPT exportPoint = 0;
    for (;;) {
        const std::size_t room = capacity - used;
        if (room == 0) {
            // Full: the text fits only if nothing is left to give.
            char probe;
            ULONG count = 1;
            WinSendMsg(hwndEdit, MLM_SETIMPORTEXPORT, MPFROMP(&probe), MPFROMLONG(1));
            return LONGFROMMR(WinSendMsg(hwndEdit, MLM_EXPORT, MPFROMP(&exportPoint), MPFROMP(&count))) == 0;
        }
        ULONG count = room > (1u << 30) ? (1u << 30) : static_cast<ULONG>(room);
        WinSendMsg(hwndEdit, MLM_SETIMPORTEXPORT, MPFROMP(buffer + used), MPFROMLONG(count));
        const ULONG exported = LONGFROMMR(WinSendMsg(hwndEdit, MLM_EXPORT, MPFROMP(&exportPoint), MPFROMP(&count)));
        if (exported == 0) return true;
        used += exported;
    }
}

std::size_t TextCopySize()
{
    const std::size_t length = LONGFROMMR(WinSendMsg(hwndEdit, MLM_QUERYTEXTLENGTH, nullptr, nullptr));
    const std::size_t lines = LONGFROMMR(WinSendMsg(hwndEdit, MLM_QUERYLINECOUNT, nullptr, nullptr));
    return length + lines;
}

DiskVersion CompareDiskVersion()
{
    if (!seenVersion.known || fileName[0] == '\0') return DiskVersion::Same;
    const Version now = CurrentVersion();
    if (SameVersion(now, seenVersion)) return DiskVersion::Same;
    return now.present ? DiskVersion::Changed : DiskVersion::Missing;
}

void AcceptDiskVersion(bool forSave)
{
    seenVersion = CurrentVersion();
    if (forSave) baseVersion = seenVersion;
}

bool SaveWouldOverwriteChange()
{
    if (!baseVersion.known || !baseVersion.present || fileName[0] == '\0') return false;
    const Version now = CurrentVersion();
    return now.present && !SameVersion(now, baseVersion);
}

BOOL QueryBaseVersion(FILEIDENTITY& identity, bool& present)
{
    if (!baseVersion.known) return FALSE;
    identity = baseVersion.identity;
    present = baseVersion.present;
    return TRUE;
}

void AdoptBaseVersion(const FILEIDENTITY& identity, bool present)
{
    if (fileName[0] == '\0') return;
    baseVersion.known = true;
    baseVersion.present = present;
    baseVersion.identity = identity;
    seenVersion = baseVersion;
}
