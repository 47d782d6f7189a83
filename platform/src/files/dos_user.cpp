// The user's state folder, private folders, a folder's file names, the name
// of this run, file identities and the session log.
#include "pm/dosuser.h"
#include "pm/session.h"
#include "files/path_parts.h"

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <pwd.h>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <syslog.h>
#include <unistd.h>
#include <vector>

using pm::NativePath;

namespace {

// The size counts the closing null. A text that does not fit leaves the buffer as it was, never
// cut short.
APIRET CopyOut(const std::string& text, PSZ buffer, ULONG size)
{
    if (text.size() + 1 > size) return ERROR_BUFFER_OVERFLOW;
    std::memcpy(buffer, text.c_str(), text.size() + 1);
    return NO_ERROR;
}

// HOME counts only when it is an absolute path; otherwise the user database is asked by real user
// id. An empty result means neither gave a folder.
std::string HomeDirectory()
{
    const char* home = std::getenv("HOME");
    if (home && *home == '/') return home;
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return {};
}

// A folder of ours is closed to others; anything else on the way is refused
// rather than changed, since it is not ours to change.
APIRET MakePrivate(const std::string& path, bool last)
{
    // Creating first and looking afterwards leaves no gap between a check and the creation.
    // Folders made on the way to the last one are closed to others too.
    if (mkdir(path.c_str(), 0700) == 0) return NO_ERROR;
    if (errno != EEXIST) {
        switch (errno) {
        case EACCES:
        case EPERM:
        case EROFS: return ERROR_ACCESS_DENIED;
        case ENAMETOOLONG: return ERROR_FILENAME_EXCED_RANGE;
        case ENOSPC: return ERROR_DISK_FULL;
        default: return ERROR_PATH_NOT_FOUND;
        }
    }
    struct stat info{};
    // A folder on the way may be a symbolic link to a folder, as stat follows it. For the last one
    // lstat is used, so a link there is refused, as is a folder of another user.
    if (!last) return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) ? NO_ERROR : ERROR_PATH_NOT_FOUND;
    if (lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != geteuid())
        return ERROR_ACCESS_DENIED;
    // A mode of 0755 has 055 in common with 077, so it is changed to 0700. A folder already closed
    // to others is left alone.
    if ((info.st_mode & 077) != 0 && chmod(path.c_str(), info.st_mode & 0700) != 0) return ERROR_ACCESS_DENIED;
    return NO_ERROR;
}

// The run's start, in clock ticks since the machine started (field 22 of
// /proc/PID/stat); empty when the process is not there.
std::string StartTicks(const std::string& pid)
{
    std::ifstream in("/proc/" + pid + "/stat");
    std::string line;
    if (!std::getline(in, line)) return {};
    // The command name may hold blanks and parentheses: fields are counted
    // from the last ')'.
    const std::size_t close = line.rfind(')');
    if (close == std::string::npos) return {};
    std::istringstream fields(line.substr(close + 1));
    std::string field;
    // The first word after the ')' is field 3, so the twentieth word read is field 22. A shorter
    // line gives an empty result.
    for (int number = 3; number <= 22; ++number)
        if (!(fields >> field)) return {};
    return field;
}

std::string BootId()
{
    std::ifstream in("/proc/sys/kernel/random/boot_id");
    std::string id;
    std::getline(in, id);
    std::string letters;
    // Dropping the hyphens matters: DosQueryRunActive splits the run's name at its first two '-'.
    for (char c : id)
        if (std::isalnum(static_cast<unsigned char>(c))) letters += c;
    return letters.substr(0, 12);
}

}  // namespace

// Gives the name without creating the folder; a relative XDG_STATE_HOME is ignored.
APIRET DosQueryStateDir(PSZ pszDir, ULONG cbDir)
{
    if (!pszDir) return ERROR_INVALID_PARAMETER;
    const char* configured = std::getenv("XDG_STATE_HOME");
    if (configured && *configured == '/') return CopyOut(configured, pszDir, cbDir);
    const std::string home = HomeDirectory();
    if (home.empty()) return ERROR_PATH_NOT_FOUND;
    return CopyOut(home + "/.local/state", pszDir, cbDir);
}

