// Files by name: opening (saving through files/replacing_handles.h),
// deleting, moving, file information and the file pointer.

#include "files/file_buffer.h"
#include "files/path_parts.h"
#include "files/replacing_handles.h"
#include "pm/dosfile.h"
#include "pm/dosuser.h"

#include <QtGlobal>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using pm::NativePath;

namespace {

using pm::DirectoryOf;
using pm::NameOf;

// The low four bits of the open flags say what to do with an existing file, the next four what to
// do with a missing one. DosOpen refuses flags with bits outside these two groups.
constexpr ULONG kIfExistsMask = 0x000F;
constexpr ULONG kIfNewMask = 0x00F0;
constexpr ULONG kAccessMask = 0x0007;

// Follows links, so a link to a directory counts as one. A path that cannot be examined counts as
// no directory.
bool IsDirectory(const std::string& path)
{
    struct stat info {};
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The fallback covers errors without a counterpart here, so each caller passes the code that suits
// its own operation.
APIRET ErrorOfErrno(int error, APIRET fallback)
{
    switch (error) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR:
    case ELOOP: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS:
    case EISDIR: return ERROR_ACCESS_DENIED;
    case ETXTBSY:
    case EBUSY: return ERROR_SHARING_VIOLATION;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    case ENOMEM: return ERROR_NOT_ENOUGH_MEMORY;
    case EXDEV: return ERROR_NOT_SAME_DEVICE;
    case EBADF: return ERROR_INVALID_HANDLE;
    default: return fallback;
    }
}

// A name that is not there: the file is missing, or a directory on the way.
APIRET MissingError(const std::string& path, APIRET whenFileMissing)
{
    // For /a/b/c the caller's code is returned if /a/b is a directory; otherwise the path itself
    // is at fault.
    return IsDirectory(DirectoryOf(path)) ? whenFileMissing : ERROR_PATH_NOT_FOUND;
}

APIRET WriteError(int error)
{
    return error == ENOSPC || error == EDQUOT ? ERROR_DISK_FULL : ERROR_WRITE_FAULT;
}

// The file a path finally names once symbolic links in its last component are
// followed. A missing file is its own final target, so a new file is created
// where a dangling link points, as open(O_CREAT) would.
bool FinalTarget(std::string path, std::string& target)
{
    // The limit ends links that point at each other. ELOOP then reaches the caller as
    // ERROR_PATH_NOT_FOUND.
    for (int hops = 0; hops < 40; ++hops) {
        struct stat info {};
        // A failing lstat also ends the walk with success, which leaves it to the caller's own
        // stat or open to report the error.
        if (lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
            target = path;
            return true;
        }
        char link[PATH_MAX];
        const ssize_t length = readlink(path.c_str(), link, sizeof link);
        if (length < 0 || length == static_cast<ssize_t>(sizeof link))
            return false;
        // readlink does not terminate its result, so the length has to be passed along.
        const std::string next(link, static_cast<std::size_t>(length));
        // A relative link counts from the directory that holds it: /a/b pointing to c/d leads to
        // /a/c/d.
        path = next[0] == '/' ? next : DirectoryOf(path) + "/" + next;
    }
    errno = ELOOP;
    return false;
}

APIRET OpenReplacement(const std::string& path, ULONG ifExists, ULONG ifNew, ULONG cbFile, ULONG attribute,
    HFILE* phf, ULONG* pulAction)
{
    std::string target;
    // From here on the work is done on the file behind any links, so the checks and the
    // replacement concern the same file.
    if (!FinalTarget(path, target))
        return ErrorOfErrno(errno, ERROR_OPEN_FAILED);
    const std::string name = NameOf(target);
    // PATH_MAX counts the terminator and NAME_MAX does not, hence the two different comparisons.
    if (name.size() > NAME_MAX || target.size() >= PATH_MAX)
        return ERROR_FILENAME_EXCED_RANGE;
    ULONG action;
    struct stat old {};
    if (stat(target.c_str(), &old) == 0) {
        if (ifExists == OPEN_ACTION_FAIL_IF_EXISTS)
            return ERROR_OPEN_FAILED;
        // Moving a new file over the old one needs only the folder; a file
        // this user could not write must not be replaceable either.
        if (faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0)
            return ErrorOfErrno(errno, ERROR_ACCESS_DENIED);
        action = ifExists == OPEN_ACTION_REPLACE_IF_EXISTS ? FILE_TRUNCATED : FILE_EXISTED;
    } else if (errno == ENOENT) {
        // ENOENT does not tell a missing file from a missing folder, and only the first may lead
        // to a new file.
        if (!IsDirectory(DirectoryOf(target)))
            return ERROR_PATH_NOT_FOUND;
        if (ifNew == OPEN_ACTION_FAIL_IF_NEW)
            return ERROR_OPEN_FAILED;
        action = FILE_CREATED;
    } else {
        return ErrorOfErrno(errno, ERROR_OPEN_FAILED);
    }

    const int error = pm::OpenReplacingHandle(target, cbFile, attribute, phf);
    if (error != 0)
        return ErrorOfErrno(error, ERROR_OPEN_FAILED);
    *pulAction = action;
    return NO_ERROR;
}

APIRET OpenPlain(std::string path, ULONG ifExists, ULONG ifNew, ULONG access, ULONG cbFile, ULONG attribute,
    HFILE* phf, ULONG* pulAction)
{
    // Indexed by the access mode. DosOpen has already refused values above OPEN_ACCESS_READWRITE,
    // which keeps the index in range.
    static constexpr int accessFlags[] = {O_RDONLY, O_WRONLY, O_RDWR};
    // Opening a pipe without a partner would block the program; the flag is
    // taken off again once the file is open.
    const int flags = accessFlags[access] | O_CLOEXEC | O_NOCTTY | O_NONBLOCK;
    // Permissions for a newly created file, further reduced by the umask. With both attributes
    // set, 0444 & 0600 leaves 0400: readable by the owner alone.
    const mode_t mode = ((attribute & FILE_READONLY) ? 0444 : 0666) & ((attribute & FILE_PRIVATE) ? 0600 : 0777);
    // O_CREAT with O_EXCL does not follow a link in the last component. Without this step a
    // dangling link would fail the first open with ENOENT and the second with EEXIST in every
    // round.
    if (ifNew == OPEN_ACTION_CREATE_IF_NEW && !FinalTarget(path, path))
        return ErrorOfErrno(errno, ERROR_OPEN_FAILED);

    int fd = -1;
    ULONG action = 0;
    // The file may come or go between the two opens; a few rounds settle it.
    for (int round = 0; round < 8 && fd < 0; ++round) {
        if (ifExists != OPEN_ACTION_FAIL_IF_EXISTS) {
            const bool replace = ifExists == OPEN_ACTION_REPLACE_IF_EXISTS;
            fd = open(path.c_str(), flags | (replace ? O_TRUNC : 0));
            if (fd >= 0) {
                action = replace ? FILE_TRUNCATED : FILE_EXISTED;
                break;
            }
            // Only a missing file goes on to the creating open below; other errors are final.
            if (errno != ENOENT)
                return ErrorOfErrno(errno, ERROR_OPEN_FAILED);
            if (ifNew == OPEN_ACTION_FAIL_IF_NEW)
                return MissingError(path, ERROR_OPEN_FAILED);
        }
        // O_EXCL makes the call fail if the file has appeared meanwhile, so FILE_CREATED is
        // reported only for a file made here. The cleanup below relies on that before it unlinks.
        fd = open(path.c_str(), flags | O_CREAT | O_EXCL, mode);
        if (fd >= 0) {
            action = FILE_CREATED;
            break;
        }
        // With O_CREAT a missing file is no error, so ENOENT means a directory on the way is
        // missing.
        if (errno == ENOENT)
            return ERROR_PATH_NOT_FOUND;
        if (errno != EEXIST)
            return ErrorOfErrno(errno, ERROR_OPEN_FAILED);
        // EEXIST is the answer the caller asked for in this case. Otherwise the file appeared
        // between the two opens, and the next round tries to open it as an existing one.
        if (ifExists == OPEN_ACTION_FAIL_IF_EXISTS)
            return ERROR_OPEN_FAILED;
    }
    if (fd < 0)
        return ERROR_OPEN_FAILED;

    // cbFile sets the size only of a file just created or truncated and open for writing. A file
    // opened as it was keeps its length.
    APIRET rc = NO_ERROR;
    struct stat info {};
    fstat(fd, &info);
    // Reading a directory opened as a file only ever fails.
    if (S_ISDIR(info.st_mode))
        rc = ERROR_ACCESS_DENIED;
    else if (fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK) != 0)
        rc = ERROR_OPEN_FAILED;
    else if (action != FILE_EXISTED && cbFile > 0 && access != OPEN_ACCESS_READONLY && ftruncate(fd, cbFile) != 0)
        rc = WriteError(errno);
    // A file created by this call is removed again on failure; one that existed before stays in
    // place.
    if (rc != NO_ERROR) {
        close(fd);
        if (action == FILE_CREATED)
            unlink(path.c_str());
        return rc;
    }
    // The kernel hands out closed descriptor numbers again, so anything still kept under this
    // number from an earlier file must be dropped before the caller gets the handle.
    pm::ForgetReplacingHandle(fd);
    pm::ForgetFileBuffer(fd);
    *phf = static_cast<HFILE>(fd);
    *pulAction = action;
    return NO_ERROR;
}

