/*
 * Merges single changes into a profile on disk and serves reads from a parsed copy. Commit
 * resolves the target once and repeats CommitOnce for as long as it reports a conflict, up to a
 * fixed number of attempts; TakeLock decides how long each may wait for other writers. A finished
 * write drops the copy that Current fills and, when flushing is put off, leaves a mark for Flush.
 * Failed attempts set writeFailed_, which Flush reports and clears.
 */
#include "profiles/profile_file.h"

#include "files/file_replacement.h"
#include "profiles/profile_lock.h"
#include "profiles/profile_text.h"

#include <QtGlobal>

#include <cerrno>
#include <cstring>
#include <memory>

#include <fcntl.h>
#include <unistd.h>

namespace pm {

namespace {

// Attempts 0, 1 and 2 take the lock late; attempt 3, the last, takes it before reading, so there
// are four in all.
constexpr int kRacesBeforeLockingFirst = 3;

void Warn(const char* what, const std::string& path, int error)
{
    qWarning("profile: %s %s: %s", what, path.c_str(), std::strerror(error));
}

// A profile with lines that could not be read loses them when it is written
// again; they may be a person's hand edit, so the old file is kept first, as
// one copy named after it with ".bad" added.
bool KeepUnreadableProfile(const std::string& target, const std::string& content)
{
    std::string copy = ResolveProfileTarget(target + ".bad");
    int error = 0;
    std::unique_ptr<FileReplacement> replacement = FileReplacement::Begin(copy, FileReplacement::Options{}, error);
    if (replacement) {
        // Commit refuses, with the write's error, when the write failed.
        replacement->Write(content);
        error = replacement->Commit();
    }
    if (error != 0) {
        Warn("cannot keep the unreadable lines of", target, error);
        return false;
    }
    qWarning("profile: %s had lines that could not be read; it is kept as %s", target.c_str(), copy.c_str());
    return true;
}

} // namespace

ProfileFile::ProfileFile(std::string path, bool createsDirectory, bool flushesOnClose)
    : path_(std::move(path))
    , createsDirectory_(createsDirectory)
    , flushesOnClose_(flushesOnClose)
{
}

const ProfileModel* ProfileFile::Current()
{
    // Taken before the read: when that finds no file, this earlier identity is the one remembered,
    // so a file that appears in between differs from it at the next call and is read then.
    std::optional<FileIdentity> identity = QueryFileIdentity(path_);
    // Failed reads are remembered too: nullptr comes back without another read or warning until
    // the identity changes. Two empty identities compare equal.
    if (cacheValid_ && identity == cachedIdentity_)
        return cacheReadable_ ? &cached_ : nullptr;
    ProfileFileRead read = ReadProfileFile(path_);
    cacheValid_ = true;
    cacheReadable_ = read.status != ProfileFileRead::Status::Failed;
    cachedIdentity_ = read.status == ProfileFileRead::Status::Read ? std::optional(read.identity) : identity;
    cached_ = ParseProfileText(read.content);
    if (!cacheReadable_)
        qWarning("profile: cannot read %s: %s", path_.c_str(), std::strerror(read.error));
    // The pointer leads into cached_, which a later call may overwrite; values found through it
    // must be copied if they are to outlive that.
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
        if (outcome == Outcome::Failed)
            writeFailed_ = true;
        if (outcome != Outcome::Conflict)
            return outcome != Outcome::Failed;
    }
    // Reached only when the last attempt conflicts as well, for example because its lock timed
    // out.
    qWarning("profile: %s kept changing while it was written", path_.c_str());
    writeFailed_ = true;
    return false;
}

ProfileFile::Outcome ProfileFile::CommitOnce(const std::string& target, const ProfileChange* change, bool lockFirst)
{
    // Declared before replacement and so destroyed after it on every return: a lock that was taken
    // is still held while replacement goes away.
    std::optional<ProfileLock> lock;
    if (lockFirst)
        TakeLock(lock, target);
    ProfileFileRead base = ReadProfileFile(target);
    if (base.status == ProfileFileRead::Status::Failed) {
        // What cannot be read must not be replaced by what could.
        qWarning("profile: cannot read %s: %s", target.c_str(), std::strerror(base.error));
        return Outcome::Failed;
    }
    std::size_t unreadableLines = 0;
    ProfileModel profile = ParseProfileText(base.content, &unreadableLines);
    // Without a change only a missing file counts as changed, so CreateIfMissing leaves an
    // existing file alone, even an empty one.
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
    FileReplacement::Options options;
    options.durable = !flushesOnClose_;
    int error = 0;
    std::unique_ptr<FileReplacement> replacement = FileReplacement::Begin(target, options, error);
    if (!replacement) {
        Warn("cannot write", target, error);
        return Outcome::Failed;
    }
    // The slow part, flushing, happens before the lock is taken. A failed
    // write makes FinishContents fail with its error.
    replacement->Write(text);
    error = replacement->FinishContents();
    if (error != 0) {
        Warn("cannot write", target, error);
        return Outcome::Failed;
    }
    if (!lockFirst)
        TakeLock(lock, target);
    // Without the lock (a hung holder) this compare is all that guards the
    // merge; with it, nobody can rename between the compare and our rename.
    if (!ReadProfileFile(target).SameContentAs(base))
        return Outcome::Conflict;
    // Comes after the compare, when base is known to be what is being replaced, and before the
    // rename, after which the old lines would be gone.
    if (unreadableLines > 0 && !KeepUnreadableProfile(target, base.content))
        return Outcome::Failed;
    error = replacement->Commit();
    if (error != 0) {
        Warn("cannot replace", target, error);
        return Outcome::Failed;
    }
    return Outcome::Written;
}

bool ProfileFile::Flush()
{
    // Read and cleared together, so a failure is reported by one Flush and not again by the next.
    bool succeeded = !writeFailed_;
    writeFailed_ = false;
    if (!unflushed_)
        return succeeded;
    unflushed_ = false;
    std::string target = ResolveProfileTarget(path_);
    int descriptor = open(target.c_str(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0 || fsync(descriptor) != 0) {
        Warn("cannot flush", target, errno);
        succeeded = false;
    }
    if (descriptor >= 0)
        close(descriptor);
    // "/a/b.ini" gives "/a/". Without a slash, npos + 1 wraps to 0 and the result is empty, which
    // opens "." below. The folder needs its own fsync because the rename is a change to the
    // folder.
    std::string directory = target.substr(0, target.find_last_of('/') + 1);
    descriptor = open(directory.empty() ? "." : directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor >= 0) {
        // Some file systems cannot flush a folder; the file is whole there.
        if (fsync(descriptor) != 0 && errno != EINVAL && errno != EROFS) {
            Warn("cannot flush the folder of", target, errno);
            succeeded = false;
        }
        close(descriptor);
    }
    return succeeded;
}

void ProfileFile::TakeLock(std::optional<ProfileLock>& lock, const std::string& target)
{
    // A zero wait still tries the lock once, so a holder that has let go is noticed and later
    // writes get the full wait again. When the lock file cannot be opened, neither branch below
    // runs and the flag keeps its value.
    auto wait = lockLooksHung_ ? std::chrono::milliseconds(0) : kProfileLockWaitLimit;
    lock.emplace(ProfileLockPath(target), wait);
    if (lock->Held())
        lockLooksHung_ = false;
    else if (lock->TimedOut())
        lockLooksHung_ = true;
}

} // namespace pm
