// A complete new profile file written beside the old one and renamed over it,
// so that a reader or a crash sees the old file or the new one, never a part.
// The new file gets the old file's mode and owner. If it is never renamed, the
// destructor removes it.
#pragma once

#include <string>
#include <string_view>

namespace pm {

class ProfileReplacement {
public:
    // durable false leaves flushing to the caller (see ProfileFile::Flush):
    // the file is still replaced whole, only not yet forced to the disk.
    explicit ProfileReplacement(std::string target, bool durable = true);
    ~ProfileReplacement();
    ProfileReplacement(const ProfileReplacement&) = delete;
    ProfileReplacement& operator=(const ProfileReplacement&) = delete;

    // Writes content to a new temporary file and flushes it to the disk.
    bool Write(std::string_view content);
    bool RenameOverTarget();

private:
    bool WriteTo(int descriptor, std::string_view content);
    void TakeOldModeAndOwner(int descriptor);
    void SyncDirectory();
    std::string DirectoryOfTarget() const;

    std::string target_;
    std::string temporary_;
    bool durable_;
};

} // namespace pm
