#include "profiles/profile_file.h"

#include "profiles/profile_lock.h"
#include "profiles/profile_replacement.h"
#include "profiles/profile_text.h"

#include <QtGlobal>

#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace pm {

namespace {

constexpr int kRacesBeforeLockingFirst = 3;

} // namespace

ProfileFile::ProfileFile(std::string path, bool createsDirectory, bool flushesOnClose)
    : path_(std::move(path))
    , createsDirectory_(createsDirectory)
    , flushesOnClose_(flushesOnClose)
{
}

const ProfileModel* ProfileFile::Current()
{
    std::optional<FileIdentity> identity = QueryFileIdentity(path_);
    if (cacheValid_ && identity == cachedIdentity_)
        return cacheReadable_ ? &cached_ : nullptr;
    ProfileFileRead read = ReadProfileFile(path_);
    cacheValid_ = true;
    cacheReadable_ = read.status != ProfileFileRead::Status::Failed;
    cachedIdentity_ = read.status == ProfileFileRead::Status::Read ? std::optional(read.identity) : identity;
    cached_ = ParseProfileText(read.content);
    if (!cacheReadable_)
        qWarning("profile: cannot read %s: %s", path_.c_str(), std::strerror(read.error));
    return cacheReadable_ ? &cached_ : nullptr;
}

bool ProfileFile::Write(const ProfileChange& change)
{
    return Commit(&change);
}

bool ProfileFile::CreateIfMissing()
{
    return Commit(nullptr);
}

bool ProfileFile::Commit(const ProfileChange* change)
{
    if (path_.empty())
        return false;
    std::string target = ResolveProfileTarget(path_);
    for (int attempt = 0; attempt <= kRacesBeforeLockingFirst; ++attempt) {
        Outcome outcome = CommitOnce(target, change, attempt == kRacesBeforeLockingFirst);
        if (outcome == Outcome::Written) {
            cacheValid_ = false;
            unflushed_ = flushesOnClose_;
        }
        if (outcome != Outcome::Conflict)
            return outcome != Outcome::Failed;
    }
    qWarning("profile: %s kept changing while it was written", path_.c_str());
    return false;
}

ProfileFile::Outcome ProfileFile::CommitOnce(const std::string& target, const ProfileChange* change, bool lockFirst)
{
    std::optional<ProfileLock> lock;
    if (lockFirst)
        TakeLock(lock, target);
    ProfileFileRead base = ReadProfileFile(target);
    if (base.status == ProfileFileRead::Status::Failed) {
        // What cannot be read must not be replaced by what could.
        qWarning("profile: cannot read %s: %s", target.c_str(), std::strerror(base.error));
        return Outcome::Failed;
    }
    ProfileModel profile = ParseProfileText(base.content);
    bool changed = change ? profile.Apply(*change) : base.status == ProfileFileRead::Status::Missing;
    if (!changed)
        return Outcome::Unchanged;
    std::string text = FormatProfileText(profile);
    if (text.size() > kProfileSizeLimit) {
        qWarning("profile: %s would grow beyond %zu bytes", target.c_str(), kProfileSizeLimit);
        return Outcome::Failed;
    }
    if (createsDirectory_ && !CreateDirectoriesFor(target))
        return Outcome::Failed;
    ProfileReplacement replacement(target, !flushesOnClose_);
    if (!replacement.Write(text))
        return Outcome::Failed;
    if (!lockFirst)
        TakeLock(lock, target);
    // Without the lock (a hung holder) this compare is all that guards the
    // merge; with it, nobody can rename between the compare and our rename.
    if (!ReadProfileFile(target).SameContentAs(base))
        return Outcome::Conflict;
    return replacement.RenameOverTarget() ? Outcome::Written : Outcome::Failed;
}

void ProfileFile::Flush()
{
    if (!unflushed_)
        return;
    unflushed_ = false;
    std::string target = ResolveProfileTarget(path_);
    int descriptor = open(target.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor >= 0) {
        fsync(descriptor);
        close(descriptor);
    }
    std::string directory = target.substr(0, target.find_last_of('/') + 1);
    descriptor = open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        fsync(descriptor);
        close(descriptor);
    }
}

void ProfileFile::TakeLock(std::optional<ProfileLock>& lock, const std::string& target)
{
    auto wait = lockLooksHung_ ? std::chrono::milliseconds(0) : kProfileLockWaitLimit;
    lock.emplace(ProfileLockPath(target), wait);
    if (lock->Held())
        lockLooksHung_ = false;
    else if (lock->TimedOut())
        lockLooksHung_ = true;
}

} // namespace pm