// FDATE and FTIME cannot hold times before 1980 or after 2107; such times
// show as the nearest one they can hold.
void PackTime(const timespec& when, FDATE& date, FTIME& time)
{
    // Cleared first, so a time that localtime_r cannot convert leaves both fields zero.
    date = FDATE {};
    time = FTIME {};
    struct tm local {};
    if (localtime_r(&when.tv_sec, &local) == nullptr)
        return;
    const int year = local.tm_year + 1900;
    // Leaves the year field at zero, which stands for 1980, so older times show as midnight on 1
    // January 1980.
    if (year < 1980) {
        date.day = 1;
        date.month = 1;
        return;
    }
    // Later times become 31 December 2107, 23:59:58. The year itself is limited below, where 2107
    // - 1980 gives 127.
    if (year > 2107) {
        local = tm {};
        local.tm_mday = 31;
        local.tm_mon = 11;
        local.tm_hour = 23;
        local.tm_min = 59;
        local.tm_sec = 58;
    }
    date.day = static_cast<USHORT>(local.tm_mday);
    date.month = static_cast<USHORT>(local.tm_mon + 1);
    date.year = static_cast<USHORT>(std::min(year, 2107) - 1980);
    time.hours = static_cast<USHORT>(local.tm_hour);
    time.minutes = static_cast<USHORT>(local.tm_min);
    // Seconds are kept in steps of two: 37 is stored as 18 and reads back as 36. A leap second of
    // 60 is first lowered to 59 and stored as 29.
    time.twosecs = static_cast<USHORT>(std::min(local.tm_sec, 59) / 2);
}

} // namespace

