/*
 * Reads a profile whole together with an identity taken from its file status, and prepares the
 * path for writing. A caller can keep the identity of a read and compare it with a later
 * QueryFileIdentity to decide whether to read again. Failures travel as an errno value in the
 * result, with a missing file kept apart as its own status. For writing, ResolveProfileTarget
 * finds the file to replace and CreateDirectoriesFor makes the directories above it.
 */
#include "profiles/profile_disk.h"

#include "files/path_parts.h"

#include <QtGlobal>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pm {

namespace {

bool SameTime(const timespec& left, const timespec& right)
{
    return left.tv_sec == right.tv_sec && left.tv_nsec == right.tv_nsec;
}

FileIdentity IdentityOf(const struct stat& status)
{
    FileIdentity identity;
    identity.device = status.st_dev;
    identity.inode = status.st_ino;
    identity.size = status.st_size;
    identity.modified = status.st_mtim;
    identity.changed = status.st_ctim;
    return identity;
}

ProfileFileRead Failure(int error)
{
    ProfileFileRead read;
    read.status = ProfileFileRead::Status::Failed;
    read.error = error;
    return read;
}

// Reads at most kProfileSizeLimit + 1 bytes, so a file that grows while it is
// read cannot make the read unbounded.
bool ReadAll(int descriptor, std::size_t expectedSize, std::string& content)
{
    // The expected size only saves reallocation; the loop runs to the real end of the file.
    content.reserve(expectedSize);
    char chunk[65536];
    for (;;) {
        ssize_t count = read(descriptor, chunk, sizeof chunk);
        // A signal can interrupt a read before any data arrives, which is no failure.
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return false;
        if (count == 0)
            return true;
        content.append(chunk, static_cast<std::size_t>(count));
        if (content.size() > kProfileSizeLimit) {
            errno = EFBIG;
            return false;
        }
    }
}

// An empty result means the path could not be resolved, for example because its last part does not
// exist.
std::string RealPath(const std::string& path)
{
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : std::string();
}

} // namespace

bool FileIdentity::operator==(const FileIdentity& other) const
{
    return device == other.device && inode == other.inode && size == other.size
        && SameTime(modified, other.modified) && SameTime(changed, other.changed);
}

ProfileFileRead ReadProfileFile(const std::string& path)
{
    // O_NONBLOCK keeps a FIFO put in the profile's place from hanging the open.
    int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (descriptor < 0) {
        if (errno != ENOENT)
            return Failure(errno);
        // A default result has status Missing, so a profile that does not exist yet is not an
        // error.
        return ProfileFileRead{};
    }
    ProfileFileRead read;
    struct stat status {};
    int error = 0;
    // The status comes from the open descriptor, so it describes the very file being read, even if
    // the path is replaced meanwhile. It is taken before reading, so a later change shows up as a
    // different identity.
    if (fstat(descriptor, &status) != 0)
        error = errno;
    else if (!S_ISREG(status.st_mode))
        error = S_ISDIR(status.st_mode) ? EISDIR : EINVAL;
    else if (static_cast<std::size_t>(status.st_size) > kProfileSizeLimit)
        error = EFBIG;
    else if (!ReadAll(descriptor, static_cast<std::size_t>(status.st_size), read.content))
        error = errno;
    // The error was saved above because close may change errno.
    close(descriptor);
    if (error != 0)
        return Failure(error);
    read.status = ProfileFileRead::Status::Read;
    read.identity = IdentityOf(status);
    return read;
}

std::optional<FileIdentity> QueryFileIdentity(const std::string& path)
{
    struct stat status {};
    if (stat(path.c_str(), &status) != 0)
        return std::nullopt;
    return IdentityOf(status);
}

std::string ResolveProfileTarget(const std::string& path)
{
    std::string resolved = RealPath(path);
    if (!resolved.empty())
        return resolved;
    // A file that does not exist yet cannot be resolved itself, so its directory is resolved and
    // the name put back. If that fails too, the path is returned unchanged.
    std::string directory = RealPath(DirectoryOf(path));
    if (directory.empty())
        return path;
    // Without a slash rfind gives npos, and adding 1 wraps to 0, so the whole path is the name.
    std::string name = path.substr(path.rfind('/') + 1);
    return directory == "/" ? "/" + name : directory + "/" + name;
}

bool CreateDirectoriesFor(const std::string& path)
{
    std::string directory = DirectoryOf(path);
    // Works from the top down, as mkdir makes one level at a time: /home, /home/u, /home/u/a. The
    // search starts at 1 to pass the leading slash, and the round with npos handles the full
    // directory.
    for (std::size_t slash = directory.find('/', 1);; slash = directory.find('/', slash + 1)) {
        std::string prefix = directory.substr(0, slash);
        if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST) {
            qWarning("profile: cannot create directory %s: %s", prefix.c_str(), std::strerror(errno));
            return false;
        }
        if (slash == std::string::npos)
            return true;
    }
}

} // namespace pm
