// Private folders, files and named pipes, and watching a handle for input
// from the message loop.

#include "pm/dosprivate.h"
#include "files/file_buffer.h"
#include "files/path_parts.h"

#include <QObject>
#include <QSocketNotifier>
#include <QtGlobal>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

using pm::NativePath;

namespace {

APIRET ErrorOfCreate(int error)
{
    switch (error) {
    case EEXIST:
    case ELOOP: return ERROR_OPEN_FAILED;
    case ENOENT:
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM:
    case EROFS: return ERROR_ACCESS_DENIED;
    case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
    case ENOSPC:
    case EDQUOT: return ERROR_DISK_FULL;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    default: return ERROR_OPEN_FAILED;
    }
}

// The folders this process made, by their real paths: the only ones it
// removes.
std::set<std::string>& MadeFolders()
{
    static std::set<std::string> folders;
    return folders;
}

// Where a private folder goes: the user's runtime folder is private and
// emptied at logout; the others are shared, which the folder's own mode
// makes safe.
std::string PlaceForFolders()
{
    for (const char* variable : {"XDG_RUNTIME_DIR", "TMPDIR"}) {
        const char* value = std::getenv(variable);
        struct stat info {};
        if (value != nullptr && value[0] == '/' && stat(value, &info) == 0 && S_ISDIR(info.st_mode)
            && access(value, W_OK | X_OK) == 0)
            return value;
    }
    return "/tmp";
}

// Watches one handle until it has input, then posts once and goes.
class ReadWatch : public QObject {
public:
    ReadWatch(int fd, HFILE watched, HWND hwnd, ULONG msg)
        : fd_(fd), watched_(watched), hwnd_(hwnd), msg_(msg), notifier_(fd, QSocketNotifier::Read)
    {
        QObject::connect(&notifier_, &QSocketNotifier::activated, this, [this] { Fire(); });
    }
    ~ReadWatch() override
    {
        notifier_.setEnabled(false);
        if (fd_ >= 0)
            close(fd_);
    }

    void Fire();

private:
    int fd_;
    HFILE watched_;
    HWND hwnd_;
    ULONG msg_;
    QSocketNotifier notifier_;
};

std::map<HFILE, ReadWatch*>& Watches()
{
    static std::map<HFILE, ReadWatch*> watches;
    return watches;
}

void ReadWatch::Fire()
{
    // The handle goes at once: the object itself goes only when the event
    // loop comes round, which a caller that pumps events may put off.
    notifier_.setEnabled(false);
    close(fd_);
    fd_ = -1;
    Watches().erase(watched_);
    WinPostMsg(hwnd_, msg_, MPFROMLONG(watched_), nullptr);
    deleteLater();
}

void EndWatch(HFILE hf)
{
    auto found = Watches().find(hf);
    if (found == Watches().end())
        return;
    ReadWatch* watch = found->second;
    Watches().erase(found);
    delete watch;
}

}  // namespace

APIRET DosCreatePrivateDir(PSZ pszDir, ULONG cbDir)
{
    if (pszDir == nullptr || cbDir == 0) {
        qWarning("DosCreatePrivateDir: no place for the name");
        return ERROR_INVALID_PARAMETER;
    }
    std::string pattern = PlaceForFolders() + "/quillet-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr)
        return ERROR_PATH_NOT_FOUND;
    char real[PATH_MAX];
    const bool resolved = realpath(pattern.c_str(), real) != nullptr;
    if (!resolved || std::strlen(real) + 1 > cbDir) {
        rmdir(pattern.c_str());
        return resolved ? ERROR_BUFFER_OVERFLOW : ERROR_PATH_NOT_FOUND;
    }
    MadeFolders().insert(real);
    std::strcpy(pszDir, real);
    return NO_ERROR;
}

APIRET DosDeletePrivateDir(PCSZ pszDir)
{
    if (pszDir == nullptr)
        return ERROR_INVALID_PARAMETER;
    const std::string path = NativePath(pszDir);
    if (MadeFolders().count(path) == 0)
        return ERROR_ACCESS_DENIED;
    const int folder = open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder >= 0) {
        DIR* entries = fdopendir(folder);
        if (entries == nullptr) {
            close(folder);
        } else {
            // Only what lies directly in it: a folder inside is never followed.
            while (dirent* entry = readdir(entries)) {
                if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
                    unlinkat(dirfd(entries), entry->d_name, 0);
            }
            closedir(entries);
        }
    }
    if (rmdir(path.c_str()) != 0 && errno != ENOENT)
        return ERROR_ACCESS_DENIED;
    MadeFolders().erase(path);
    return NO_ERROR;
}

APIRET DosCreatePrivateFile(PCSZ pszName, HFILE* phf)
{
    if (pszName == nullptr || phf == nullptr)
        return ERROR_INVALID_PARAMETER;
    const std::string path = NativePath(pszName);
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0)
        return ErrorOfCreate(errno);
    // The umask may only take permissions away; this makes sure of the rest.
    fchmod(fd, 0600);
    pm::ForgetFileBuffer(fd);
    *phf = static_cast<HFILE>(fd);
    return NO_ERROR;
}

APIRET DosCreateNamedPipe(PCSZ pszName, HFILE* phfRead)
{
    if (pszName == nullptr || phfRead == nullptr)
        return ERROR_INVALID_PARAMETER;
    const std::string path = NativePath(pszName);
    if (mkfifo(path.c_str(), 0600) != 0)
        return ErrorOfCreate(errno);
    chmod(path.c_str(), 0600);
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        unlink(path.c_str());
        return ErrorOfCreate(error);
    }
    pm::ForgetFileBuffer(fd);
    *phfRead = static_cast<HFILE>(fd);
    return NO_ERROR;
}

APIRET DosWaitReadAsync(HFILE hf, HWND hwnd, ULONG msg)
{
    EndWatch(hf);
    if (hwnd == 0)
        return NO_ERROR;
    if (hf > 0x7fffffff)
        return ERROR_INVALID_HANDLE;
    const int fd = fcntl(static_cast<int>(hf), F_DUPFD_CLOEXEC, 3);
    if (fd < 0)
        return errno == EBADF ? ERROR_INVALID_HANDLE : ERROR_TOO_MANY_OPEN_FILES;
    Watches()[hf] = new ReadWatch(fd, hf, hwnd, msg);
    return NO_ERROR;
}

APIRET DosQuerySameFile(PCSZ pszFirst, PCSZ pszSecond, BOOL* pfSame)
{
    if (pszFirst == nullptr || pszSecond == nullptr || pfSame == nullptr)
        return ERROR_INVALID_PARAMETER;
    struct stat first {};
    struct stat second {};
    *pfSame = stat(NativePath(pszFirst).c_str(), &first) == 0 && stat(NativePath(pszSecond).c_str(), &second) == 0
            && first.st_dev == second.st_dev && first.st_ino == second.st_ino
        ? TRUE
        : FALSE;
    return NO_ERROR;
}
