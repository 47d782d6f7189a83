#include "editing/Recovery.h"

#include "editing/FileCommands.h"
#include "framework/MessageBoxes.h"
#include "resources/ids.h"
#include "state/Document.h"
#include "state/EditorState.h"

#include "pm/dos.h"
#include "pm/dosfile.h"
#include "pm/dosuser.h"
#include "pm/mle.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace {

// Version 3 names the code page the text is in; a text kept by version 2
// is read in the code page its bytes are in.
constexpr char noteHeader[] = "QUILLET KEPT TEXT 3";
constexpr char noteHeaderWithoutCodePage[] = "QUILLET KEPT TEXT 2";
constexpr char keptSuffix[] = ".kept";
// The note before the text never needs more; a longer one is not ours.
constexpr ULONG noteLimit = 1024;
// What the edit control can hold; a larger "kept text" is not one.
constexpr std::uint64_t textLimit = 0x7fffffff;

struct Note {
    std::int64_t keptAt = 0;
    std::uint64_t size = 0;
    std::uint64_t checksum = 0;
    bool hasBase = false;
    bool basePresent = false;
    FILEIDENTITY base{};
    std::string fileName;
    ULONG codePage = 0;    // 0: not known
    ULONG textOffset = 0;  // where the text starts in the file
};

std::uint64_t Checksum(const char* bytes, std::size_t length, std::uint64_t checksum = 14695981039346656037ull)
{
    for (std::size_t i = 0; i < length; ++i)
        checksum = (checksum ^ static_cast<unsigned char>(bytes[i])) * 1099511628211ull;
    return checksum;
}

bool IsFolder(const std::string& path)
{
    FILEIDENTITY identity;
    HFILE file;
    ULONG action;
    // A folder is there but cannot be opened as a file.
    if (DosQueryFileIdentity(path.c_str(), &identity) != NO_ERROR) return false;
    if (DosOpen(path.c_str(), &file, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW,
                OPEN_SHARE_DENYNONE | OPEN_ACCESS_READONLY, nullptr) == NO_ERROR) {
        DosClose(file);
        return false;
    }
    return true;
}

// Where kept texts live, the Quillet folder's first. Either may be missing.
std::vector<std::string> KeptFolders()
{
    std::vector<std::string> folders;
    if (iniDirectory[0] != '\0' && IsFolder(iniDirectory)) folders.push_back(std::string(iniDirectory) + "/kept");
    char state[CCHMAXPATH * 4];
    if (DosQueryStateDir(state, sizeof state) == NO_ERROR) folders.push_back(std::string(state) + "/quillet");
    return folders;
}

std::string RunId()
{
    char id[128];
    return DosQueryRunId(id, sizeof id) == NO_ERROR ? std::string(id) : std::string();
}

std::string NoteText(const Note& note)
{
    char numbers[512];
    std::snprintf(numbers, sizeof numbers, "%s\n%lld\n%llu\n%%CHECKSUM%%\n%d %d %llu %lld %lld %llu %llu\n%lu\n%zu\n",
                  noteHeader, static_cast<long long>(note.keptAt), static_cast<unsigned long long>(note.size),
                  note.hasBase ? 1 : 0, note.basePresent ? 1 : 0,
                  static_cast<unsigned long long>(note.base.size), static_cast<long long>(note.base.modifiedSeconds),
                  static_cast<long long>(note.base.modifiedNanoseconds),
                  static_cast<unsigned long long>(note.base.device), static_cast<unsigned long long>(note.base.inode),
                  static_cast<unsigned long>(note.codePage), note.fileName.size());
    // The name goes in as it is, its length before it: blanks, line ends and
    // any other bytes a name may hold come back as they were.
    return numbers + note.fileName + "\n";
}

// Reads one line of numbers or the header; false at the end of the note.
bool TakeLine(const std::string& text, std::size_t& at, std::string& line)
{
    const std::size_t end = text.find('\n', at);
    if (end == std::string::npos) return false;
    line = text.substr(at, end - at);
    at = end + 1;
    return true;
}

