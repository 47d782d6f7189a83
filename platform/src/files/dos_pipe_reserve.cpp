/*
 * Keeps, for each registered read end, the bytes drained from its pipe until a reader takes them.
 * Register records the pipe's device and inode beside the descriptor number; ReadAhead and Take go
 * through Find, which checks that pair again, since a number can come to mean another file.
 * ReadAhead appends at the back of the queue and Take removes from the front, so the order of the
 * bytes is kept. The state is one map without a lock, shared through Instance.
 */
#include "files/dos_pipe_reserve.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pm {

namespace {

bool SamePipe(int fd, dev_t device, ino_t inode)
{
    struct stat info {};
    return fstat(fd, &info) == 0 && S_ISFIFO(info.st_mode) && info.st_dev == device && info.st_ino == inode;
}

bool IsWritable(int fd)
{
    const int flags = fcntl(fd, F_GETFL);
    return flags != -1 && (flags & O_ACCMODE) != O_RDONLY;
}

} // namespace

PipeReserve& PipeReserve::Instance()
{
    static PipeReserve reserve;
    return reserve;
}

void PipeReserve::Register(int readFd)
{
    struct stat info {};
    if (fstat(readFd, &info) != 0)
        return;
    // A number registered before gets the new pipe's identity and loses the old pipe's bytes.
    Entry& entry = entries_[readFd];
    entry.device = info.st_dev;
    entry.inode = info.st_ino;
    entry.bytes.clear();
}

void PipeReserve::Forget(int fd)
{
    entries_.erase(fd);
}

PipeReserve::Entry* PipeReserve::Find(int fd)
{
    auto it = entries_.find(fd);
    if (it == entries_.end())
        return nullptr;
    // The handle may have been closed behind our back and reused for another file.
    if (!SamePipe(fd, it->second.device, it->second.inode)) {
        entries_.erase(it);
        return nullptr;
    }
    return &it->second;
}

// Stale entries are skipped here, not erased; Find erases them when their number is next looked
// up.
std::vector<int> PipeReserve::PipesFedBySessions() const
{
    std::vector<int> fed;
    for (const auto& [fd, entry] : entries_) {
        if (!SamePipe(fd, entry.device, entry.inode))
            continue;
        for (int standard : {STDOUT_FILENO, STDERR_FILENO}) {
            if (SamePipe(standard, entry.device, entry.inode) && IsWritable(standard)) {
                fed.push_back(fd);
                // One match is enough: with output and error on the same pipe, its read end is
                // still listed once.
                break;
            }
        }
    }
    return fed;
}

bool PipeReserve::ReadAhead(int readFd)
{
    Entry* entry = Find(readFd);
    if (entry == nullptr)
        return false;
    const int flags = fcntl(readFd, F_GETFL);
    // Without O_NONBLOCK the loop would hang as soon as the pipe is empty but still has a writer.
    // The flag belongs to the open file description, which duplicates share, so the old flags are
    // put back at the end.
    fcntl(readFd, F_SETFL, flags | O_NONBLOCK);
    bool open = true;
    char chunk[16384];
    for (;;) {
        const ssize_t got = read(readFd, chunk, sizeof chunk);
        if (got > 0) {
            // With 1048000 bytes held, room is 576: of a full chunk of 16384, 576 bytes are kept
            // and the rest dropped. Reading goes on either way, so the writer can continue.
            const std::size_t room = kLimit - std::min(kLimit, entry->bytes.size());
            entry->bytes.insert(entry->bytes.end(), chunk, chunk + std::min<std::size_t>(room, got));
            continue;
        }
        if (got < 0 && errno == EINTR)
            continue;
        open = got < 0; // 0 is the end: no writer is left
        break;
    }
    fcntl(readFd, F_SETFL, flags);
    return open;
}

std::size_t PipeReserve::Take(int readFd, char* buffer, std::size_t cb)
{
    Entry* entry = Find(readFd);
    if (entry == nullptr)
        return 0;
    const std::size_t count = std::min(cb, entry->bytes.size());
    std::copy_n(entry->bytes.begin(), count, buffer);
    entry->bytes.erase(entry->bytes.begin(), entry->bytes.begin() + count);
    return count;
}

bool ProcessHoldsWriteEnd(int fd)
{
    struct stat pipe {};
    if (fstat(fd, &pipe) != 0 || !S_ISFIFO(pipe.st_mode))
        return false;
    DIR* folder = opendir("/proc/self/fd");
    if (folder == nullptr)
        return false;
    bool holds = false;
    const int folderFd = dirfd(folder);
    while (dirent* entry = readdir(folder)) {
        char* end = nullptr;
        // Names that are not wholly a number, such as "." and "..", are skipped. So are fd itself
        // and the descriptor this listing uses.
        const long other = std::strtol(entry->d_name, &end, 10);
        if (*end != '\0' || end == entry->d_name || other == fd || other == folderFd)
            continue;
        if (SamePipe(static_cast<int>(other), pipe.st_dev, pipe.st_ino) && IsWritable(static_cast<int>(other))) {
            holds = true;
            break;
        }
    }
    closedir(folder);
    return holds;
}

} // namespace pm
