#include "files/file_replacement.h"

#include "files/file_mode.h"
#include "files/path_parts.h"
#include "files/save_journal.h"

#include <QtGlobal>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <vector>
#include <functional>
#include <optional>
#include <sys/random.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace pm {

namespace {

// Short enough that the longest name plus what is added stays a valid name.
constexpr std::size_t kNameKept = 200;

std::string RandomLetters(std::size_t count)
{
    static constexpr char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[16] = {};
    if (count > sizeof bytes || getrandom(bytes, count, 0) != static_cast<ssize_t>(count)) {
        // Uniqueness is all that matters here, and linkat refuses a taken name.
        for (std::size_t index = 0; index < count; ++index)
            bytes[index] = static_cast<unsigned char>(std::rand());
    }
    std::string letters;
    for (std::size_t index = 0; index < count; ++index)
        letters += kLetters[bytes[index] % (sizeof kLetters - 1)];
    return letters;
}

// An unnamed file can be given a name only through /proc, unless the process
// may look files up by descriptor (CAP_DAC_READ_SEARCH).
bool UnnamedFilesCanBeNamed()
{
    return access("/proc/self/fd", X_OK) == 0;
}

// Copies the whole of from to the start of to, by offsets, so neither file
// position moves. 0 or an errno value.
int CopyContents(int from, int to, off_t& copied)
{
    off_t in = 0;
    off_t out = 0;
    bool kernelCopies = true;
    for (;;) {
        ssize_t count;
        if (kernelCopies) {
            count = copy_file_range(from, &in, to, &out, 1 << 20, 0);
            if (count < 0 && (errno == EXDEV || errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
                kernelCopies = false;
                continue;
            }
        } else {
            char chunk[65536];
            count = pread(from, chunk, sizeof chunk, in);
            if (count > 0) {
                for (ssize_t put = 0; put < count;) {
                    const ssize_t written = pwrite(to, chunk + put, static_cast<std::size_t>(count - put), out);
                    if (written < 0 && errno == EINTR)
                        continue;
                    if (written <= 0)
                        return written == 0 ? ENOSPC : errno;
                    put += written;
                    out += written;
                }
                in += count;
            }
        }
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            return errno;
        if (count == 0)
            break;
    }
    copied = out;
    return 0;
}

// A rename or a new name is durable only once its folder is on the disk.
// Some file systems cannot flush a folder at all; what they hold is complete
// anyway.
int SyncFolder(const std::string& folder)
{
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return 0;
    int error = 0;
    if (fsync(descriptor) != 0 && errno != EINVAL && errno != EROFS)
        error = errno;
    close(descriptor);
    return error;
}

bool SameFile(const struct stat& left, const struct stat& right)
{
    return left.st_dev == right.st_dev && left.st_ino == right.st_ino;
}

// The names of a file's extended attributes, or nullopt with errno set.
std::optional<std::vector<std::string>> AttributeNames(const std::function<ssize_t(char*, std::size_t)>& list)
{
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t size = list(nullptr, 0);
        if (size < 0)
            return std::nullopt;
        std::string names(static_cast<std::size_t>(size), '\0');
        const ssize_t got = list(names.data(), names.size());
        if (got < 0 && errno == ERANGE)
            continue; // grew meanwhile
        if (got < 0)
            return std::nullopt;
        std::vector<std::string> result;
        for (std::size_t start = 0; start < static_cast<std::size_t>(got);) {
            const std::size_t end = names.find('\0', start);
            result.push_back(names.substr(start, end - start));
            start = end + 1;
        }
        return result;
    }
    errno = ERANGE;
    return std::nullopt;
}

std::optional<std::string> AttributeValue(const std::string& path, const std::string& name)
{
    for (int attempt = 0; attempt < 4; ++attempt) {
        const ssize_t size = getxattr(path.c_str(), name.c_str(), nullptr, 0);
        if (size < 0)
            return std::nullopt;
        std::string value(static_cast<std::size_t>(size), '\0');
        const ssize_t got = getxattr(path.c_str(), name.c_str(), value.data(), value.size());
        if (got < 0 && errno == ERANGE)
            continue;
        if (got < 0)
            return std::nullopt;
        value.resize(static_cast<std::size_t>(got));
        return value;
    }
    errno = ERANGE;
    return std::nullopt;
}

// The kernel drops a file's capabilities whenever it is written, in place
// or not; they are not the file's to keep.
bool DroppedByWriting(const std::string& name)
{
    return name == "security.capability";
}

bool NoAttributesHere(int error)
{
    return error == ENOTSUP || error == EOPNOTSUPP;
}

} // namespace