bool ParseNote(const std::string& text, Note& note)
{
    std::size_t at = 0;
    std::string line;
    if (!TakeLine(text, at, line) || (line != noteHeader && line != noteHeaderWithoutCodePage)) return false;
    const bool namesCodePage = line == noteHeader;
    long long keptAt = 0, seconds = 0, nanoseconds = 0;
    unsigned long long size = 0, checksum = 0, baseSize = 0, device = 0, inode = 0;
    int hasBase = 0, basePresent = 0;
    std::size_t nameLength = 0;
    char extra;
    if (!TakeLine(text, at, line) || std::sscanf(line.c_str(), "%lld%c", &keptAt, &extra) != 1) return false;
    if (!TakeLine(text, at, line) || std::sscanf(line.c_str(), "%llu%c", &size, &extra) != 1) return false;
    if (!TakeLine(text, at, line) || std::sscanf(line.c_str(), "%llx%c", &checksum, &extra) != 1) return false;
    if (!TakeLine(text, at, line) || std::sscanf(line.c_str(), "%d %d %llu %lld %lld %llu %llu%c", &hasBase,
                                                 &basePresent, &baseSize, &seconds, &nanoseconds, &device, &inode,
                                                 &extra) != 7)
        return false;
    unsigned long codePage = 0;
    if (namesCodePage && (!TakeLine(text, at, line) || std::sscanf(line.c_str(), "%lu%c", &codePage, &extra) != 1 ||
                          (codePage != CP_UTF8 && codePage != CP_850)))
        return false;
    if (!TakeLine(text, at, line) || std::sscanf(line.c_str(), "%zu%c", &nameLength, &extra) != 1) return false;
    if (nameLength >= sizeof fileName || at + nameLength >= text.size() || text[at + nameLength] != '\n') return false;
    if (size > textLimit) return false;
    note.keptAt = keptAt;
    note.size = size;
    note.checksum = checksum;
    note.hasBase = hasBase != 0;
    note.basePresent = basePresent != 0;
    note.base = FILEIDENTITY{baseSize, seconds, nanoseconds, device, inode};
    note.fileName = text.substr(at, nameLength);
    note.codePage = static_cast<ULONG>(codePage);
    if (note.fileName.find('\0') != std::string::npos) return false;
    note.textOffset = static_cast<ULONG>(at + nameLength + 1);
    return true;
}

bool WriteAll(HFILE file, const char* bytes, std::size_t length)
{
    while (length > 0) {
        const ULONG chunk = length > (1u << 20) ? (1u << 20) : static_cast<ULONG>(length);
        ULONG actual = 0;
        if (DosWrite(file, bytes, chunk, &actual) != NO_ERROR || actual != chunk) return false;
        bytes += chunk;
        length -= chunk;
    }
    return true;
}

// Note and text into path, whole or not at all: the new unit replaces the
// old only once every byte is on the disk.
APIRET WriteUnit(const std::string& path, const std::string& note, const char* text, std::size_t textSize)
{
    HFILE file;
    ULONG action;
    APIRET error = DosOpen(path.c_str(), &file, &action, 0, FILE_PRIVATE,
                           OPEN_ACTION_CREATE_IF_NEW | OPEN_ACTION_OPEN_IF_EXISTS,
                           OPEN_SHARE_DENYNONE | OPEN_ACCESS_WRITEONLY | OPEN_FLAGS_REPLACE_ON_CLOSE, nullptr);
    if (error != NO_ERROR) return error;
    const bool written = WriteAll(file, note.data(), note.size()) && WriteAll(file, text, textSize);
    if (!written) DosAbandonReplacement(file);
    error = DosClose(file);
    return error != NO_ERROR ? error : written ? NO_ERROR : ERROR_WRITE_FAULT;
}

// Loaded on the main thread, before any copy is written on another.
char notKeptFormat[256] = "A changed text could not be kept in %s: %s";

void LoadNotKeptFormat()
{
    char format[256];
    if (WinLoadMessage(hab, 0, MSG_KEPT_TEXT_NOT_WRITTEN, sizeof format, format) != 0)
        std::strcpy(notKeptFormat, format);
}

