// File handle calls over file descriptors.

#include "files/dos_pipe_reserve.h"
#include "files/file_buffer.h"
#include "files/replacing_handles.h"
#include "pm/dosfile.h"

#include <QtGlobal>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace {

bool IsOpen(HFILE hFile)
{
    return hFile <= 0x7fffffff && fcntl(static_cast<int>(hFile), F_GETFD) != -1;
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

// Writes every byte or says why not. A write that makes no progress would be
// retried for ever; a file system that accepts nothing more is full.
APIRET WriteAll(int fd, const char* bytes, std::size_t cb, std::size_t* written)
{
    std::size_t total = 0;
    APIRET rc = NO_ERROR;
    while (total < cb) {
        const ssize_t put = write(fd, bytes + total, cb - total);
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            rc = put == 0 ? ERROR_DISK_FULL : ErrorOfErrno(errno, ERROR_WRITE_FAULT);
            break;
        }
        total += static_cast<std::size_t>(put);
    }
    *written = total;
    return rc;
}

// A regular file moves through its handle in large blocks: DosRead reads
// ahead and DosWrite writes behind, so a caller that goes 4096 bytes at a time
// costs one system call a block, not several a call. The descriptor's offset
// is then past what was read ahead and before what waits to be written;
// whatever depends on the offset or the size settles the buffer first.
//
// A block that fails to be written is the handle's failure: the next DosWrite
// and DosClose report it, and a file being replaced is not committed.
constexpr std::size_t kBlock = 1024 * 1024;

struct FileBuffer {
    dev_t device = 0;
    ino_t inode = 0;
    pid_t owner = 0;
    int access = O_RDONLY;
    std::unique_ptr<char[]> data;
    std::size_t readPosition = 0;  // read ahead: data[readPosition, readEnd) not yet handed out
    std::size_t readEnd = 0;
    std::size_t pending = 0;  // written behind: data[0, pending) not yet written
    APIRET failure = NO_ERROR;

    char* block()
    {
        if (!data)
            data.reset(new char[kBlock]);
        return data.get();
    }
};

class FileBuffers {
public:
    // Never destroyed: handles may still be closed by destructors that run
    // at exit.
    static FileBuffers& Instance()
    {
        static FileBuffers* buffers = [] {
            auto* made = new FileBuffers;
            std::atexit(FlushAtExit);
            return made;
        }();
        return *buffers;
    }
    // Text still waiting at exit is written then; a forked child that exits
    // owns none of it.
    static void FlushAtExit()
    {
        FileBuffers& all = Instance();
        std::lock_guard<std::mutex> hold(all.lock);
        for (auto& [fd, buffer] : all.buffers) {
            if (buffer.owner == getpid())
                Flush(fd, buffer);
        }
    }

    // Whether fd is still the file the buffer was made for. A buffer is
    // trusted from call to call without asking; a descriptor closed behind
    // its handle's back and given out again is caught before the buffer
    // next goes to the descriptor, so nothing it holds reaches another file.
    static bool StillTheFile(int fd, const FileBuffer& buffer)
    {
        struct stat info {};
        return fstat(fd, &info) == 0 && info.st_dev == buffer.device && info.st_ino == buffer.inode;
    }

    // Writes out what waits; false with the failure recorded when that fails.
    static bool Flush(int fd, FileBuffer& buffer)
    {
        if (buffer.pending == 0)
            return true;
        if (!StillTheFile(fd, buffer)) {
            buffer.pending = 0;
            buffer.readPosition = buffer.readEnd = 0;
            if (buffer.failure == NO_ERROR)
                buffer.failure = ERROR_INVALID_HANDLE;
            return false;
        }
        std::size_t written = 0;
        const APIRET rc = WriteAll(fd, buffer.data.get(), buffer.pending, &written);
        buffer.pending = 0;
        if (rc == NO_ERROR)
            return true;
        if (buffer.failure == NO_ERROR)
            buffer.failure = rc;
        pm::NoteFailedWrite(fd, rc);
        return false;
    }

