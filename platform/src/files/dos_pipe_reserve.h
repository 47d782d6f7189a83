// What DosWaitChild reads out of the caller's pipes while it waits.
//
// A session that writes its output into a pipe stops when the pipe is full,
// until someone reads. The caller reads only after the wait, so the wait reads
// for it: everything that arrives is kept here, in order, and DosRead hands it
// out before it reads the pipe itself.
#pragma once

#include <cstddef>
#include <deque>
#include <map>
#include <sys/types.h>
#include <vector>

namespace pm {

class PipeReserve {
public:
    static PipeReserve& Instance();

    // A read end made by DosCreatePipe. Only these are ever read ahead.
    void Register(int readFd);
    void Forget(int fd);

    // The registered read ends whose pipe a started program writes into: one
    // whose write end is a standard handle of this process, which sessions
    // inherit.
    std::vector<int> PipesFedBySessions() const;

    // Reads what the pipe holds now into the reserve. Returns false once the
    // pipe has no writers left and is empty.
    bool ReadAhead(int readFd);

    // Moves up to cb reserved bytes into buffer; returns how many.
    std::size_t Take(int readFd, char* buffer, std::size_t cb);

    // Beyond this many bytes per pipe, what arrives is read and dropped: the
    // session must not stop, and no caller reads that much in one go.
    static constexpr std::size_t kLimit = 1 << 20;

private:
    struct Entry {
        dev_t device = 0;
        ino_t inode = 0;
        std::deque<char> bytes;
    };
    Entry* Find(int fd);
    std::map<int, Entry> entries_;
};

// Whether fd is a pipe of which this process holds a write end (on any handle).
bool ProcessHoldsWriteEnd(int fd);

} // namespace pm