void ReportNotKept(const std::string& where, APIRET error)
{
    const char* format = notKeptFormat;
    char reason[64];
    switch (error) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: std::strcpy(reason, "the disk is full"); break;
    case ERROR_ACCESS_DENIED: std::strcpy(reason, "access denied"); break;
    case ERROR_PATH_NOT_FOUND: std::strcpy(reason, "no such folder"); break;
    default: std::snprintf(reason, sizeof reason, "error %u", static_cast<unsigned>(error)); break;
    }
    std::string text(std::strlen(format) + where.size() + sizeof reason, '\0');
    text.resize(static_cast<std::size_t>(std::snprintf(text.data(), text.size(), format, where.c_str(), reason)));
    DosLogError(text.c_str());
}

// The note of the unit at path and the unit's size; false when it is not a
// kept text that reads back whole.
bool ReadNote(const std::string& path, Note& note)
{
    HFILE file;
    ULONG action;
    if (DosOpen(path.c_str(), &file, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW,
                OPEN_SHARE_DENYNONE | OPEN_ACCESS_READONLY, nullptr) != NO_ERROR)
        return false;
    bool whole = false;
    FILESTATUS3 status;
    std::string head(noteLimit, '\0');
    ULONG read = 0;
    if (DosQueryFileInfo(file, FIL_STANDARD, &status, sizeof status) == NO_ERROR &&
        DosRead(file, head.data(), noteLimit, &read) == NO_ERROR) {
        head.resize(read);
        // The size on the disk must be the note and the text exactly, and
        // reading stops there: nothing in the folder can make it read on and
        // on.
        if (ParseNote(head, note) && status.cbFile == note.textOffset + note.size &&
            DosSetFilePtr(file, static_cast<LONG>(note.textOffset), FILE_BEGIN, nullptr) == NO_ERROR) {
            std::uint64_t checksum = Checksum(nullptr, 0);
            std::uint64_t left = note.size;
            std::vector<char> buffer(1 << 16);
            while (left > 0) {
                ULONG got = 0;
                const ULONG want = left < buffer.size() ? static_cast<ULONG>(left) : static_cast<ULONG>(buffer.size());
                if (DosRead(file, buffer.data(), want, &got) != NO_ERROR || got == 0) break;
                checksum = Checksum(buffer.data(), got, checksum);
                left -= got;
            }
            whole = left == 0 && checksum == note.checksum;
        }
    }
    DosClose(file);
    return whole;
}

struct KeptText {
    std::string path;
    Note note;
};

// The kept texts of runs that have ended, oldest first.
std::vector<KeptText> FindKeptTexts()
{
    std::vector<KeptText> found;
    // A text of this very run can only be one kept before the start, by an
    // earlier life of the same process: its run has ended as far as the
    // text is concerned.
    const std::string ownRun = RunId();
    for (const std::string& folder : KeptFolders()) {
        std::vector<char> names(1 << 16);
        DosQueryFileNames(folder.c_str(), names.data(), static_cast<ULONG>(names.size()));
        for (const char* name = names.data(); *name != '\0'; name += std::strlen(name) + 1) {
            const std::string entry(name);
            if (entry.size() <= std::strlen(keptSuffix) ||
                entry.compare(entry.size() - std::strlen(keptSuffix), std::string::npos, keptSuffix) != 0)
                continue;
            const std::string run = entry.substr(0, entry.size() - std::strlen(keptSuffix));
            // The text of a run that still goes on is that run's own.
            if (run != ownRun && DosQueryRunActive(run.c_str()) == NO_ERROR) continue;
            KeptText kept{folder + "/" + entry, {}};
            if (ReadNote(kept.path, kept.note)) found.push_back(std::move(kept));
        }
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const KeptText& a, const KeptText& b) { return a.note.keptAt < b.note.keptAt; });
    return found;
}

std::string KeptTime(std::int64_t keptAt)
{
    const std::time_t when = static_cast<std::time_t>(keptAt);
    char text[64] = "";
    if (const std::tm* local = std::localtime(&when)) std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", local);
    return text;
}

