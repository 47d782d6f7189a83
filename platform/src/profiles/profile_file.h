// One profile file as a handle sees it.
//
// Reads come from a parsed copy that is read again whenever the file's
// identity changes, so a handle sees what other handles and processes wrote.
// A write is one change applied to the file as it is at that moment:
//   1. read the file, apply the change, write the result to a new file;
//   2. take the lock, and if the file still holds what step 1 read, rename the
//      new file over it; otherwise someone wrote meanwhile, so start again.
// The lock is held only for the compare and the rename, never for the slow
// flush to disk, so another writer waits milliseconds at most. After a few
// lost races the whole sequence runs under the lock, which always finishes.
// If the lock stays taken longer than kProfileLockWaitLimit its holder is
// hung; the write then goes ahead with the compare alone, and later writes do
// not wait for that holder again until the lock has been free once. Should
// the hung holder ever wake and finish its own write, it would replace ours:
// that is the one case where a change can be lost, and the price of never
// freezing the caller.
#pragma once

#include "profiles/profile_disk.h"
#include "profiles/profile_model.h"

#include <chrono>
#include <optional>
#include <string>

namespace pm {

class ProfileLock;

class ProfileFile {
public:
    // createsDirectory: a write creates the file's missing directories (the
    // user's own profile, whose directory may not exist yet).
    // flushesOnClose: writes replace the file at once but are forced to the
    // disk only by Flush, once for a whole run of writes. A program that
    // saves its settings key by key would otherwise wait for the disk once
    // per key.
    explicit ProfileFile(std::string path, bool createsDirectory = false, bool flushesOnClose = false);

    const std::string& Path() const { return path_; }

    // The profile as the file holds it now; nullptr when it cannot be read.
    // A missing file is an empty profile.
    const ProfileModel* Current();

    // Applies change to the file. True when the file holds the change (also
    // when nothing had to be written); false leaves the file as it was.
    bool Write(const ProfileChange& change);

    // Creates the file as a complete empty profile unless it exists.
    bool CreateIfMissing();

    // Forces what the writes left unflushed to the disk. False when that
    // failed, or when a write failed since the last Flush.
    bool Flush();

private:
    enum class Outcome { Written, Unchanged, Conflict, Failed };

    bool Commit(const ProfileChange* change);
    Outcome CommitOnce(const std::string& target, const ProfileChange* change, bool lockFirst);
    void TakeLock(std::optional<ProfileLock>& lock, const std::string& target);

    std::string path_;
    bool createsDirectory_;
    bool cacheValid_ = false;
    bool cacheReadable_ = false;
    std::optional<FileIdentity> cachedIdentity_;
    ProfileModel cached_;
    bool lockLooksHung_ = false;
    bool flushesOnClose_;
    bool unflushed_ = false;
    bool writeFailed_ = false;
};

} // namespace pm