APIRET DosCreatePrivatePath(PCSZ pszDir)
{
    if (!pszDir || !*pszDir) return ERROR_INVALID_NAME;
    const std::string path = NativePath(pszDir);
    if (path[0] != '/') return ERROR_INVALID_NAME;
    // For "/a/b/c" this makes "/a" and then "/a/b"; the last folder follows after the loop under
    // the stricter rules. The search starts at 1 to pass over the root's slash. An error stops the
    // walk, and folders made so far stay.
    for (std::size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        // In "/a/b/" the final slash ends the walk, so "/a/b" is treated as the last folder and
        // not as one on the way.
        if (slash + 1 == path.size()) break;
        if (const APIRET error = MakePrivate(path.substr(0, slash), false)) return error;
    }
    std::string folder = path;
    while (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    return MakePrivate(folder, true);
}

// The names lie one after another, each with its closing null, and one more null ends the list:
// "a.txt" and "b" take 6 + 2 + 1 = 9 bytes. On overflow the names that fitted remain as a properly
// ended list.
APIRET DosQueryFileNames(PCSZ pszDir, PSZ pszNames, ULONG cbNames)
{
    if (!pszDir || !pszNames || cbNames == 0) return ERROR_INVALID_PARAMETER;
    pszNames[0] = '\0';
    const int folder = open(NativePath(pszDir).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) return errno == EACCES ? ERROR_ACCESS_DENIED : ERROR_PATH_NOT_FOUND;
    DIR* entries = fdopendir(folder);
    if (!entries) {
        // fdopendir takes over the descriptor only when it succeeds; after that closedir closes
        // it.
        close(folder);
        return ERROR_PATH_NOT_FOUND;
    }
    ULONG used = 0;
    APIRET result = NO_ERROR;
    while (dirent* entry = readdir(entries)) {
        struct stat info{};
        // Links are not followed, so a link to a file is left out, as are folders and pipes. A
        // file that vanishes during the listing is passed over.
        if (fstatat(folder, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(info.st_mode)) continue;
        const ULONG length = static_cast<ULONG>(std::strlen(entry->d_name)) + 1;
        if (used + length + 1 > cbNames) {
            result = ERROR_BUFFER_OVERFLOW;
            break;
        }
        std::memcpy(pszNames + used, entry->d_name, length);
        used += length;
        pszNames[used] = '\0';
    }
    closedir(entries);
    return result;
}

// The name is boot, process id and start ticks, joined by '-'. The ticks tell apart two processes
// that got the same id in one boot, and the boot part does so across restarts.
APIRET DosQueryRunId(PSZ pszId, ULONG cbId)
{
    if (!pszId) return ERROR_INVALID_PARAMETER;
    const std::string pid = std::to_string(getpid());
    const std::string start = StartTicks(pid);
    if (start.empty()) return ERROR_INVALID_PROCID;
    return CopyOut(BootId() + "-" + pid + "-" + start, pszId, cbId);
}

APIRET DosQueryRunActive(PCSZ pszId)
{
    if (!pszId) return ERROR_INVALID_PARAMETER;
    const std::string id(pszId);
    const std::size_t first = id.find('-');
    const std::size_t second = first == std::string::npos ? first : id.find('-', first + 1);
    if (second == std::string::npos) return ERROR_INVALID_PROCID;
    if (id.substr(0, first) != BootId()) return ERROR_INVALID_PROCID;
    const std::string pid = id.substr(first + 1, second - first - 1);
    // The id becomes part of a path under /proc, so anything but digits is refused.
    if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos) return ERROR_INVALID_PROCID;
    // A process that has ended but is not yet waited for still has its
    // entry; it runs no more all the same.
    const std::string start = StartTicks(pid);
    // A different start means the id now belongs to a later process, and the run asked about is
    // over.
    if (start.empty() || start != id.substr(second + 1)) return ERROR_INVALID_PROCID;
    std::ifstream in("/proc/" + pid + "/stat");
    std::string line;
    std::getline(in, line);
    const std::size_t close = line.rfind(')');
    // The state letter stands two places after the ')', behind one blank: Z is a process ended but
    // not waited for, X a dead one.
    if (close != std::string::npos && line.size() > close + 2 && (line[close + 2] == 'Z' || line[close + 2] == 'X'))
        return ERROR_INVALID_PROCID;
    return NO_ERROR;
}

// Links are followed, so a link and its target give the same identity. A change to the file in
// place keeps device and inode but can show in size or time.
APIRET DosQueryFileIdentity(PCSZ pszPathName, FILEIDENTITY* pIdentity)
{
    if (!pszPathName || !*pszPathName || !pIdentity) return ERROR_INVALID_PARAMETER;
    struct stat info{};
    if (stat(NativePath(pszPathName).c_str(), &info) != 0) {
        switch (errno) {
        case ENOENT: return ERROR_FILE_NOT_FOUND;
        case ENOTDIR: return ERROR_PATH_NOT_FOUND;
        case EACCES: return ERROR_ACCESS_DENIED;
        default: return ERROR_FILE_NOT_FOUND;
        }
    }
    pIdentity->size = static_cast<std::uint64_t>(info.st_size);
    pIdentity->modifiedSeconds = info.st_mtim.tv_sec;
    pIdentity->modifiedNanoseconds = info.st_mtim.tv_nsec;
    pIdentity->device = info.st_dev;
    pIdentity->inode = info.st_ino;
    return NO_ERROR;
}

// The text goes to standard error and to syslog, each time as an argument to "%s", so a percent
// sign in it is printed as it stands.
void DosLogError(PCSZ pszText)
{
    if (!pszText) return;
    std::fprintf(stderr, "%s: %s\n", program_invocation_short_name, pszText);
    std::fflush(stderr);
    // The desktop session's log is the journal, which syslog reaches.
    syslog(LOG_USER | LOG_ERR, "%s", pszText);
}
