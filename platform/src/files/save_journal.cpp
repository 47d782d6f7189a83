/*
 * Keeps small marker files that record saves in progress, so that a later start can find the ones
 * cut short. Write creates a marker and returns its descriptor; the flock taken on it lasts until
 * the descriptor closes, and that lock alone tells a running save from a dead one. Rewrite and
 * Remove work on that same descriptor. Abandoned lists the markers whose lock is free, and Read
 * turns one back into a SaveMarker by undoing Encode. The step hook stands apart and shares no
 * state with the markers.
 */
#include "files/save_journal.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pm {

namespace {

// Read compares this first field whole, so changing the text makes it reject markers already on
// disk.
constexpr char kMagic[] = "interrupted save 1";
constexpr char kEnding[] = ".save";

std::atomic<SaveStepHook> stepHook {nullptr};

// Fields are separated by NUL bytes: a path may hold any other byte.
std::string Encode(const SaveMarker& marker)
{
    // Read expects these nine fields in this order, numbers in decimal. The last one ends in NUL
    // too, which lets Read notice a marker cut short.
    std::string text;
    for (const std::string& field :
         {std::string(kMagic), std::string(marker.kind == SaveMarker::Kind::InPlace ? "in place" : "new file"),
          marker.target, marker.leftover, std::to_string(marker.device), std::to_string(marker.inode),
          std::to_string(marker.oldSize), std::to_string(marker.mode), std::to_string(marker.started)}) {
        text += field;
        text += '\0';
    }
    return text;
}

bool WriteAllAt(int descriptor, const std::string& text)
{
    std::size_t done = 0;
    while (done < text.size()) {
        // Writing at an explicit offset ignores the descriptor's own position, so Rewrite starts
        // at byte 0 again after truncating.
        const ssize_t put = pwrite(descriptor, text.data() + done, text.size() - done, static_cast<off_t>(done));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0) {
            // A write of zero bytes sets no errno, yet Write passes errno on to its caller.
            if (put == 0)
                errno = ENOSPC;
            return false;
        }
        done += static_cast<std::size_t>(put);
    }
    return true;
}

bool SyncFolderOf(const std::string& folder)
{
    const int descriptor = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    // Syncing the folder makes the marker's name last, not just its contents. File systems that
    // cannot sync a folder answer EINVAL or EROFS, which counts as done.
    const bool synced = fsync(descriptor) == 0 || errno == EINVAL || errno == EROFS;
    close(descriptor);
    return synced;
}

template <typename Number>
bool ParseNumber(const std::string& text, Number& value)
{
    // strtoll reads empty text as 0 without complaint, so it is refused here.
    if (text.empty())
        return false;
    char* end = nullptr;
    errno = 0;
    const long long parsed = std::strtoll(text.c_str(), &end, 10);
    if (errno != 0 || *end != '\0')
        return false;
    value = static_cast<Number>(parsed);
    return true;
}

} // namespace

int SaveJournal::Write(const std::string& folder, const SaveMarker& marker, bool durable, std::string& path)
{
    std::string pattern = folder + "/save.XXXXXX" + kEnding;
    // mkostemps fills in the six X's inside pattern itself, so pattern then holds the real name;
    // it must be told the length of the ending after them, 5.
    const int descriptor = mkostemps(pattern.data(), static_cast<int>(std::strlen(kEnding)), O_CLOEXEC);
    if (descriptor < 0)
        return -1;
    // The lock comes before the contents, so a marker that names its files is already held.
    const bool written = flock(descriptor, LOCK_EX | LOCK_NB) == 0 && WriteAllAt(descriptor, Encode(marker))
        && (!durable || (fsync(descriptor) == 0 && SyncFolderOf(folder)));
    if (!written) {
        // unlink and close may overwrite the errno the caller is to see.
        const int error = errno;
        unlink(pattern.c_str());
        close(descriptor);
        errno = error;
        return -1;
    }
    path = pattern;
    return descriptor;
}

bool SaveJournal::Rewrite(int descriptor, const SaveMarker& marker)
{
    return ftruncate(descriptor, 0) == 0 && WriteAllAt(descriptor, Encode(marker));
}

void SaveJournal::Remove(int& descriptor, std::string& path)
{
    // The name goes while the lock is still held; closing first would let Abandoned take the
    // marker for a dead save's.
    if (!path.empty())
        unlink(path.c_str());
    if (descriptor >= 0)
        close(descriptor);
    // With both arguments reset, a second Remove does nothing.
    descriptor = -1;
    path.clear();
}

std::vector<std::string> SaveJournal::Abandoned(const std::string& folder)
{
    std::vector<std::string> found;
    DIR* directory = opendir(folder.c_str());
    if (directory == nullptr)
        return found;
    const std::size_t endingLength = std::strlen(kEnding);
    while (const dirent* entry = readdir(directory)) {
        const std::string name = entry->d_name;
        // The size test keeps the subtraction after it from wrapping below zero.
        if (name.rfind("save.", 0) != 0 || name.size() <= endingLength
            || name.compare(name.size() - endingLength, endingLength, kEnding) != 0)
            continue;
        const std::string path = folder + "/" + name;
        // O_NOFOLLOW refuses a symbolic link, and O_NONBLOCK keeps a FIFO of that name from
        // hanging the open.
        const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (descriptor < 0)
            continue;
        struct stat info {};
        // A save still running holds its marker locked.
        if (fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) && flock(descriptor, LOCK_EX | LOCK_NB) == 0)
            found.push_back(path);
        // Closing also drops the lock just taken for the test.
        close(descriptor);
    }
    closedir(directory);
    return found;
}

bool SaveJournal::Read(const std::string& path, SaveMarker& marker)
{
    const int descriptor = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    if (descriptor < 0)
        return false;
    struct stat info {};
    std::string text;
    // A marker holds two paths and a few numbers; anything far larger is not one.
    if (fstat(descriptor, &info) == 0 && S_ISREG(info.st_mode) && info.st_size < 65536) {
        text.resize(static_cast<std::size_t>(info.st_size));
        const ssize_t got = pread(descriptor, text.data(), text.size(), 0);
        text.resize(got > 0 ? static_cast<std::size_t>(got) : 0);
    }
    close(descriptor);
    std::vector<std::string> fields;
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\0', start);
        // Text after the last NUL means the marker was only partly written.
        if (end == std::string::npos)
            return false;
        fields.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    if (fields.size() != 9 || fields[0] != kMagic || (fields[1] != "in place" && fields[1] != "new file")
        || fields[2].empty() || fields[3].empty())
        return false;
    marker.kind = fields[1] == "in place" ? SaveMarker::Kind::InPlace : SaveMarker::Kind::NewFile;
    marker.target = fields[2];
    marker.leftover = fields[3];
    // The marker is already partly filled when a number fails to parse, so its contents count only
    // if this returns true.
    return ParseNumber(fields[4], marker.device) && ParseNumber(fields[5], marker.inode)
        && ParseNumber(fields[6], marker.oldSize) && ParseNumber(fields[7], marker.mode)
        && ParseNumber(fields[8], marker.started);
}

void SetSaveStepHook(SaveStepHook hook)
{
    stepHook = hook;
}

void SaveStep(const char* step)
{
    // One load serves both the test and the call, so a hook cleared meanwhile cannot become a null
    // call.
    if (const SaveStepHook hook = stepHook.load())
        hook(step);
}

} // namespace pm
