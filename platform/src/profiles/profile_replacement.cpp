#include "profiles/profile_replacement.h"

#include "files/file_mode.h"

#include <QtGlobal>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pm {

namespace {

void Warn(const char* what, const std::string& path)
{
    qWarning("profile: %s %s: %s", what, path.c_str(), std::strerror(errno));
}

} // namespace

ProfileReplacement::ProfileReplacement(std::string target, bool durable)
    : target_(std::move(target))
    , durable_(durable)
{
}

ProfileReplacement::~ProfileReplacement()
{
    if (!temporary_.empty())
        unlink(temporary_.c_str());
}

std::string ProfileReplacement::DirectoryOfTarget() const
{
    std::size_t slash = target_.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : target_.substr(0, slash);
}

bool ProfileReplacement::Write(std::string_view content)
{
    std::size_t slash = target_.rfind('/');
    std::string name = slash == std::string::npos ? target_ : target_.substr(slash + 1);
    std::string pattern = DirectoryOfTarget() + "/." + name + ".XXXXXX";
    int descriptor = mkostemp(pattern.data(), O_CLOEXEC);
    if (descriptor < 0) {
        Warn("cannot create a file beside", target_);
        return false;
    }
    temporary_ = pattern;
    TakeOldModeAndOwner(descriptor);
    bool written = WriteTo(descriptor, content);
    if (close(descriptor) != 0 && written) {
        Warn("cannot write", temporary_);
        written = false;
    }
    return written;
}

bool ProfileReplacement::WriteTo(int descriptor, std::string_view content)
{
    while (!content.empty()) {
        ssize_t count = write(descriptor, content.data(), content.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            if (count == 0)
                errno = ENOSPC;
            Warn("cannot write", temporary_);
            return false;
        }
        content.remove_prefix(static_cast<std::size_t>(count));
    }
    // Without this, a crash soon after the rename can leave an empty file
    // under the profile's name on file systems that delay allocation.
    if (durable_ && fsync(descriptor) != 0) {
        Warn("cannot flush", temporary_);
        return false;
    }
    return true;
}

// mkostemp creates the file 0600 and owned by us; the profile keeps what it
// had, and a new profile gets the mode an ordinary new file would get.
void ProfileReplacement::TakeOldModeAndOwner(int descriptor)
{
    struct stat old {};
    if (stat(target_.c_str(), &old) != 0) {
        fchmod(descriptor, 0666 & ~CurrentUmask());
        return;
    }
    if (old.st_uid != geteuid() || old.st_gid != getegid()) {
        // Only root may give a file away; for others the new file is theirs.
        if (fchown(descriptor, old.st_uid, old.st_gid) != 0 && errno != EPERM)
            Warn("cannot keep the owner of", target_);
    }
    fchmod(descriptor, old.st_mode & 07777);
}

bool ProfileReplacement::RenameOverTarget()
{
    if (rename(temporary_.c_str(), target_.c_str()) != 0) {
        Warn("cannot replace", target_);
        return false;
    }
    temporary_.clear();
    if (durable_)
        SyncDirectory();
    return true;
}

// The rename is durable only once the directory itself is on the disk. Some
// file systems cannot sync a directory; the profile is still whole there.
void ProfileReplacement::SyncDirectory()
{
    int descriptor = open(DirectoryOfTarget().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return;
    fsync(descriptor);
    close(descriptor);
}

} // namespace pm