APIRET DosOpen(PCSZ pszFileName, HFILE* phf, ULONG* pulAction, ULONG cbFile, ULONG ulAttribute, ULONG fsOpenFlags,
    ULONG fsOpenMode, PVOID peaop2)
{
    if (pszFileName == nullptr || phf == nullptr || pulAction == nullptr) {
        qWarning("DosOpen: no name, or no place for the handle or the action");
        return ERROR_INVALID_PARAMETER;
    }
    *pulAction = 0;
    const ULONG ifExists = fsOpenFlags & kIfExistsMask;
    const ULONG ifNew = fsOpenFlags & kIfNewMask;
    // Refuses unknown bits and undefined actions, and also the pair that fails both for an
    // existing and for a missing file, since such an open could never succeed.
    if ((fsOpenFlags & ~(kIfExistsMask | kIfNewMask)) != 0 || ifExists > OPEN_ACTION_REPLACE_IF_EXISTS
        || (ifNew != OPEN_ACTION_FAIL_IF_NEW && ifNew != OPEN_ACTION_CREATE_IF_NEW)
        || (ifExists == OPEN_ACTION_FAIL_IF_EXISTS && ifNew == OPEN_ACTION_FAIL_IF_NEW))
        return ERROR_INVALID_PARAMETER;
    // Apart from these bits, only OPEN_FLAGS_REPLACE_ON_CLOSE is looked at in the mode; the rest
    // have no effect.
    const ULONG access = fsOpenMode & kAccessMask;
    if (access > OPEN_ACCESS_READWRITE)
        return ERROR_INVALID_ACCESS;
    // FIXME: extended attributes are not supported; the file opens without them.
    if (peaop2 != nullptr)
        qWarning("DosOpen: extended attributes for %s ignored", pszFileName);
    const std::string path = NativePath(pszFileName);
    if (path.empty())
        return ERROR_FILE_NOT_FOUND;
    if (fsOpenMode & OPEN_FLAGS_REPLACE_ON_CLOSE) {
        // Reading would see the new file, not the one being replaced.
        if (access != OPEN_ACCESS_WRITEONLY)
            return ERROR_INVALID_ACCESS;
        return OpenReplacement(path, ifExists, ifNew, cbFile, ulAttribute, phf, pulAction);
    }
    return OpenPlain(path, ifExists, ifNew, access, cbFile, ulAttribute, phf, pulAction);
}