ULONG AskAboutKeptText(HWND owner, const Note& note)
{
    char question[256];
    char detail[256];
    WinLoadMessage(hab, 0, MSG_OFFER_RECOVERED_TEXT, sizeof question, question);
    WinLoadMessage(hab, 0, MSG_KEPT_TEXT_DETAIL, sizeof detail, detail);
    std::string name = note.fileName;
    if (name.empty()) {
        char untitled[64];
        WinLoadString(hab, 0, STR_UNTITLED, sizeof untitled, untitled);
        name = untitled;
    }
    std::string text(sizeof question + sizeof detail + name.size() + 64, '\0');
    const int length =
        std::snprintf(text.data(), text.size(), "%s\n\n", question);
    const int more = std::snprintf(text.data() + length, text.size() - static_cast<std::size_t>(length), detail,
                                   name.c_str(), KeptTime(note.keptAt).c_str());
    text.resize(static_cast<std::size_t>(length + more));
    return ShowMessageBox(owner, text.c_str(), "Quillet", MB_YESNO | MB_ICONQUESTION | MB_MOVEABLE, 0);
}

// The kept text as the changed document under its old name. The text
// starts behind the note in the same file.
bool LoadKeptText(HWND owner, const KeptText& kept)
{
    HFILE file;
    ULONG action;
    if (DosOpen(kept.path.c_str(), &file, &action, 0, FILE_NORMAL, OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_FAIL_IF_NEW,
                OPEN_SHARE_DENYNONE | OPEN_ACCESS_READONLY, nullptr) != NO_ERROR) {
        ShowTableMessage(owner, MSG_CANNOT_OPEN_INPUT);
        return false;
    }
    ClearDocument();
    SetFileName(kept.note.fileName.c_str());
    ImportResult result = ImportResult::ReadFailed;
    if (DosSetFilePtr(file, static_cast<LONG>(kept.note.textOffset), FILE_BEGIN, nullptr) == NO_ERROR)
        result = ImportText(file, static_cast<ULONG>(kept.note.size), ImportAs::Document, kept.note.codePage);
    DosClose(file);
    if (result != ImportResult::Done) {
        ShowTableMessage(owner, result == ImportResult::NoMemory ? MSG_CANNOT_ALLOCATE : MSG_CANNOT_READ);
        return false;
    }
    // The file may have changed since the text was kept: that counts as a
    // change on the disk, which the next activation or Save asks about.
    if (kept.note.hasBase) AdoptBaseVersion(kept.note.base, kept.note.basePresent);
    WinSendMsg(hwndEdit, MLM_RESETUNDO, nullptr, nullptr);
    MarkChanged();
    return true;
}

}  // namespace

namespace {

// A copy of the text with its note, taken on the main thread. The text is
// in text, or, for the copies kept while the user works, in the buffer that
// is kept from one copy to the next.
struct Copy {
    std::string note;
    std::string text;
    const char* bytes = nullptr;
    std::size_t size = 0;
    std::string run;
    std::vector<std::string> folders;
};

// Everything but the text itself.
bool TakeNote(Copy& copy)
{
    Note note;
    note.keptAt = static_cast<std::int64_t>(std::time(nullptr));
    note.size = copy.size;
    note.fileName = fileName;
    note.hasBase = QueryBaseVersion(note.base, note.basePresent) != FALSE;
    note.codePage = DocumentCodePage();
    copy.run = RunId();
    copy.folders = KeptFolders();
    LoadNotKeptFormat();
    if (copy.run.empty() || copy.folders.empty()) {
        ReportNotKept("the user's folders", ERROR_PATH_NOT_FOUND);
        return false;
    }
    // The checksum of a large text takes a while: it is left to the writer.
    copy.note = NoteText(note);
    return true;
}

bool TakeCopy(Copy& copy)
{
    if (!CopyText(copy.text)) {
        ReportNotKept("memory", ERROR_NOT_ENOUGH_MEMORY);
        return false;
    }
    copy.bytes = copy.text.data();
    copy.size = copy.text.size();
    return TakeNote(copy);
}

// Writes the copy; safe on any thread. TRUE once one folder has it whole.
bool WriteCopy(Copy& copy)
{
    const std::string checksumLine = "%CHECKSUM%";
    char checksum[32];
    std::snprintf(checksum, sizeof checksum, "%llx",
                  static_cast<unsigned long long>(Checksum(copy.bytes, copy.size)));
    const std::size_t at = copy.note.find(checksumLine);
    if (at != std::string::npos) copy.note.replace(at, checksumLine.size(), checksum);
    for (const std::string& folder : copy.folders) {
        APIRET error = DosCreatePrivatePath(folder.c_str());
        if (error == NO_ERROR) error = WriteUnit(folder + "/" + copy.run + keptSuffix, copy.note, copy.bytes, copy.size);
        if (error == NO_ERROR) return true;
        ReportNotKept(folder, error);
    }
    return false;
}

// The buffer the copies kept while the user works are taken into. Its pages
// are touched on the writer's thread when it grows, never on the window's:
// the first touch of fresh memory costs more than copying into it.
struct CopyBuffer {
    std::unique_ptr<char[]> bytes;
    std::size_t capacity = 0;
};
CopyBuffer copyBuffer;

// The copy being written in the background, and what the main thread knows
// of the kept text.
std::thread writer;
std::atomic<bool> writing{false};
bool keptOnDisk = false;
bool editedSinceKept = false;
std::chrono::steady_clock::time_point firstEditSinceKept;
std::chrono::steady_clock::time_point lastEdit;

void WaitForWriter()
{
    if (writer.joinable()) writer.join();
}

}  // namespace

