#include "editing/Recovery.h"

#include "editing/FileCommands.h"
#include "framework/MessageBoxes.h"
#include "resources/ids.h"
#include "state/Document.h"
#include "state/EditorState.h"

#include "pm/dos.h"
#include "pm/mle.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr char noteHeader[] = "QUILLET KEPT TEXT 1";

// The kept text and its note, beside the settings file. Empty when there is
// no Quillet folder to keep them in.
std::string KeptTextPath()
{
    char name[20];
    if (iniDirectory[0] == '\0' || WinLoadString(hab, 0, STR_RECOVERY_FILE, sizeof name, name) == 0) return {};
    return std::string(iniDirectory) + "\\" + name;
}

std::string NotePath(const std::string& textPath)
{
    return textPath + ".NOTE";
}

// Size and 64-bit FNV-1a checksum of a whole file; false when it cannot be
// read to its end.
bool MeasureFile(const std::string& path, std::uint64_t& size, std::uint64_t& checksum)
{
    HFILE file;
    ULONG action;
    if (DosOpen(path.c_str(), &file, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW,
                OPEN_SHARE_DENYNONE | OPEN_ACCESS_READONLY, nullptr) != NO_ERROR)
        return false;
    size = 0;
    checksum = 14695981039346656037ull;
    unsigned char buffer[4096];
    bool ok = true;
    for (;;) {
        ULONG read = 0;
        if (DosRead(file, buffer, sizeof buffer, &read) != NO_ERROR) {
            ok = false;
            break;
        }
        if (read == 0) break;
        for (ULONG i = 0; i < read; ++i) checksum = (checksum ^ buffer[i]) * 1099511628211ull;
        size += read;
    }
    DosClose(file);
    return ok;
}

// Writes a file whole or not at all: the new contents replace the old only
// once every byte is on the disk.
template <typename Writer>
bool WriteWhole(const std::string& path, Writer write)
{
    HFILE file;
    ULONG action;
    if (DosOpen(path.c_str(), &file, &action, 0, FILE_NORMAL, OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_OPEN_IF_EXISTS,
                OPEN_SHARE_DENYNONE | OPEN_ACCESS_WRITEONLY | OPEN_FLAGS_REPLACE_ON_CLOSE, nullptr) != NO_ERROR)
        return false;
    const bool written = write(file);
    if (!written) DosAbandonReplacement(file);
    return DosClose(file) == NO_ERROR && written;
}

struct Note {
    std::uint64_t size = 0;
    std::uint64_t checksum = 0;
    std::string fileName;
};

bool ReadNote(const std::string& path, Note& note)
{
    HFILE file;
    ULONG action;
    if (DosOpen(path.c_str(), &file, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW,
                OPEN_SHARE_DENYNONE | OPEN_ACCESS_READONLY, nullptr) != NO_ERROR)
        return false;
    char text[512] = "";
    ULONG read = 0;
    const bool ok = DosRead(file, text, sizeof text - 1, &read) == NO_ERROR;
    DosClose(file);
    if (!ok) return false;
    text[read] = '\0';
    char header[32] = "";
    unsigned long long size = 0, checksum = 0;
    int used = 0;
    if (std::sscanf(text, "%31[^\n]\n%llu\n%llx\n%n", header, &size, &checksum, &used) != 3 || used == 0) return false;
    if (std::strcmp(header, noteHeader) != 0) return false;
    const char* name = text + used;
    const char* end = std::strchr(name, '\n');
    if (end == nullptr || static_cast<std::size_t>(end - name) >= sizeof fileName) return false;
    note.size = size;
    note.checksum = checksum;
    note.fileName.assign(name, end);
    return true;
}

void RemoveKeptText(const std::string& textPath)
{
    DosDelete(NotePath(textPath).c_str());
    DosDelete(textPath.c_str());
}

}  // namespace

BOOL KeepUnsavedText()
{
    if (hwndEdit == 0 || LONGFROMMR(WinSendMsg(hwndEdit, MLM_QUERYCHANGED, nullptr, nullptr)) == 0) return FALSE;
    const std::string textPath = KeptTextPath();
    if (textPath.empty()) return FALSE;

    const bool written = WriteWhole(textPath, [](HFILE file) { return WriteDocument(file) != FALSE; });
    // The document itself is still not saved.
    WinSendMsg(hwndEdit, MLM_SETCHANGED, MPFROMSHORT(TRUE), nullptr);
    Note note;
    if (!written || !MeasureFile(textPath, note.size, note.checksum)) return FALSE;

    char noteText[512];
    const int length = std::snprintf(noteText, sizeof noteText, "%s\n%llu\n%llx\n%s\n", noteHeader,
                                     static_cast<unsigned long long>(note.size),
                                     static_cast<unsigned long long>(note.checksum), fileName);
    if (length <= 0 || static_cast<std::size_t>(length) >= sizeof noteText) return FALSE;
    return WriteWhole(NotePath(textPath), [&](HFILE file) {
        ULONG actual = 0;
        return DosWrite(file, noteText, static_cast<ULONG>(length), &actual) == NO_ERROR &&
               actual == static_cast<ULONG>(length);
    });
}

void OfferKeptText(HWND owner)
{
    const std::string textPath = KeptTextPath();
    if (textPath.empty()) return;
    Note note;
    if (!ReadNote(NotePath(textPath), note)) return;
    std::uint64_t size = 0, checksum = 0;
    if (!MeasureFile(textPath, size, checksum) || size != note.size || checksum != note.checksum) return;

    WinLoadMessage(hab, 0, MSG_OFFER_RECOVERED_TEXT, sizeof messageBuffer, messageBuffer);
    if (ShowMessageBox(owner, messageBuffer, "Quillet", MB_YESNO | MB_ICONQUESTION | MB_MOVEABLE, 0) == MBID_YES) {
        ClearDocument();
        LoadFile(owner, textPath.c_str());
        SetFileName(note.fileName.c_str());
        WinSendMsg(hwndEdit, MLM_RESETUNDO, nullptr, nullptr);
        WinSendMsg(hwndEdit, MLM_SETCHANGED, MPFROMSHORT(TRUE), nullptr);
    }
    RemoveKeptText(textPath);
}
