// File handle calls over file descriptors.

#include "files/dos_pipe_reserve.h"
#include "files/replacing_handles.h"
#include "pm/dosfile.h"

#include <QtGlobal>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool IsOpen(HFILE hFile)
{
    return hFile <= 0x7fffffff && fcntl(static_cast<int>(hFile), F_GETFD) != -1;
}

bool IsPipe(int fd)
{
    struct stat info {};
    return fstat(fd, &info) == 0 && S_ISFIFO(info.st_mode);
}

APIRET ErrorOfErrno(int error, APIRET fallback)
{
    switch (error) {
    case EBADF: return ERROR_INVALID_HANDLE;
    case EPIPE: return ERROR_BROKEN_PIPE;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case EMFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case EACCES: return ERROR_ACCESS_DENIED;
    default: return fallback;
    }
}

// Reads what a pipe holds now, without waiting.
std::size_t ReadAvailable(int fd, char* buffer, std::size_t cb)
{
    const int flags = fcntl(fd, F_GETFL);
    fcntl(fd, F_SETFL, flags | O_NONBLOCK);
    std::size_t total = 0;
    while (total < cb) {
        const ssize_t got = read(fd, buffer + total, cb - total);
        if (got > 0)
            total += static_cast<std::size_t>(got);
        else if (got < 0 && errno == EINTR)
            continue;
        else
            break;
    }
    fcntl(fd, F_SETFL, flags);
    return total;
}

APIRET ReadPipe(int fd, char* buffer, std::size_t cb, ULONG* pcbActual)
{
    std::size_t total = pm::PipeReserve::Instance().Take(fd, buffer, cb);
    total += ReadAvailable(fd, buffer + total, cb - total);
    if (total == 0 && cb > 0 && !pm::ProcessHoldsWriteEnd(fd)) {
        ssize_t got;
        do
            got = read(fd, buffer, cb);
        while (got < 0 && errno == EINTR);
        if (got < 0)
            return ErrorOfErrno(errno, ERROR_READ_FAULT);
        total = static_cast<std::size_t>(got);
    }
    *pcbActual = static_cast<ULONG>(total);
    return NO_ERROR;
}

APIRET ReadFile(int fd, char* buffer, std::size_t cb, ULONG* pcbActual)
{
    std::size_t total = 0;
    while (total < cb) {
        const ssize_t got = read(fd, buffer + total, cb - total);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            *pcbActual = static_cast<ULONG>(total);
            return ErrorOfErrno(errno, ERROR_READ_FAULT);
        }
        if (got == 0)
            break;
        total += static_cast<std::size_t>(got);
    }
    *pcbActual = static_cast<ULONG>(total);
    return NO_ERROR;
}

// A write into a pipe without readers raises SIGPIPE, which would end the
// program. The signal is blocked for the write, and one that the write raised
// is taken off this thread before it is unblocked (it is thread-directed).
class SigpipeGuard {
public:
    SigpipeGuard()
    {
        sigset_t pipeOnly;
        sigemptyset(&pipeOnly);
        sigaddset(&pipeOnly, SIGPIPE);
        sigpending(&pending_);
        wasPending_ = sigismember(&pending_, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipeOnly, &previous_);
    }
    ~SigpipeGuard()
    {
        if (!wasPending_) {
            sigset_t pipeOnly;
            sigemptyset(&pipeOnly);
            sigaddset(&pipeOnly, SIGPIPE);
            const timespec none {0, 0};
            while (sigtimedwait(&pipeOnly, nullptr, &none) == SIGPIPE) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }

private:
    sigset_t pending_;
    sigset_t previous_;
    bool wasPending_ = false;
};

} // namespace

APIRET DosClose(HFILE hFile)
{
    if (!IsOpen(hFile))
        return ERROR_INVALID_HANDLE;
    const int fd = static_cast<int>(hFile);
    pm::PipeReserve::Instance().Forget(fd);
    if (pm::IsReplaceOnClose(fd))
        return pm::CommitReplaceOnClose(fd);
    // Linux releases the descriptor even when close reports EINTR; retrying
    // could close a descriptor that another thread has just been given.
    close(fd);
    return NO_ERROR;
}

APIRET DosDupHandle(HFILE hFile, HFILE* phfNew)
{
    if (phfNew == nullptr) {
        qWarning("DosDupHandle: no place for the new handle");
        return ERROR_INVALID_PARAMETER;
    }
    if (!IsOpen(hFile))
        return ERROR_INVALID_HANDLE;
    const int from = static_cast<int>(hFile);
    if (*phfNew == HFILE_NEW) {
        // Above the standard handles, so a saved copy never becomes one.
        const int copy = fcntl(from, F_DUPFD_CLOEXEC, 3);
        if (copy < 0)
            return ErrorOfErrno(errno, ERROR_TOO_MANY_OPEN_FILES);
        *phfNew = static_cast<HFILE>(copy);
        return NO_ERROR;
    }
    if (*phfNew > 0x7fffffff)
        return ERROR_INVALID_HANDLE;
    const int to = static_cast<int>(*phfNew);
    if (to == from)
        return NO_ERROR;
    pm::PipeReserve::Instance().Forget(to);
    // The standard handles are meant for started programs; any other copy stays
    // with this process.
    const int result = to <= STDERR_FILENO ? dup2(from, to) : dup3(from, to, O_CLOEXEC);
    if (result < 0)
        return ErrorOfErrno(errno, ERROR_INVALID_HANDLE);
    return NO_ERROR;
}

APIRET DosRead(HFILE hFile, PVOID pBuffer, ULONG cbRead, ULONG* pcbActual)
{
    if (pcbActual == nullptr || (pBuffer == nullptr && cbRead > 0)) {
        qWarning("DosRead: no buffer or no place for the count");
        return ERROR_INVALID_PARAMETER;
    }
    *pcbActual = 0;
    if (!IsOpen(hFile))
        return ERROR_INVALID_HANDLE;
    const int fd = static_cast<int>(hFile);
    char* buffer = static_cast<char*>(pBuffer);
    return IsPipe(fd) ? ReadPipe(fd, buffer, cbRead, pcbActual) : ReadFile(fd, buffer, cbRead, pcbActual);
}

APIRET DosWrite(HFILE hFile, const void* pBuffer, ULONG cbWrite, ULONG* pcbActual)
{
    if (pcbActual == nullptr || (pBuffer == nullptr && cbWrite > 0)) {
        qWarning("DosWrite: no buffer or no place for the count");
        return ERROR_INVALID_PARAMETER;
    }
    *pcbActual = 0;
    if (!IsOpen(hFile))
        return ERROR_INVALID_HANDLE;
    const int fd = static_cast<int>(hFile);
    const char* bytes = static_cast<const char*>(pBuffer);
    SigpipeGuard guard;
    std::size_t total = 0;
    while (total < cbWrite) {
        const ssize_t put = write(fd, bytes + total, cbWrite - total);
        if (put < 0 && errno == EINTR)
            continue;
        // A write that makes no progress would be retried for ever; a file
        // system that accepts nothing more is full.
        if (put <= 0) {
            *pcbActual = static_cast<ULONG>(total);
            const APIRET rc = put == 0 ? ERROR_DISK_FULL : ErrorOfErrno(errno, ERROR_WRITE_FAULT);
            pm::NoteFailedWrite(fd, rc);
            return rc;
        }
        total += static_cast<std::size_t>(put);
    }
    *pcbActual = static_cast<ULONG>(total);
    return NO_ERROR;
}