    // Gives back what was read ahead, so the offset is where the reader is.
    static void GiveBack(int fd, FileBuffer& buffer)
    {
        const std::size_t unread = buffer.readEnd - buffer.readPosition;
        if (unread > 0 && StillTheFile(fd, buffer))
            lseek(fd, -static_cast<off_t>(unread), SEEK_CUR);
        buffer.readPosition = buffer.readEnd = 0;
    }

    static void Settle(int fd, FileBuffer& buffer)
    {
        Flush(fd, buffer);
        GiveBack(fd, buffer);
    }

    std::mutex lock;
    std::unordered_map<int, FileBuffer> buffers;
};

enum class HandleKind { Closed, Regular, PipeOrSocket, Other };

// An fstat tells whether the handle is open, what it is, and whether a
// buffer kept under its number still belongs to it (a descriptor closed
// behind our back may have been given out again). A regular file asks once,
// at its first call: its buffer then stands for the answer (see
// LearnedBuffer), and is checked again only when it next goes to the
// descriptor, which costs a system call anyway.
HandleKind KindOfHandle(int fd, struct stat& info)
{
    if (fstat(fd, &info) != 0)
        return HandleKind::Closed;
    if (S_ISREG(info.st_mode))
        return HandleKind::Regular;
    if (S_ISFIFO(info.st_mode) || S_ISSOCK(info.st_mode))
        return HandleKind::PipeOrSocket;
    return HandleKind::Other;
}

// The buffer of a regular file, made on first use; nullptr when the handle
// is not open for that direction. Called with the lock held.
FileBuffer* BufferOf(FileBuffers& buffers, int fd, const struct stat& info, int accessNeeded)
{
    auto it = buffers.buffers.find(fd);
    if (it != buffers.buffers.end() && (it->second.device != info.st_dev || it->second.inode != info.st_ino)) {
        buffers.buffers.erase(it);
        it = buffers.buffers.end();
    }
    if (it == buffers.buffers.end()) {
        const int flags = fcntl(fd, F_GETFL);
        if (flags < 0 || (flags & O_APPEND))
            return nullptr;
        FileBuffer& buffer = buffers.buffers[fd];
        buffer.device = info.st_dev;
        buffer.inode = info.st_ino;
        buffer.owner = getpid();
        buffer.access = flags & O_ACCMODE;
        it = buffers.buffers.find(fd);
    }
    // The other direction goes straight to the descriptor, which refuses it.
    const int access = it->second.access;
    return access == O_RDWR || access == accessNeeded ? &it->second : nullptr;
}

// The buffer a handle's earlier call made; nullptr sends the call the long
// way, through KindOfHandle. Called with the lock held.
FileBuffer* LearnedBuffer(FileBuffers& buffers, int fd)
{
    auto it = buffers.buffers.find(fd);
    return it != buffers.buffers.end() ? &it->second : nullptr;
}

APIRET ReadBuffered(int fd, FileBuffer& buffer, char* out, std::size_t cb, ULONG* pcbActual)
{
    FileBuffers::Flush(fd, buffer);
    std::size_t total = 0;
    while (total < cb) {
        if (buffer.readPosition < buffer.readEnd) {
            const std::size_t take = std::min(cb - total, buffer.readEnd - buffer.readPosition);
            std::memcpy(out + total, buffer.block() + buffer.readPosition, take);
            buffer.readPosition += take;
            total += take;
            continue;
        }
        buffer.readPosition = buffer.readEnd = 0;
        // Another file under the same number is read as itself from here on.
        if (!FileBuffers::StillTheFile(fd, buffer)) {
            struct stat info {};
            if (fstat(fd, &info) != 0) {
                *pcbActual = static_cast<ULONG>(total);
                return ERROR_INVALID_HANDLE;
            }
            buffer.device = info.st_dev;
            buffer.inode = info.st_ino;
        }
        // A read as large as a block goes straight to the caller.
        if (cb - total >= kBlock) {
            ULONG direct = 0;
            const APIRET rc = ReadFile(fd, out + total, cb - total, &direct);
            *pcbActual = static_cast<ULONG>(total + direct);
            return rc;
        }
        ssize_t got;
        do
            got = read(fd, buffer.block(), kBlock);
        while (got < 0 && errno == EINTR);
        if (got < 0) {
            *pcbActual = static_cast<ULONG>(total);
            return ErrorOfErrno(errno, ERROR_READ_FAULT);
        }
        if (got == 0)
            break;
        buffer.readEnd = static_cast<std::size_t>(got);
    }
    *pcbActual = static_cast<ULONG>(total);
    return NO_ERROR;
}

