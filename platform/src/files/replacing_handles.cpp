#include "files/replacing_handles.h"

#include "files/file_replacement.h"
#include "pm/dosuser.h"

#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace pm {

namespace {

// The device and inode tell that a handle still refers to the new contents:
// a descriptor closed behind our back may be given out again for something
// else.
struct ReplacingHandle {
    dev_t device = 0;
    ino_t inode = 0;
    std::unique_ptr<FileReplacement> replacement;
    APIRET failure = NO_ERROR;
};

std::mutex handlesLock;
std::unordered_map<int, ReplacingHandle> handles;
std::string backupDirectory;

APIRET WriteError(int error)
{
    return error == ENOSPC || error == EDQUOT ? ERROR_DISK_FULL : ERROR_WRITE_FAULT;
}

bool RefersTo(int fd, const ReplacingHandle& handle)
{
    struct stat info {};
    return fstat(fd, &info) == 0 && info.st_dev == handle.device && info.st_ino == handle.inode;
}

// Called with handlesLock held. Giving the replacement up puts the old
// contents of a file written in place back.
void ForgetStale(int fd)
{
    handles.erase(fd);
}

} // namespace

int OpenReplacingHandle(const std::string& target, ULONG cbFile, ULONG attribute, HFILE* phf)
{
    FileReplacement::Options options;
    options.newFileMode = ((attribute & FILE_READONLY) ? 0444 : 0666) & ((attribute & FILE_PRIVATE) ? 0600 : 0777);
    options.mayWriteInPlace = true;
    {
        std::lock_guard<std::mutex> hold(handlesLock);
        options.backupDirectory = backupDirectory;
    }
    int error = 0;
    std::unique_ptr<FileReplacement> replacement = FileReplacement::Begin(target, options, error);
    if (!replacement)
        return error;
    if (cbFile > 0 && ftruncate(replacement->Descriptor(), cbFile) != 0)
        return errno;
    // The caller's handle is a copy, so the replacement can still be given
    // up through its own should the caller close the handle behind our back.
    const int fd = fcntl(replacement->Descriptor(), F_DUPFD_CLOEXEC, 0);
    if (fd < 0)
        return errno;
    ReplacingHandle handle;
    struct stat info {};
    fstat(fd, &info);
    handle.device = info.st_dev;
    handle.inode = info.st_ino;
    handle.replacement = std::move(replacement);
    {
        std::lock_guard<std::mutex> hold(handlesLock);
        ForgetStale(fd);
        handles[fd] = std::move(handle);
    }
    *phf = static_cast<HFILE>(fd);
    return 0;
}

bool IsReplaceOnClose(int fd)
{
    std::lock_guard<std::mutex> hold(handlesLock);
    auto it = handles.find(fd);
    if (it == handles.end())
        return false;
    if (RefersTo(fd, it->second))
        return true;
    ForgetStale(fd);
    return false;
}

void ForgetReplacingHandle(int fd)
{
    std::lock_guard<std::mutex> hold(handlesLock);
    ForgetStale(fd);
}

void NoteFailedWrite(int fd, APIRET rc)
{
    std::lock_guard<std::mutex> hold(handlesLock);
    auto it = handles.find(fd);
    if (it != handles.end() && it->second.failure == NO_ERROR)
        it->second.failure = rc == NO_ERROR ? ERROR_WRITE_FAULT : rc;
}

APIRET AbandonReplacement(int fd)
{
    std::lock_guard<std::mutex> hold(handlesLock);
    auto it = handles.find(fd);
    if (it == handles.end())
        return ERROR_INVALID_HANDLE;
    if (it->second.failure == NO_ERROR)
        it->second.failure = ERROR_WRITE_FAULT;
    return NO_ERROR;
}

APIRET CommitReplaceOnClose(int fd)
{
    ReplacingHandle handle;
    {
        std::lock_guard<std::mutex> hold(handlesLock);
        auto it = handles.find(fd);
        if (it == handles.end()) {
            close(fd);
            return NO_ERROR;
        }
        handle = std::move(it->second);
        handles.erase(it);
    }
    // Some file systems report a failed write-back only when the file closes.
    if (close(fd) != 0 && errno != EINTR && handle.failure == NO_ERROR)
        handle.failure = WriteError(errno);
    if (handle.failure != NO_ERROR) {
        handle.replacement->Abandon();
        return handle.failure;
    }
    const int error = handle.replacement->Commit();
    return error == 0 ? NO_ERROR : WriteError(error);
}

void SetBackupDirectory(std::string directory)
{
    std::lock_guard<std::mutex> hold(handlesLock);
    backupDirectory = std::move(directory);
}

} // namespace pm