APIRET DosDelete(PCSZ pszFile)
{
    if (pszFile == nullptr) {
        qWarning("DosDelete: no name");
        return ERROR_INVALID_PARAMETER;
    }
    const std::string path = NativePath(pszFile);
    if (path.empty())
        return ERROR_FILE_NOT_FOUND;
    struct stat info {};
    // lstat looks at a link itself, so deleting a link removes the link and not the file it names,
    // even if it is dangling or points to a directory.
    if (lstat(path.c_str(), &info) != 0)
        return errno == ENOENT ? MissingError(path, ERROR_FILE_NOT_FOUND) : ErrorOfErrno(errno, ERROR_ACCESS_DENIED);
    if (S_ISDIR(info.st_mode))
        return ERROR_ACCESS_DENIED;
    // unlink asks only for write permission on the folder, so a read-only file would go without
    // this test. Links are exempt because the test would apply to their target.
    if (!S_ISLNK(info.st_mode) && faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0)
        return ERROR_ACCESS_DENIED;
    if (unlink(path.c_str()) != 0)
        return ErrorOfErrno(errno, ERROR_ACCESS_DENIED);
    return NO_ERROR;
}

APIRET DosMove(PCSZ pszOld, PCSZ pszNew)
{
    if (pszOld == nullptr || pszNew == nullptr) {
        qWarning("DosMove: no name");
        return ERROR_INVALID_PARAMETER;
    }
    const std::string from = NativePath(pszOld);
    const std::string to = NativePath(pszNew);
    if (from.empty())
        return ERROR_FILE_NOT_FOUND;
    if (to.empty())
        return ERROR_PATH_NOT_FOUND;
    // The kernel checks for the new name and renames in one step, so no file can appear in between
    // and be overwritten.
    int result = renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE);
    if (result != 0 && errno == EINVAL) {
        // The file system cannot refuse to replace; check first, which leaves
        // a moment in which a new file of that name would be replaced.
        struct stat info {};
        if (lstat(to.c_str(), &info) == 0)
            return ERROR_ACCESS_DENIED;
        // EINVAL also comes from moving a directory into itself. This rename then fails the same
        // way, and the switch below turns that into ERROR_ACCESS_DENIED.
        result = rename(from.c_str(), to.c_str());
    }
    if (result == 0)
        return NO_ERROR;
    switch (errno) {
    case EEXIST:
    case ENOTEMPTY: return ERROR_ACCESS_DENIED;
    // Either end may be missing. If the old name is still there, the folder of the new one must be
    // at fault.
    case ENOENT: {
        struct stat info {};
        return lstat(from.c_str(), &info) != 0 ? MissingError(from, ERROR_FILE_NOT_FOUND) : ERROR_PATH_NOT_FOUND;
    }
    // A move to another file system ends here as ERROR_NOT_SAME_DEVICE; nothing is copied.
    default: return ErrorOfErrno(errno, ERROR_ACCESS_DENIED);
    }
}