APIRET WriteBuffered(int fd, FileBuffer& buffer, const char* bytes, std::size_t cb, ULONG* pcbActual)
{
    FileBuffers::GiveBack(fd, buffer);
    if (buffer.failure != NO_ERROR) {
        const APIRET failure = buffer.failure;
        buffer.failure = NO_ERROR;
        return failure;
    }
    if (buffer.pending + cb <= kBlock) {
        std::memcpy(buffer.block() + buffer.pending, bytes, cb);
        buffer.pending += cb;
        *pcbActual = static_cast<ULONG>(cb);
        return NO_ERROR;
    }
    if (!FileBuffers::Flush(fd, buffer)) {
        const APIRET failure = buffer.failure;
        buffer.failure = NO_ERROR;
        return failure;
    }
    if (cb < kBlock) {
        std::memcpy(buffer.block(), bytes, cb);
        buffer.pending = cb;
        *pcbActual = static_cast<ULONG>(cb);
        return NO_ERROR;
    }
    std::size_t written = 0;
    const APIRET rc = WriteAll(fd, bytes, cb, &written);
    *pcbActual = static_cast<ULONG>(written);
    if (rc != NO_ERROR)
        pm::NoteFailedWrite(fd, rc);
    return rc;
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
    APIRET flushed = NO_ERROR;
    {
        FileBuffers& buffers = FileBuffers::Instance();
        std::lock_guard<std::mutex> hold(buffers.lock);
        auto it = buffers.buffers.find(fd);
        if (it != buffers.buffers.end()) {
            FileBuffers::Flush(fd, it->second);
            flushed = it->second.failure;
            buffers.buffers.erase(it);
        }
    }
    if (pm::IsReplaceOnClose(fd))
        return pm::CommitReplaceOnClose(fd);
    // Linux releases the descriptor even when close reports EINTR; retrying
    // could close a descriptor that another thread has just been given.
    close(fd);
    return flushed;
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
        pm::SettleFileBuffer(from);
        // Above the standard handles, so a saved copy never becomes one.
        const int copy = fcntl(from, F_DUPFD_CLOEXEC, 3);
        if (copy < 0)
            return ErrorOfErrno(errno, ERROR_TOO_MANY_OPEN_FILES);
        pm::ForgetFileBuffer(copy);
        *phfNew = static_cast<HFILE>(copy);
        return NO_ERROR;
    }
    if (*phfNew > 0x7fffffff)
        return ERROR_INVALID_HANDLE;
    const int to = static_cast<int>(*phfNew);
    if (to == from)
        return NO_ERROR;
    pm::PipeReserve::Instance().Forget(to);
    // The copy shares the offset, and dup2 closes what `to` was.
    pm::SettleFileBuffer(from);
    pm::SettleFileBuffer(to);
    // The standard handles are meant for started programs; any other copy stays
    // with this process.
    const int result = to <= STDERR_FILENO ? dup2(from, to) : dup3(from, to, O_CLOEXEC);
    if (result < 0)
        return ErrorOfErrno(errno, ERROR_INVALID_HANDLE);
    pm::ForgetFileBuffer(to);
    return NO_ERROR;
}

