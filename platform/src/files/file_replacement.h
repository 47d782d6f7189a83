// Giving a file new contents without ever losing the old ones: the one way
// the platform does it, for saved documents and for profiles alike.
//
// Ordinarily the new contents go into an unnamed file in the target's folder
// (O_TMPFILE), which gets a name and is moved over the target only once it is
// complete; a crash before that leaves nothing behind. A file system without
// unnamed files gets a hidden named file beside the target instead.
//
// Moving a new file over the target breaks it in four cases: another hard
// link keeps the old contents, the new file cannot be given the target's
// owner and group, or its extended attributes (its access control list
// among them), or the folder takes no new file. Where the caller allows
// it, the target is then written in place: its old contents are first copied
// to a backup and flushed, the target is emptied and rewritten, and the
// backup goes once the new contents are on the disk. Any failure puts the old
// bytes back from the backup.
#pragma once

#include <sys/types.h>

#include <memory>
#include <string>
#include <string_view>

namespace pm {

class FileReplacement {
public:
    struct Options {
        // Mode, before the umask, of a target that does not exist yet.
        mode_t newFileMode = 0666;
        // Write into the target itself where moving a new file over it would
        // break it (see above).
        bool mayWriteInPlace = false;
        // Where the backup of a file written in place is kept; beside the
        // target when empty or when no backup can be made there. When set,
        // saves also leave their markers there (see save_journal.h).
        std::string backupDirectory;
        // Commit forces the contents and the folder to the disk. Without it
        // the target still changes whole, only not yet durably.
        bool durable = true;
    };

    // Starts replacing target, a path whose symbolic links are followed
    // already. The new contents start empty. nullptr with error set to an
    // errno value when it cannot start: EISDIR or EACCES for a target that is
    // not a regular file, EACCES where neither way can write it.
    static std::unique_ptr<FileReplacement> Begin(const std::string& target, const Options& options, int& error);

    // Gives up unless committed: the target keeps its old contents.
    ~FileReplacement();
    FileReplacement(const FileReplacement&) = delete;
    FileReplacement& operator=(const FileReplacement&) = delete;

    // Where the new contents are written. Commit and Abandon close it.
    int Descriptor() const { return descriptor_; }
    const std::string& Target() const { return target_; }
    bool WritesInPlace() const { return !backupPath_.empty(); }
    bool TargetExisted() const { return existed_; }

    // Writes all of content at the descriptor's position; false records the
    // failure.
    bool Write(std::string_view content);
    // Records that a write through Descriptor() failed or fell short, so that
    // Commit refuses. The first error is kept.
    void Fail(int error);

    // Forces the new contents to the disk (when durable) and gives them the
    // target's mode; Commit does it when it has not been done. 0, or the
    // errno value of this or of an earlier failed write.
    int FinishContents();

    // Puts the new contents under the target's name. 0, or an errno value
    // (also that of an earlier failed write); on failure the target holds its
    // old contents, except when only flushing the folder afterwards failed:
    // then it holds the new ones, which a crash might still lose.
    int Commit();

    // The target keeps its old contents. 0, or an errno value when the old
    // bytes of a target written in place could not be put back; its backup
    // is then kept.
    int Abandon();

private:
    FileReplacement() = default;

    int StartNewFile();
    bool GivesTheOldOwner();
    bool CopiesTheOldAttributes();
    void DropNewFile();
    bool StartInPlace(int& error);
    int MakeBackup(int reader);
    void DropBackup();
    int CommitNewFile();
    int CommitInPlace();
    int RestoreFromBackup();
    void CloseDescriptor();
    void MarkNewFile(const std::string& name);
    void MarkInPlace();
    void ForgetMarker();

    std::string target_;
    Options options_;
    bool existed_ = false;
    mode_t oldMode_ = 0;
    uid_t oldOwner_ = 0;
    gid_t oldGroup_ = 0;
    off_t oldSize_ = 0;
    int descriptor_ = -1;
    // A named new file (where the file system has no unnamed ones).
    std::string namedNewFile_;
    std::string backupPath_;
    int backupDescriptor_ = -1;
    int markerDescriptor_ = -1;
    std::string markerPath_;
    int failure_ = 0;
    bool contentsFinished_ = false;
    bool done_ = false;
};

} // namespace pm