APIRET DosSetFilePtr(HFILE hFile, LONG ib, ULONG method, ULONG* ibActual)
{
    // Larger values would turn negative as a descriptor.
    if (hFile > 0x7fffffff)
        return ERROR_INVALID_HANDLE;
    const int fd = static_cast<int>(hFile);
    // The base below is read from the descriptor itself, so any buffering for it has to be settled
    // first.
    pm::SettleFileBuffer(fd);
    off_t base;
    switch (method) {
    case FILE_BEGIN: base = 0; break;
    case FILE_CURRENT: base = lseek(fd, 0, SEEK_CUR); break;
    case FILE_END: {
        struct stat info {};
        base = fstat(fd, &info) == 0 ? info.st_size : -1;
        break;
    }
    default: return ERROR_INVALID_FUNCTION;
    }
    // The two failing calls leave their reason in errno: lseek reports ESPIPE for a pipe or
    // socket.
    if (base < 0)
        return errno == ESPIPE ? ERROR_SEEK_ON_DEVICE : ERROR_INVALID_HANDLE;
    // With a base of 100, ib of -30 gives 70, while -101 gives -1 and is refused before the
    // pointer moves. Positions past the end of the file are allowed.
    const off_t position = base + ib;
    if (position < 0)
        return ERROR_NEGATIVE_SEEK;
    // The position is returned as a ULONG, so 4294967295 is the highest one accepted.
    if (position > static_cast<off_t>(0xFFFFFFFFu))
        return ERROR_INVALID_PARAMETER;
    // FILE_BEGIN and FILE_END do not call lseek for their base, so a pipe is first noticed here.
    if (lseek(fd, position, SEEK_SET) < 0)
        return errno == ESPIPE ? ERROR_SEEK_ON_DEVICE : ErrorOfErrno(errno, ERROR_INVALID_HANDLE);
    if (ibActual != nullptr)
        *ibActual = static_cast<ULONG>(position);
    return NO_ERROR;
}

APIRET DosQueryFileInfo(HFILE hf, ULONG ulInfoLevel, PVOID pInfo, ULONG cbInfoBuf)
{
    if (ulInfoLevel != FIL_STANDARD)
        return ERROR_INVALID_LEVEL;
    if (pInfo == nullptr || cbInfoBuf < sizeof(FILESTATUS3))
        return ERROR_BUFFER_OVERFLOW;
    if (hf > 0x7fffffff)
        return ERROR_INVALID_HANDLE;
    pm::SettleFileBuffer(static_cast<int>(hf));
    struct statx info {};
    // The empty name with AT_EMPTY_PATH asks about the open descriptor, so the answer holds even
    // after the file was renamed or deleted.
    if (statx(static_cast<int>(hf), "", AT_EMPTY_PATH, STATX_BASIC_STATS | STATX_BTIME, &info) != 0)
        return ErrorOfErrno(errno, ERROR_INVALID_HANDLE);
    // cbFile cannot express 4 GiB or more; the call fails instead of reporting a size cut short.
    if (info.stx_size > 0xFFFFFFFFu)
        return ERROR_BUFFER_OVERFLOW;
    FILESTATUS3 status {};
    const auto timeOf = [](const statx_timestamp& t) { return timespec {t.tv_sec, t.tv_nsec}; };
    // File systems that do not keep the creation time leave it all zero.
    if (info.stx_mask & STATX_BTIME)
        PackTime(timeOf(info.stx_btime), status.fdateCreation, status.ftimeCreation);
    PackTime(timeOf(info.stx_atime), status.fdateLastAccess, status.ftimeLastAccess);
    PackTime(timeOf(info.stx_mtime), status.fdateLastWrite, status.ftimeLastWrite);
    status.cbFile = static_cast<ULONG>(info.stx_size);
    // statx counts blocks of 512 bytes whatever the file system uses: 8 blocks are 4096 bytes.
    const std::uint64_t allocated = info.stx_blocks * 512;
    // An allocation too large for the field is replaced by the file size, which was checked above
    // to fit.
    status.cbFileAlloc = allocated > 0xFFFFFFFFu ? status.cbFile : static_cast<ULONG>(allocated);
    if (S_ISDIR(info.stx_mode))
        status.attrFile |= FILE_DIRECTORY;
    // Read-only means that nobody has a write bit: 0444 counts, 0644 does not, even if this user
    // may not write the file.
    if ((info.stx_mode & 0222) == 0)
        status.attrFile |= FILE_READONLY;
    // Copied only once complete, so the caller's buffer stays untouched when the call fails.
    std::memcpy(pInfo, &status, sizeof status);
    return NO_ERROR;
}

APIRET DosAbandonReplacement(HFILE hFile)
{
    // The range is tested first, so the cast in the second test never sees a value that would turn
    // negative.
    if (hFile > 0x7fffffff || !pm::IsReplaceOnClose(static_cast<int>(hFile)))
        return ERROR_INVALID_HANDLE;
    return pm::AbandonReplacement(static_cast<int>(hFile));
}

APIRET DosSetBackupDirectory(PCSZ pszDirectory)
{
    // A null directory is passed on as an empty path. The directory is not checked here, and the
    // caller gets NO_ERROR in either case.
    pm::SetBackupDirectory(pszDirectory ? NativePath(pszDirectory) : std::string());
    return NO_ERROR;
}
