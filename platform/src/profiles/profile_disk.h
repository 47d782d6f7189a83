// Reading a profile file whole, and telling cheaply whether it changed.
//
// Writers replace a profile by renaming a new file over it, so a changed
// profile is almost always a new inode; size and nanosecond times catch edits
// made in place.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <ctime>
#include <optional>
#include <string>

namespace pm {

// No profile is this large; a bigger file is refused rather than read.
constexpr std::size_t kProfileSizeLimit = 16u << 20;

struct FileIdentity {
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    timespec modified{};
    timespec changed{};
    bool operator==(const FileIdentity& other) const;
};

struct ProfileFileRead {
    enum class Status { Missing, Read, Failed };
    Status status = Status::Missing;
    std::string content;
    FileIdentity identity;
    int error = 0;

    bool SameContentAs(const ProfileFileRead& other) const
    {
        return status == other.status && content == other.content;
    }
};

ProfileFileRead ReadProfileFile(const std::string& path);

// nullopt when the file does not exist or cannot be looked at.
std::optional<FileIdentity> QueryFileIdentity(const std::string& path);

// The file that writes must replace: symbolic links are followed, so a linked
// profile stays a link and its target is what changes.
std::string ResolveProfileTarget(const std::string& path);

// Creates the directories of path that are missing, private to the user.
bool CreateDirectoriesFor(const std::string& path);

} // namespace pm
