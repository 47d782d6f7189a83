// Finding and settling saves that were cut short (save_journal.h).

#include "pm/interrupted_save.h"

#include "files/file_replacement.h"
#include "files/path_parts.h"
#include "files/save_journal.h"

#include <QtGlobal>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using pm::SaveJournal;
using pm::SaveMarker;

// The leftover file, opened only if it is still the one the marker names.
int OpenLeftover(const SaveMarker& marker)
{
    const int descriptor = open(marker.leftover.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (descriptor < 0)
        return -1;
    struct stat info {};
    if (fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode) || info.st_dev != marker.device
        || info.st_ino != marker.inode) {
        close(descriptor);
        return -1;
    }
    return descriptor;
}

bool SameContents(int left, const std::string& rightPath)
{
    const int right = open(rightPath.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (right < 0)
        return false;
    struct stat leftInfo {};
    struct stat rightInfo {};
    bool same = fstat(left, &leftInfo) == 0 && fstat(right, &rightInfo) == 0 && S_ISREG(rightInfo.st_mode)
        && leftInfo.st_size == rightInfo.st_size;
    char leftChunk[65536];
    char rightChunk[65536];
    for (off_t at = 0; same && at < leftInfo.st_size;) {
        const ssize_t got = pread(left, leftChunk, sizeof leftChunk, at);
        same = got > 0 && pread(right, rightChunk, static_cast<std::size_t>(got), at) == got
            && std::memcmp(leftChunk, rightChunk, static_cast<std::size_t>(got)) == 0;
        at += got > 0 ? got : 0;
    }
    close(right);
    return same;
}

void Forget(const std::string& markerPath, const SaveMarker* marker, bool withLeftover)
{
    if (withLeftover && marker != nullptr)
        unlink(marker->leftover.c_str());
    unlink(markerPath.c_str());
}

// Whether the save needs the user: only a file written in place that may hold
// part of its new text. Everything else is settled here.
bool NeedsDecision(const std::string& markerPath, SaveMarker& marker)
{
    if (!SaveJournal::Read(markerPath, marker)) {
        qWarning("%s is not a marker of a save; removed", markerPath.c_str());
        Forget(markerPath, nullptr, false);
        return false;
    }
    const int leftover = OpenLeftover(marker);
    if (leftover < 0) {
        // The save got as far as removing it: nothing is left to settle.
        Forget(markerPath, nullptr, false);
        return false;
    }
    struct stat info {};
    fstat(leftover, &info);
    // A new file that never got the target's name, the backup of a file
    // that was not emptied yet (it is emptied only once the backup is whole),
    // and a file that holds its old text again all go without a word.
    const bool decide = marker.kind == SaveMarker::Kind::InPlace && info.st_size >= marker.oldSize
        && !SameContents(leftover, marker.target);
    close(leftover);
    if (!decide)
        Forget(markerPath, &marker, true);
    return decide;
}

APIRET ErrorOf(int error)
{
    return error == ENOSPC || error == EDQUOT ? ERROR_DISK_FULL : ERROR_WRITE_FAULT;
}

// The old text goes back the careful way a save goes; a file written in
// place for that gets a backup and a marker of its own.
int Restore(const SaveMarker& marker, const std::string& markerFolder)
{
    const int backup = OpenLeftover(marker);
    if (backup < 0)
        return errno != 0 ? errno : ENOENT;
    pm::FileReplacement::Options options;
    options.mayWriteInPlace = true;
    options.backupDirectory = markerFolder;
    options.newFileMode = marker.mode != 0 ? marker.mode : 0666;
    int error = 0;
    std::unique_ptr<pm::FileReplacement> replacement = pm::FileReplacement::Begin(marker.target, options, error);
    char chunk[65536];
    for (off_t at = 0; replacement && error == 0;) {
        const ssize_t got = pread(backup, chunk, sizeof chunk, at);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            error = errno;
        if (got <= 0)
            break;
        if (!replacement->Write(std::string_view(chunk, static_cast<std::size_t>(got))))
            error = replacement->FinishContents();
        at += got;
    }
    close(backup);
    if (replacement && error == 0)
        error = replacement->Commit();
    return error != 0 ? error : 0;
}

void CopyText(const std::string& text, PSZ buffer, ULONG size)
{
    if (buffer == nullptr || size == 0)
        return;
    const std::size_t length = std::min<std::size_t>(text.size(), size - 1);
    std::memcpy(buffer, text.data(), length);
    buffer[length] = '\0';
}

} // namespace

ULONG DosQueryInterruptedSaves(PCSZ pszDirectory, PINTERRUPTEDSAVE pSaves, ULONG cMax)
{
    if (pszDirectory == nullptr || pszDirectory[0] == '\0')
        return 0;
    ULONG found = 0;
    for (const std::string& markerPath : SaveJournal::Abandoned(pszDirectory)) {
        SaveMarker marker;
        if (!NeedsDecision(markerPath, marker) || found >= cMax || pSaves == nullptr)
            continue;
        INTERRUPTEDSAVE& save = pSaves[found++];
        CopyText(marker.target, save.szFile, sizeof save.szFile);
        CopyText(markerPath, save.szMarker, sizeof save.szMarker);
        save.ulStarted = static_cast<ULONG>(marker.started);
    }
    return found;
}

APIRET DosSettleInterruptedSave(const INTERRUPTEDSAVE* pSave, BOOL fRestoreOld, PSZ pszKeptIn, ULONG cbKeptIn)
{
    CopyText("", pszKeptIn, cbKeptIn);
    if (pSave == nullptr)
        return ERROR_INVALID_PARAMETER;
    const std::string markerPath = pSave->szMarker;
    SaveMarker marker;
    if (!SaveJournal::Read(markerPath, marker) || marker.kind != SaveMarker::Kind::InPlace)
        return ERROR_INVALID_PARAMETER;
    if (fRestoreOld) {
        errno = 0;
        const int error = Restore(marker, pm::DirectoryOf(markerPath));
        if (error != 0) {
            // The backup is the only copy of the old text now: it stays, and
            // the caller says where.
            CopyText(marker.leftover, pszKeptIn, cbKeptIn);
            Forget(markerPath, &marker, false);
            return ErrorOf(error);
        }
    }
    Forget(markerPath, &marker, true);
    return NO_ERROR;
}