std::unique_ptr<FileReplacement> FileReplacement::Begin(const std::string& target, const Options& options, int& error)
{
    std::unique_ptr<FileReplacement> replacement(new FileReplacement);
    replacement->target_ = target;
    replacement->options_ = options;
    struct stat old {};
    if (stat(target.c_str(), &old) == 0) {
        // Moving a file over a device or a pipe would remove it, not write to it.
        if (!S_ISREG(old.st_mode)) {
            error = S_ISDIR(old.st_mode) ? EISDIR : EACCES;
            return nullptr;
        }
        replacement->existed_ = true;
        replacement->oldMode_ = old.st_mode & 07777;
        replacement->oldOwner_ = old.st_uid;
        replacement->oldGroup_ = old.st_gid;
    } else if (errno != ENOENT) {
        error = errno;
        return nullptr;
    }

    const bool inPlaceAllowed = options.mayWriteInPlace && replacement->existed_;
    if (!(inPlaceAllowed && old.st_nlink > 1)) {
        error = replacement->StartNewFile();
        if (error == 0) {
            // Without its owner, its access control list or its other
            // attributes the new file would not be the old one.
            bool keepsAll = replacement->GivesTheOldOwner();
            keepsAll = replacement->CopiesTheOldAttributes() && keepsAll;
            if (keepsAll || !inPlaceAllowed)
                return replacement;
            replacement->DropNewFile();
        } else if (!inPlaceAllowed || (error != EACCES && error != EPERM)) {
            return nullptr;
        }
    }
    if (!replacement->StartInPlace(error))
        return nullptr;
    return replacement;
}

FileReplacement::~FileReplacement()
{
    Abandon();
}

int FileReplacement::StartNewFile()
{
    const std::string folder = DirectoryOf(target_);
    if (UnnamedFilesCanBeNamed()) {
        descriptor_ = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
        if (descriptor_ >= 0)
            return 0;
        // Only a file system without unnamed files gets a named one.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            return errno;
    }
    std::string pattern = folder + "/." + NameOf(target_).substr(0, kNameKept) + ".XXXXXX";
    descriptor_ = mkostemp(pattern.data(), O_CLOEXEC);
    if (descriptor_ < 0)
        return errno;
    namedNewFile_ = pattern;
    MarkNewFile(namedNewFile_);
    return 0;
}

// The new file is ours; it takes the target's owner and group where the
// process may give files away. Without a way to write in place, keeping the
// group alone is still better than nothing.
bool FileReplacement::GivesTheOldOwner()
{
    if (!existed_)
        return true;
    struct stat created {};
    if (fstat(descriptor_, &created) == 0 && created.st_uid == oldOwner_ && created.st_gid == oldGroup_)
        return true;
    if (fchown(descriptor_, oldOwner_, oldGroup_) == 0)
        return true;
    if (!options_.mayWriteInPlace && errno == EPERM && fchown(descriptor_, static_cast<uid_t>(-1), oldGroup_) != 0
        && errno != EPERM)
        qWarning("cannot keep the group of %s: %s", target_.c_str(), std::strerror(errno));
    return false;
}

// Extended attributes, the access control list among them (it is one), go
// to the new file as they are; one that the new file inherited from the
// folder's default list and the old file lacks goes. The mode is set later,
// over the list, and it agrees with it: with a list, the group bits of the
// mode are the list's mask. False when the new file cannot be made the same.
bool FileReplacement::CopiesTheOldAttributes()
{
    if (!existed_)
        return true;
    const std::optional<std::vector<std::string>> oldNames
        = AttributeNames([&](char* list, std::size_t size) { return listxattr(target_.c_str(), list, size); });
    if (!oldNames)
        return NoAttributesHere(errno);
    bool copied = true;
    for (const std::string& name : *oldNames) {
        if (DroppedByWriting(name))
            continue;
        const std::optional<std::string> value = AttributeValue(target_, name);
        if (!value) {
            copied = copied && errno == ENODATA; // removed meanwhile
            continue;
        }
        if (fsetxattr(descriptor_, name.c_str(), value->data(), value->size(), 0) != 0)
            copied = false;
    }
    const std::optional<std::vector<std::string>> newNames
        = AttributeNames([&](char* list, std::size_t size) { return flistxattr(descriptor_, list, size); });
    if (!newNames)
        return copied && NoAttributesHere(errno);
    for (const std::string& name : *newNames) {
        const bool inherited = std::find(oldNames->begin(), oldNames->end(), name) == oldNames->end();
        if (inherited && name.rfind("system.posix_acl", 0) == 0 && fremovexattr(descriptor_, name.c_str()) != 0)
            copied = false;
    }
    return copied;
}