APIRET DosRead(HFILE hFile, PVOID pBuffer, ULONG cbRead, ULONG* pcbActual)
{
    if (pcbActual == nullptr || (pBuffer == nullptr && cbRead > 0)) {
        qWarning("DosRead: no buffer or no place for the count");
        return ERROR_INVALID_PARAMETER;
    }
    *pcbActual = 0;
    if (hFile > 0x7fffffff)
        return ERROR_INVALID_HANDLE;
    const int fd = static_cast<int>(hFile);
    char* buffer = static_cast<char*>(pBuffer);
    {
        FileBuffers& buffers = FileBuffers::Instance();
        std::lock_guard<std::mutex> hold(buffers.lock);
        if (FileBuffer* learned = LearnedBuffer(buffers, fd)) {
            if (learned->access == O_RDONLY || learned->access == O_RDWR)
                return ReadBuffered(fd, *learned, buffer, cbRead, pcbActual);
            return ReadFile(fd, buffer, cbRead, pcbActual);
        }
    }
    struct stat info {};
    switch (KindOfHandle(fd, info)) {
    case HandleKind::Closed:
        return ERROR_INVALID_HANDLE;
    case HandleKind::Regular: {
        FileBuffers& buffers = FileBuffers::Instance();
        std::lock_guard<std::mutex> hold(buffers.lock);
        if (FileBuffer* fileBuffer = BufferOf(buffers, fd, info, O_RDONLY))
            return ReadBuffered(fd, *fileBuffer, buffer, cbRead, pcbActual);
        return ReadFile(fd, buffer, cbRead, pcbActual);
    }
    default:
        return S_ISFIFO(info.st_mode) ? ReadPipe(fd, buffer, cbRead, pcbActual) : ReadFile(fd, buffer, cbRead, pcbActual);
    }
}

APIRET DosWrite(HFILE hFile, const void* pBuffer, ULONG cbWrite, ULONG* pcbActual)
{
    if (pcbActual == nullptr || (pBuffer == nullptr && cbWrite > 0)) {
        qWarning("DosWrite: no buffer or no place for the count");
        return ERROR_INVALID_PARAMETER;
    }
    *pcbActual = 0;
    if (hFile > 0x7fffffff)
        return ERROR_INVALID_HANDLE;
    const int fd = static_cast<int>(hFile);
    const char* bytes = static_cast<const char*>(pBuffer);
    {
        FileBuffers& buffers = FileBuffers::Instance();
        std::lock_guard<std::mutex> hold(buffers.lock);
        if (FileBuffer* learned = LearnedBuffer(buffers, fd);
            learned && (learned->access == O_WRONLY || learned->access == O_RDWR)) {
            if (cbWrite == 0)
                return NO_ERROR;
            return WriteBuffered(fd, *learned, bytes, cbWrite, pcbActual);
        }
    }
    struct stat info {};
    const HandleKind kind = KindOfHandle(fd, info);
    if (kind == HandleKind::Closed)
        return ERROR_INVALID_HANDLE;
    if (cbWrite == 0)
        return NO_ERROR;
    if (kind == HandleKind::Regular) {
        FileBuffers& buffers = FileBuffers::Instance();
        std::lock_guard<std::mutex> hold(buffers.lock);
        if (FileBuffer* fileBuffer = BufferOf(buffers, fd, info, O_WRONLY))
            return WriteBuffered(fd, *fileBuffer, bytes, cbWrite, pcbActual);
    }
    // Only a pipe or a socket can raise SIGPIPE.
    std::optional<SigpipeGuard> guard;
    if (kind == HandleKind::PipeOrSocket)
        guard.emplace();
    std::size_t written = 0;
    const APIRET rc = WriteAll(fd, bytes, cbWrite, &written);
    *pcbActual = static_cast<ULONG>(written);
    if (rc != NO_ERROR)
        pm::NoteFailedWrite(fd, rc);
    return rc;
}

namespace pm {

void ForgetFileBuffer(int fd)
{
    FileBuffers& buffers = FileBuffers::Instance();
    std::lock_guard<std::mutex> hold(buffers.lock);
    buffers.buffers.erase(fd);
}

void SettleFileBuffer(int fd)
{
    FileBuffers& buffers = FileBuffers::Instance();
    std::lock_guard<std::mutex> hold(buffers.lock);
    auto it = buffers.buffers.find(fd);
    if (it != buffers.buffers.end())
        FileBuffers::Settle(fd, it->second);
}

} // namespace pm