BOOL KeepUnsavedText()
{
    WaitForWriter();
    if (hwndEdit == 0 || !DocumentHoldsUnsavedText()) return FALSE;
    // A file being read anew in place of unsaved text: that text is the one
    // to keep, not the part of the file read so far.
    PutBackReplacedText();
    Copy copy;
    if (!TakeCopy(copy) || !WriteCopy(copy)) return FALSE;
    keptOnDisk = true;
    editedSinceKept = false;
    return TRUE;
}

void NoteTextEdited()
{
    const auto now = std::chrono::steady_clock::now();
    if (!editedSinceKept) firstEditSinceKept = now;
    editedSinceKept = true;
    lastEdit = now;
}

void KeepChangedTextNow()
{
    using namespace std::chrono_literals;
    if (writing) return;
    WaitForWriter();
    if (hwndEdit == 0) return;
    if (!DocumentHoldsUnsavedText()) {
        if (keptOnDisk) ForgetKeptText();
        editedSinceKept = false;
        return;
    }
    const auto now = std::chrono::steady_clock::now();
    if (!editedSinceKept && keptOnDisk) return;
    if (editedSinceKept && now - lastEdit < 1s && now - firstEditSinceKept < 5s) return;

    const std::size_t needed = TextCopySize();
    auto copy = std::make_unique<Copy>();
    if (copyBuffer.capacity < needed ||
        !CopyTextInto(copyBuffer.bytes.get(), copyBuffer.capacity, copy->size)) {
        // Room for the text and some growth is made on the writer's thread;
        // the next tick takes the copy.
        writing = true;
        writer = std::thread([capacity = needed + needed / 4 + 4096] {
            try {
                auto bytes = std::make_unique<char[]>(capacity);  // zeroed: every page touched here
                copyBuffer.bytes = std::move(bytes);
                copyBuffer.capacity = capacity;
            } catch (const std::bad_alloc&) {
                ReportNotKept("memory", ERROR_NOT_ENOUGH_MEMORY);
            }
            writing = false;
        });
        return;
    }
    copy->bytes = copyBuffer.bytes.get();
    if (!TakeNote(*copy)) return;
    editedSinceKept = false;
    keptOnDisk = true;
    writing = true;
    writer = std::thread([copy = std::move(copy)]() mutable {
        WriteCopy(*copy);
        writing = false;
    });
}

void ForgetKeptText()
{
    WaitForWriter();
    const std::string run = RunId();
    if (!run.empty())
        for (const std::string& folder : KeptFolders()) DosDelete((folder + "/" + run + keptSuffix).c_str());
    keptOnDisk = false;
}

void OfferKeptText(HWND owner)
{
    for (const KeptText& kept : FindKeptTexts()) {
        const ULONG answer = AskAboutKeptText(owner, kept.note);
        if (answer == MBID_NO) {
            DosDelete(kept.path.c_str());
            continue;
        }
        // An offer never answered (the program is being ended) throws
        // nothing away: it is made again at the next start.
        if (answer != MBID_YES) return;
        // A text offered before this one and taken is the user's now: it is
        // saved or given up before the next takes its place.
        if (AskSaveChanges(owner) == MBID_CANCEL) return;
        if (LoadKeptText(owner, kept)) DosDelete(kept.path.c_str());
    }
}