bool FileReplacement::StartInPlace(int& error)
{
    struct stat expected {};
    if (stat(target_.c_str(), &expected) != 0) {
        error = errno;
        return false;
    }
    // O_NONBLOCK: should a pipe have taken the name meanwhile, the open must
    // not wait for a partner; the check below refuses it.
    descriptor_ = open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    const int reader = open(target_.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    struct stat writing {};
    struct stat reading {};
    error = 0;
    if (descriptor_ < 0 || reader < 0)
        error = errno;
    else if (fstat(descriptor_, &writing) != 0 || fstat(reader, &reading) != 0)
        error = errno;
    else if (!S_ISREG(writing.st_mode) || !SameFile(writing, expected) || !SameFile(reading, expected))
        error = EBUSY;
    else if (fcntl(descriptor_, F_SETFL, fcntl(descriptor_, F_GETFL) & ~O_NONBLOCK) != 0)
        error = errno;
    if (error == 0)
        error = MakeBackup(reader);
    if (reader >= 0)
        close(reader);
    if (error == 0)
        SaveStep("backed up");
    // Only now that the old bytes are safe may the target be emptied.
    if (error == 0 && ftruncate(descriptor_, 0) != 0) {
        error = errno;
        DropBackup();
        ForgetMarker();
    }
    if (error != 0) {
        CloseDescriptor();
        return false;
    }
    SaveStep("emptied");
    return true;
}

// The backup goes where the caller asked, else beside the target, and is on
// the disk, name and all, before the target is touched.
int FileReplacement::MakeBackup(int reader)
{
    int error = EACCES;
    int diskFull = 0;
    for (const std::string& folder : {options_.backupDirectory, DirectoryOf(target_)}) {
        if (folder.empty())
            continue;
        std::string pattern = folder + "/" + NameOf(target_).substr(0, kNameKept) + ".XXXXXX.bak";
        backupDescriptor_ = mkostemps(pattern.data(), 4, O_CLOEXEC);
        if (backupDescriptor_ < 0) {
            error = errno;
            continue;
        }
        backupPath_ = pattern;
        MarkInPlace();
        error = CopyContents(reader, backupDescriptor_, oldSize_);
        if (error == 0 && fsync(backupDescriptor_) != 0)
            error = errno;
        if (error == 0)
            error = SyncFolder(folder);
        if (error == 0)
            return 0;
        DropBackup();
        ForgetMarker();
        // A full disk is what the user must hear of, not the folder tried last.
        if (error == ENOSPC || error == EDQUOT)
            diskFull = error;
    }
    return diskFull != 0 ? diskFull : error;
}

// The marker goes where backups go, when the caller named that folder; a
// save that cannot leave one goes on as saves did before markers existed.
void FileReplacement::MarkInPlace()
{
    if (options_.backupDirectory.empty())
        return;
    SaveMarker marker;
    marker.kind = SaveMarker::Kind::InPlace;
    marker.target = target_;
    marker.leftover = backupPath_;
    struct stat backup {};
    struct stat target {};
    if (fstat(backupDescriptor_, &backup) != 0 || fstat(descriptor_, &target) != 0)
        return;
    marker.device = backup.st_dev;
    marker.inode = backup.st_ino;
    marker.oldSize = target.st_size;
    marker.mode = oldMode_;
    marker.started = std::time(nullptr);
    markerDescriptor_ = SaveJournal::Write(options_.backupDirectory, marker, true, markerPath_);
    if (markerDescriptor_ < 0)
        qWarning("cannot mark the save of %s in %s: %s", target_.c_str(), options_.backupDirectory.c_str(),
            std::strerror(errno));
}

void FileReplacement::MarkNewFile(const std::string& name)
{
    if (options_.backupDirectory.empty())
        return;
    SaveMarker marker;
    marker.kind = SaveMarker::Kind::NewFile;
    marker.target = target_;
    marker.leftover = name;
    struct stat info {};
    if (fstat(descriptor_, &info) != 0)
        return;
    marker.device = info.st_dev;
    marker.inode = info.st_ino;
    marker.mode = info.st_mode & 07777;
    marker.started = std::time(nullptr);
    if (markerDescriptor_ >= 0 && SaveJournal::Rewrite(markerDescriptor_, marker))
        return;
    ForgetMarker();
    markerDescriptor_ = SaveJournal::Write(options_.backupDirectory, marker, false, markerPath_);
}

void FileReplacement::ForgetMarker()
{
    SaveJournal::Remove(markerDescriptor_, markerPath_);
}

void FileReplacement::DropBackup()
{
    if (backupDescriptor_ >= 0)
        close(backupDescriptor_);
    backupDescriptor_ = -1;
    if (!backupPath_.empty())
        unlink(backupPath_.c_str());
    backupPath_.clear();
}

bool FileReplacement::Write(std::string_view content)
{
    while (!content.empty()) {
        const ssize_t count = write(descriptor_, content.data(), content.size());
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0) {
            Fail(count == 0 ? ENOSPC : errno);
            return false;
        }
        content.remove_prefix(static_cast<std::size_t>(count));
    }
    return true;
}

void FileReplacement::Fail(int error)
{
    if (failure_ == 0)
        failure_ = error != 0 ? error : EIO;
}

int FileReplacement::FinishContents()
{
    if (contentsFinished_ || failure_ != 0)
        return failure_;
    // A file written in place must be on the disk before its backup goes,
    // whatever the caller asked.
    if ((options_.durable || WritesInPlace()) && fsync(descriptor_) != 0) {
        Fail(errno);
        return failure_;
    }
    SaveStep("written");
    // The mode comes last: writing clears the set-user-id bits.
    const mode_t mode = existed_ ? oldMode_ : options_.newFileMode & ~CurrentUmask();
    struct stat now {};
    if (fstat(descriptor_, &now) == 0 && (now.st_mode & 07777) != mode && fchmod(descriptor_, mode) != 0
        && !(WritesInPlace() && errno == EPERM))
        qWarning("cannot give %s its mode %o: %s", target_.c_str(), mode, std::strerror(errno));
    contentsFinished_ = true;
    return 0;
}

int FileReplacement::Commit()
{
    if (done_)
        return EBADF;
    int error = FinishContents();
    if (error == 0)
        error = WritesInPlace() ? CommitInPlace() : CommitNewFile();
    if (error != 0 && !done_)
        Abandon();
    return error;
}

int FileReplacement::CommitNewFile()
{
    if (namedNewFile_.empty()) {
        const std::string prefix = DirectoryOf(target_) + "/." + NameOf(target_).substr(0, kNameKept) + ".";
        const std::string viaProc = "/proc/self/fd/" + std::to_string(descriptor_);
        for (int attempt = 0; namedNewFile_.empty(); ++attempt) {
            const std::string name = prefix + RandomLetters(6);
            // Marked before it has the name, so that no kill leaves it unmarked.
            MarkNewFile(name);
            if (linkat(descriptor_, "", AT_FDCWD, name.c_str(), AT_EMPTY_PATH) == 0
                || linkat(AT_FDCWD, viaProc.c_str(), AT_FDCWD, name.c_str(), AT_SYMLINK_FOLLOW) == 0)
                namedNewFile_ = name;
            else if (errno != EEXIST || attempt == 100)
                return errno;
        }
        SaveStep("named");
    }
    // Some file systems report a failed write-back only when the file closes.
    const int closed = close(descriptor_);
    descriptor_ = -1;
    if (closed != 0 && errno != EINTR)
        return errno;
    if (rename(namedNewFile_.c_str(), target_.c_str()) != 0)
        return errno;
    namedNewFile_.clear();
    ForgetMarker();
    done_ = true;
    return options_.durable ? SyncFolder(DirectoryOf(target_)) : 0;
}

int FileReplacement::CommitInPlace()
{
    if (close(descriptor_) != 0 && errno != EINTR) {
        const int error = errno;
        // The descriptor is gone; the old bytes go back through a new one.
        descriptor_ = open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
        return error;
    }
    descriptor_ = -1;
    DropBackup();
    SaveStep("backup dropped");
    ForgetMarker();
    done_ = true;
    return 0;
}

int FileReplacement::Abandon()
{
    if (done_)
        return 0;
    done_ = true;
    int error = 0;
    if (WritesInPlace())
        error = RestoreFromBackup();
    DropNewFile();
    return error;
}

void FileReplacement::DropNewFile()
{
    CloseDescriptor();
    if (!namedNewFile_.empty())
        unlink(namedNewFile_.c_str());
    namedNewFile_.clear();
    if (!WritesInPlace())
        ForgetMarker();
}

// Writing the old bytes over the new ones reuses the space they took, so the
// old contents fit again on a full disk.
int FileReplacement::RestoreFromBackup()
{
    off_t copied = 0;
    int error = descriptor_ < 0 ? EBADF : CopyContents(backupDescriptor_, descriptor_, copied);
    if (error == 0 && copied != oldSize_)
        error = EIO;
    if (error == 0 && ftruncate(descriptor_, oldSize_) != 0)
        error = errno;
    if (error == 0 && fsync(descriptor_) != 0)
        error = errno;
    if (error != 0) {
        qWarning("cannot put the old contents of %s back; they are kept in %s: %s", target_.c_str(),
            backupPath_.c_str(), std::strerror(error));
        close(backupDescriptor_);
        backupDescriptor_ = -1;
        backupPath_.clear();
        // The marker stays, so that the next start offers the old text again.
        if (markerDescriptor_ >= 0)
            close(markerDescriptor_);
        markerDescriptor_ = -1;
        markerPath_.clear();
        return error;
    }
    DropBackup();
    ForgetMarker();
    return 0;
}

void FileReplacement::CloseDescriptor()
{
    if (descriptor_ >= 0)
        close(descriptor_);
    descriptor_ = -1;
}

} // namespace pm
