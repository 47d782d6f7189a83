// Opening files by name, saving by replacement, file information, the file
// pointer and memory objects.
#include "pm/dosfile.h"
#include "pm/interrupted_save.h"

#include "files/save_journal.h"

#include "FileContents.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr ULONG kShared = OPEN_SHARE_DENYNONE;
constexpr ULONG kSaveMode = OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYNONE | OPEN_FLAGS_REPLACE_ON_CLOSE;
constexpr ULONG kOpenOrCreate = OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_CREATE_IF_NEW;
constexpr uid_t kNobody = 65534;

APIRET Open(const std::string& path, ULONG flags, ULONG mode, HFILE& file, ULONG& action)
{
    return DosOpen(path.c_str(), &file, &action, 0, FILE_NORMAL, flags, mode, nullptr);
}

APIRET Write(HFILE file, const std::string& text, ULONG* written = nullptr)
{
    ULONG count = 0;
    const APIRET rc = DosWrite(file, text.data(), static_cast<ULONG>(text.size()), &count);
    if (written)
        *written = count;
    return rc;
}

// Saves text through a replacing handle; the result is DosClose's.
APIRET Save(const std::string& path, const std::string& text)
{
    HFILE file = 0;
    ULONG action = 0;
    const APIRET rc = Open(path, kOpenOrCreate, kSaveMode, file, action);
    if (rc != NO_ERROR)
        return rc;
    EXPECT_EQ(Write(file, text), NO_ERROR);
    return DosClose(file);
}

// Saves text and returns the first error: of the write, else of the close.
APIRET SaveReportingErrors(const std::string& path, const std::string& text)
{
    HFILE file = 0;
    ULONG action = 0;
    APIRET rc = Open(path, kOpenOrCreate, kSaveMode, file, action);
    if (rc != NO_ERROR)
        return rc;
    rc = Write(file, text);
    const APIRET closed = DosClose(file);
    return rc != NO_ERROR ? rc : closed;
}

// Backups of files written in place go to one folder for the time of a test.
struct BackupDirectoryFor {
    explicit BackupDirectoryFor(const std::string& folder) { DosSetBackupDirectory(folder.c_str()); }
    ~BackupDirectoryFor() { DosSetBackupDirectory(nullptr); }
};

mode_t ModeOf(const std::string& path)
{
    struct stat info {};
    stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

// Runs check as a user without privileges: in a child that gives up root, or
// right here when the tests do not run as root. With extraGroup the child is
// also a member of that group. Returns what check returned, or -1 when the
// child could not drop its privileges.
int AsUnprivilegedUser(const std::function<int()>& check, gid_t extraGroup = 0)
{
    if (geteuid() != 0)
        return check();
    const pid_t child = fork();
    if (child == 0) {
        if (setgroups(extraGroup != 0 ? 1 : 0, &extraGroup) != 0 || setresgid(kNobody, kNobody, kNobody) != 0
            || setresuid(kNobody, kNobody, kNobody) != 0)
            _exit(255);
        _exit(check());
    }
    int status = 0;
    if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) == 255)
        return -1;
    return WEXITSTATUS(status);
}

class DosFiles : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/dosfiles-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        folder_ = pattern;
    }

    void TearDown() override
    {
        if (!mounted_.empty())
            umount2(mounted_.c_str(), MNT_DETACH);
        // Directories a test made read-only must be writable to be emptied.
        std::error_code ignored;
        for (const auto& entry : fs::recursive_directory_iterator(folder_, ignored))
            if (entry.is_directory(ignored) && !entry.is_symlink(ignored))
                fs::permissions(entry.path(), fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(folder_, ignored);
    }

    std::string Path(const std::string& name) const { return folder_ + "/" + name; }

    // Mounts a file system of 64 KiB at Path(name), in a mount namespace of
    // this process's own, so the mount vanishes with the process whatever
    // happens to the test. Empty, or why it could not.
    std::string MountSmallDisk(const std::string& name)
    {
        if (geteuid() != 0)
            return "mounting a small file system needs root";
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            return std::string("no mount namespace of our own: ") + std::strerror(errno);
        const std::string disk = Path(name);
        fs::create_directory(disk);
        if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0)
            return std::string("cannot mount a tmpfs: ") + std::strerror(errno);
        mounted_ = disk;
        return "";
    }

    // Fills the disk, then gives one page back, so that a save's first bytes
    // fit and the rest do not.
    static void FillLeavingOnePage(const std::string& disk)
    {
        const int filler = open((disk + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(filler, 0);
        const std::string block(4096, 'f');
        off_t filled = 0;
        while (write(filler, block.data(), block.size()) == static_cast<ssize_t>(block.size()))
            filled += static_cast<off_t>(block.size());
        ASSERT_EQ(ftruncate(filler, filled - 4096), 0);
        close(filler);
    }

    // Lets the unprivileged user reach the test's files.
    void OpenFolderToEveryone() { ASSERT_EQ(chmod(folder_.c_str(), 0755), 0); }

    std::vector<std::string> Entries(const std::string& directory = "") const
    {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(directory.empty() ? folder_ : directory))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::string folder_;
    std::string mounted_;
};

TEST_F(DosFiles, OpenActionsFollowTheFlags)
{
    constexpr ULONG open = OPEN_ACTION_OPEN_IF_EXISTS;
    constexpr ULONG replace = OPEN_ACTION_REPLACE_IF_EXISTS;
    constexpr ULONG create = OPEN_ACTION_CREATE_IF_NEW;
    struct Case {
        const char* name;
        ULONG flags;
        bool exists;
        APIRET rc;
        ULONG action;
        const char* contentAfter; // nullptr: no file
    };
    const Case cases[] = {
        {"open, existing", open, true, NO_ERROR, FILE_EXISTED, "old"},
        {"open, missing", open, false, ERROR_OPEN_FAILED, 0, nullptr},
        {"open or create, existing", open | create, true, NO_ERROR, FILE_EXISTED, "old"},
        {"open or create, missing", open | create, false, NO_ERROR, FILE_CREATED, ""},
        {"replace, existing", replace, true, NO_ERROR, FILE_TRUNCATED, ""},
        {"replace, missing", replace, false, ERROR_OPEN_FAILED, 0, nullptr},
        {"replace or create, existing", replace | create, true, NO_ERROR, FILE_TRUNCATED, ""},
        {"replace or create, missing", replace | create, false, NO_ERROR, FILE_CREATED, ""},
        {"create only, existing", create, true, ERROR_OPEN_FAILED, 0, "old"},
        {"create only, missing", create, false, NO_ERROR, FILE_CREATED, ""},
        {"fail either way", 0, true, ERROR_INVALID_PARAMETER, 0, "old"},
        {"unknown action", 0x0003 | create, true, ERROR_INVALID_PARAMETER, 0, "old"},
    };
    // A replacing handle starts empty, so a file it opened ends up empty.
    for (ULONG mode : {OPEN_ACCESS_READWRITE | kShared, kSaveMode}) {
        const bool replacing = mode & OPEN_FLAGS_REPLACE_ON_CLOSE;
        for (const Case& c : cases) {
            const std::string what = std::string(c.name) + (replacing ? ", replacing" : ", plain");
            const std::string path = Path("doc.cmd");
            fs::remove(path);
            if (c.exists)
                WriteFile(path, "old");
            HFILE file = 0;
            ULONG action = 99;
            EXPECT_EQ(Open(path, c.flags, mode, file, action), c.rc) << what;
            EXPECT_EQ(action, c.action) << what;
            if (c.rc == NO_ERROR) {
                EXPECT_EQ(DosClose(file), NO_ERROR) << what;
            }
            if (c.contentAfter == nullptr) {
                EXPECT_FALSE(fs::exists(path)) << what;
            } else {
                EXPECT_EQ(ReadFile(path), replacing && c.rc == NO_ERROR ? "" : c.contentAfter) << what;
            }
            EXPECT_EQ(Entries().size(), fs::exists(path) ? 1u : 0u) << what;
        }
    }
}

TEST_F(DosFiles, OpenFailuresNameTheCause)
{
    WriteFile(Path("file"), "x");
    fs::create_directory(Path("dir"));
    struct Case {
        const char* name;
        std::string path;
        ULONG flags;
        APIRET rc;
    };
    const Case cases[] = {
        {"missing directory", Path("nodir/new.cmd"), kOpenOrCreate, ERROR_PATH_NOT_FOUND},
        {"missing directory, no create", Path("nodir/new.cmd"), OPEN_ACTION_OPEN_IF_EXISTS, ERROR_PATH_NOT_FOUND},
        {"file used as directory", Path("file/new.cmd"), kOpenOrCreate, ERROR_PATH_NOT_FOUND},
        {"directory", Path("dir"), kOpenOrCreate, ERROR_ACCESS_DENIED},
        {"name too long", Path(std::string(300, 'n')), kOpenOrCreate, ERROR_FILENAME_EXCED_RANGE},
        {"empty name", "", kOpenOrCreate, ERROR_FILE_NOT_FOUND},
    };
    for (ULONG mode : {OPEN_ACCESS_READONLY | kShared, OPEN_ACCESS_WRITEONLY | kShared, kSaveMode}) {
        for (const Case& c : cases) {
            HFILE file = 0;
            ULONG action = 0;
            EXPECT_EQ(Open(c.path, c.flags, mode, file, action), c.rc) << c.name << ", mode " << std::hex << mode;
        }
    }
    EXPECT_EQ(Entries(), (std::vector<std::string> {"dir", "file"}));

    HFILE file = 0;
    ULONG action = 0;
    EXPECT_EQ(Open(Path("file"), kOpenOrCreate, 3, file, action), ERROR_INVALID_ACCESS);
    EXPECT_EQ(Open(Path("file"), kOpenOrCreate, OPEN_ACCESS_READWRITE | OPEN_FLAGS_REPLACE_ON_CLOSE, file, action),
        ERROR_INVALID_ACCESS);
    EXPECT_EQ(DosOpen(Path("file").c_str(), nullptr, &action, 0, FILE_NORMAL, kOpenOrCreate, kShared, nullptr),
        ERROR_INVALID_PARAMETER);
}

TEST_F(DosFiles, BackslashesSeparateDirectories)
{
    fs::create_directory(Path("sub"));
    std::string dosPath = Path("sub/A.CMD");
    std::replace(dosPath.begin(), dosPath.end(), '/', '\\');

    HFILE file = 0;
    ULONG action = 0;
    ASSERT_EQ(Open(dosPath, kOpenOrCreate, OPEN_ACCESS_WRITEONLY | kShared, file, action), NO_ERROR);
    EXPECT_EQ(Write(file, "say hi"), NO_ERROR);
    EXPECT_EQ(DosClose(file), NO_ERROR);
    EXPECT_EQ(ReadFile(Path("sub/A.CMD")), "say hi");

    EXPECT_EQ(Save(dosPath, "say bye"), NO_ERROR);
    EXPECT_EQ(ReadFile(Path("sub/A.CMD")), "say bye");

    EXPECT_EQ(DosDelete(dosPath.c_str()), NO_ERROR);
    EXPECT_EQ(Entries(Path("sub")), std::vector<std::string> {});
}

TEST_F(DosFiles, NewFilesTakeTheUmaskTheAttributeAndTheInitialSize)
{
    struct UmaskFor {
        explicit UmaskFor(mode_t mask) : saved(umask(mask)) { }
        ~UmaskFor() { umask(saved); }
        mode_t saved;
    } umaskForTheTest(027);
    struct Case {
        const char* name;
        ULONG mode;
        ULONG attribute;
        ULONG cbFile;
        mode_t expectedMode;
        std::uintmax_t expectedSize;
    };
    const Case cases[] = {
        {"plain", OPEN_ACCESS_WRITEONLY | kShared, FILE_NORMAL, 0, 0640, 0},
        {"plain, read-only, sized", OPEN_ACCESS_WRITEONLY | kShared, FILE_READONLY, 100, 0440, 100},
        {"replacing", kSaveMode, FILE_NORMAL, 0, 0640, 0},
        {"replacing, sized", kSaveMode, FILE_NORMAL, 100, 0640, 100},
    };
    for (const Case& c : cases) {
        const std::string path = Path("new.cmd");
        fs::remove(path);
        HFILE file = 0;
        ULONG action = 0;
        ASSERT_EQ(DosOpen(path.c_str(), &file, &action, c.cbFile, c.attribute, kOpenOrCreate, c.mode, nullptr), NO_ERROR)
            << c.name;
        EXPECT_EQ(action, FILE_CREATED) << c.name;
        EXPECT_EQ(DosClose(file), NO_ERROR) << c.name;
        EXPECT_EQ(ModeOf(path), c.expectedMode) << c.name;
        EXPECT_EQ(fs::file_size(path), c.expectedSize) << c.name;
        EXPECT_EQ(ReadFile(path), std::string(c.expectedSize, '\0')) << c.name;
    }
}

TEST_F(DosFiles, ReplacingHandleLeavesTheOldFileUntilItCloses)
{
    const std::string path = Path("doc.cmd");
    const std::string old = "/* a longer old procedure */\r\nsay 'one'\r\nsay 'two'\r\n";
    WriteFile(path, old);

    HFILE file = 0;
    ULONG action = 0;
    ASSERT_EQ(Open(path, kOpenOrCreate, kSaveMode, file, action), NO_ERROR);
    EXPECT_EQ(action, FILE_EXISTED);
    EXPECT_EQ(Write(file, "say 'new'\r\n"), NO_ERROR);
    EXPECT_EQ(ReadFile(path), old);
    EXPECT_EQ(DosClose(file), NO_ERROR);

    // Shorter than the old text: nothing of the old tail may remain.
    EXPECT_EQ(ReadFile(path), "say 'new'\r\n");
    EXPECT_EQ(Entries(), std::vector<std::string> {"doc.cmd"});
}

// A save that stops before its text is whole, with no write having failed,
// gives the replacement up: the old file stays and nothing is left beside it.
TEST_F(DosFiles, AnAbandonedReplacementLeavesTheOldFile)
{
    const std::string path = Path("doc.cmd");
    WriteFile(path, "old text");
    HFILE file = 0;
    ULONG action = 0;
    ASSERT_EQ(Open(path, kOpenOrCreate, kSaveMode, file, action), NO_ERROR);
    EXPECT_EQ(Write(file, "half"), NO_ERROR);
    EXPECT_EQ(DosAbandonReplacement(file), NO_ERROR);
    EXPECT_NE(DosClose(file), NO_ERROR);
    EXPECT_EQ(ReadFile(path), "old text");
    EXPECT_EQ(Entries(), std::vector<std::string> {"doc.cmd"});

    ASSERT_EQ(Open(path, OPEN_ACTION_OPEN_IF_EXISTS, OPEN_ACCESS_WRITEONLY | OPEN_SHARE_DENYNONE, file, action),
              NO_ERROR);
    EXPECT_EQ(DosAbandonReplacement(file), ERROR_INVALID_HANDLE);
    DosClose(file);
}

TEST_F(DosFiles, ReplacementKeepsModeAndOwner)
{
    const std::string path = Path("run.cmd");
    WriteFile(path, "old");
    chmod(path.c_str(), 0750);
    // Only root can give a file away, so only then can the owner be kept.
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown(path.c_str(), kNobody, kNobody), 0);
    }

    ASSERT_EQ(Save(path, "new"), NO_ERROR);
    EXPECT_EQ(ReadFile(path), "new");
    EXPECT_EQ(ModeOf(path), 0750u);
    if (root) {
        struct stat info {};
        stat(path.c_str(), &info);
        EXPECT_EQ(info.st_uid, kNobody);
        EXPECT_EQ(info.st_gid, kNobody);
    }
}

TEST_F(DosFiles, SavingThroughSymbolicLinksReplacesTheirFinalTarget)
{
    fs::create_directory(Path("real"));
    WriteFile(Path("real/doc.cmd"), "old text");
    fs::create_symlink("real/doc.cmd", Path("link.cmd"));
    fs::create_symlink(Path("link.cmd"), Path("link2.cmd"));

    ASSERT_EQ(Save(Path("link2.cmd"), "new"), NO_ERROR);

    EXPECT_EQ(ReadFile(Path("real/doc.cmd")), "new");
    EXPECT_TRUE(fs::is_symlink(Path("link.cmd")));
    EXPECT_EQ(fs::read_symlink(Path("link.cmd")), "real/doc.cmd");
    EXPECT_TRUE(fs::is_symlink(Path("link2.cmd")));
    EXPECT_EQ(Entries(), (std::vector<std::string> {"link.cmd", "link2.cmd", "real"}));
    EXPECT_EQ(Entries(Path("real")), std::vector<std::string> {"doc.cmd"});
}

// Raises the file-size limit's signal into a plain EFBIG, for the time of a
// test, so that writes can fail without a full disk.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &saved_);
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limit = saved_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit() { Lift(); }
    void Lift()
    {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousHandler_);
    }

private:
    rlimit saved_ {};
    void (*previousHandler_)(int) = SIG_DFL;
};

TEST_F(DosFiles, AFailedWriteMakesCloseDiscardTheNewFile)
{
    const std::string path = Path("doc.cmd");
    const std::string old(1000, 'o');
    WriteFile(path, old);

    HFILE file = 0;
    ULONG action = 0;
    ASSERT_EQ(Open(path, kOpenOrCreate, kSaveMode, file, action), NO_ERROR);
    {
        // Large enough to go to the file at once rather than be written behind.
        FileSizeLimit limit(16);
        ULONG written = 0;
        EXPECT_NE(Write(file, std::string(4 * 1024 * 1024, 'n'), &written), NO_ERROR);
        EXPECT_EQ(written, 16u);
    }
    // Later writes succeed, but the text already has a hole: it must not be
    // committed.
    EXPECT_EQ(Write(file, "more"), NO_ERROR);
    EXPECT_EQ(DosClose(file), ERROR_WRITE_FAULT);

    EXPECT_EQ(ReadFile(path), old);
    EXPECT_EQ(Entries(), std::vector<std::string> {"doc.cmd"});
}

// Text written behind fails once it goes to the file: the DosWrite that sent
// it there reports that, nothing after the failure is committed, and the old
// file keeps every byte.
TEST_F(DosFiles, AWriteBehindFailureReachesTheWriter)
{
    const std::string path = Path("doc.cmd");
    const std::string old(1000, 'o');
    WriteFile(path, old);
    HFILE file = 0;
    ULONG action = 0;
    ASSERT_EQ(Open(path, kOpenOrCreate, kSaveMode, file, action), NO_ERROR);
    APIRET failure = NO_ERROR;
    {
        FileSizeLimit limit(100000);
        const std::string chunk(4096, 'n');
        for (int i = 0; i < 4096 && failure == NO_ERROR; ++i)
            failure = Write(file, chunk);
    }
    EXPECT_EQ(failure, ERROR_WRITE_FAULT);
    EXPECT_EQ(Write(file, "more"), NO_ERROR);
    EXPECT_EQ(DosClose(file), ERROR_WRITE_FAULT);
    EXPECT_EQ(ReadFile(path), old);
    EXPECT_EQ(Entries(), std::vector<std::string> {"doc.cmd"});
}

// A handle whose descriptor is closed behind its back, and the number given
// out again for another file: what the old handle's buffer holds never
// reaches the other file, and a handle opened anew under the number reads
// its own file, not what was read ahead for the old one.
TEST_F(DosFiles, ADescriptorClosedBehindItsHandleAndGivenOutAgainIsNotMistaken)
{
    const std::string first = Path("first");
    const std::string second = Path("second");
    WriteFile(first, "first file");
    WriteFile(second, "second file");
    HFILE file = 0;
    ULONG action = 0;
    // Written behind, then the descriptor goes and another file gets its number.
    ASSERT_EQ(Open(first, OPEN_ACTION_OPEN_IF_EXISTS, OPEN_ACCESS_WRITEONLY | kShared, file, action), NO_ERROR);
    EXPECT_EQ(Write(file, "FIRST"), NO_ERROR);
    close(static_cast<int>(file));
    const int other = open(second.c_str(), O_WRONLY | O_CLOEXEC);
    ASSERT_EQ(other, static_cast<int>(file));
    EXPECT_EQ(Write(file, " more"), NO_ERROR);
    EXPECT_NE(DosClose(file), NO_ERROR);
    EXPECT_EQ(ReadFile(second), "second file");
    EXPECT_EQ(ReadFile(first), "first file");

    // Read ahead, then the number comes back from DosOpen for another file.
    ASSERT_EQ(Open(first, OPEN_ACTION_OPEN_IF_EXISTS, OPEN_ACCESS_READONLY | kShared, file, action), NO_ERROR);
    char bytes[32] = {};
    ULONG got = 0;
    ASSERT_EQ(DosRead(file, bytes, 5, &got), NO_ERROR);
    EXPECT_EQ(std::string(bytes, got), "first");
    close(static_cast<int>(file));
    HFILE again = 0;
    ASSERT_EQ(Open(second, OPEN_ACTION_OPEN_IF_EXISTS, OPEN_ACCESS_READONLY | kShared, again, action), NO_ERROR);
    ASSERT_EQ(again, file);
    ASSERT_EQ(DosRead(again, bytes, sizeof bytes, &got), NO_ERROR);
    EXPECT_EQ(std::string(bytes, got), "second file");
    EXPECT_EQ(DosClose(again), NO_ERROR);
}

// Reads ahead and writes behind, mixed on one handle: every call sees the
// file as if each had gone to the disk at once.
TEST_F(DosFiles, BufferedReadsAndWritesKeepThePointerAndTheSize)
{
    const std::string path = Path("digits");
    WriteFile(path, "0123456789");
    HFILE file = 0;
    ULONG action = 0;
    ASSERT_EQ(Open(path, OPEN_ACTION_OPEN_IF_EXISTS, OPEN_ACCESS_READWRITE | kShared, file, action), NO_ERROR);
    const auto read = [file](ULONG count) {
        std::string bytes(count, '\0');
        ULONG got = 0;
        EXPECT_EQ(DosRead(file, bytes.data(), count, &got), NO_ERROR);
        bytes.resize(got);
        return bytes;
    };
    const auto pointer = [file] {
        ULONG position = 0;
        EXPECT_EQ(DosSetFilePtr(file, 0, FILE_CURRENT, &position), NO_ERROR);
        return position;
    };
    const auto size = [file] {
        FILESTATUS3 status {};
        EXPECT_EQ(DosQueryFileInfo(file, FIL_STANDARD, &status, sizeof status), NO_ERROR);
        return status.cbFile;
    };
    EXPECT_EQ(read(3), "012");
    EXPECT_EQ(pointer(), 3u);
    EXPECT_EQ(read(2), "34");
    EXPECT_EQ(Write(file, "ab"), NO_ERROR);  // over 5 and 6
    EXPECT_EQ(read(1), "7");
    EXPECT_EQ(Write(file, "XYZW"), NO_ERROR);  // over 8 and 9, and two more
    EXPECT_EQ(size(), 12u);
    EXPECT_EQ(pointer(), 12u);
    ULONG position = 0;
    ASSERT_EQ(DosSetFilePtr(file, 0, FILE_BEGIN, &position), NO_ERROR);
    EXPECT_EQ(read(100), "01234ab7XYZW");
    EXPECT_EQ(read(100), "");
    EXPECT_EQ(DosClose(file), NO_ERROR);
    EXPECT_EQ(ReadFile(path), "01234ab7XYZW");

    // A handle open for writing only still refuses to read.
    ASSERT_EQ(Open(path, OPEN_ACTION_OPEN_IF_EXISTS, OPEN_ACCESS_WRITEONLY | kShared, file, action), NO_ERROR);
    EXPECT_EQ(Write(file, "w"), NO_ERROR);
    char byte = 0;
    ULONG got = 0;
    EXPECT_NE(DosRead(file, &byte, 1, &got), NO_ERROR);
    EXPECT_EQ(DosClose(file), NO_ERROR);
    EXPECT_EQ(ReadFile(path), "w1234ab7XYZW");
}

TEST_F(DosFiles, AFailedRenameLeavesNoNewFile)
{
    const std::string path = Path("doc.cmd");
    HFILE file = 0;
    ULONG action = 0;
    ASSERT_EQ(Open(path, kOpenOrCreate, kSaveMode, file, action), NO_ERROR);
    EXPECT_EQ(action, FILE_CREATED);
    EXPECT_EQ(Write(file, "text"), NO_ERROR);
    // A directory took the name meanwhile; a file cannot be renamed over it.
    fs::create_directory(path);
    EXPECT_NE(DosClose(file), NO_ERROR);

    EXPECT_TRUE(fs::is_directory(path));
    EXPECT_EQ(Entries(), std::vector<std::string> {"doc.cmd"});
}

TEST_F(DosFiles, AFullDiskKeepsEveryByteOfTheOldFile)
{
    if (const std::string why = MountSmallDisk("disk"); !why.empty())
        GTEST_SKIP() << why;
    const std::string disk = Path("disk");
    const std::string path = disk + "/doc.cmd";
    std::string old;
    for (int line = 0; old.size() < 8192; ++line)
        old += "say 'line " + std::to_string(line) + "'\r\n";
    WriteFile(path, old);
    ASSERT_EQ(ReadFile(path), old);
    FillLeavingOnePage(disk);

    HFILE file = 0;
    ULONG action = 0;
    ASSERT_EQ(Open(path, kOpenOrCreate, kSaveMode, file, action), NO_ERROR);
    // Written behind: the disk turns out to be full when the text goes out,
    // at the latest when the handle closes.
    EXPECT_EQ(Write(file, old + old), NO_ERROR);
    EXPECT_EQ(DosClose(file), ERROR_DISK_FULL);

    EXPECT_EQ(ReadFile(path), old);
    EXPECT_EQ(Entries(disk), (std::vector<std::string> {"doc.cmd", "filler"}));
}

TEST_F(DosFiles, ReadOnlyFilesAndDirectoriesAreNotReplaced)
{
    // Root may write anything; the refusal is checked as an ordinary user.
    const bool root = geteuid() == 0;
    const std::string readOnlyFile = Path("locked.cmd");
    const std::string readOnlyDirectory = Path("locked");
    const std::string inReadOnlyDirectory = readOnlyDirectory + "/doc.cmd";
    WriteFile(readOnlyFile, "locked file");
    fs::create_directory(readOnlyDirectory);
    WriteFile(inReadOnlyDirectory, "file in a locked directory");
    if (root) {
        for (const std::string& path : {folder_, readOnlyFile, readOnlyDirectory, inReadOnlyDirectory})
            ASSERT_EQ(chown(path.c_str(), kNobody, kNobody), 0);
    }
    chmod(readOnlyFile.c_str(), 0444);
    chmod(readOnlyDirectory.c_str(), 0555);

    struct Case {
        const char* name;
        std::function<int()> call;
    };
    const Case cases[] = {
        {"replacing a read-only file", [&] { return static_cast<int>(Save(readOnlyFile, "new")); }},
        {"writing a read-only file",
            [&] {
                HFILE file = 0;
                ULONG action = 0;
                return static_cast<int>(Open(readOnlyFile, kOpenOrCreate, OPEN_ACCESS_WRITEONLY | kShared, file, action));
            }},
        {"deleting a read-only file", [&] { return static_cast<int>(DosDelete(readOnlyFile.c_str())); }},
        {"replacing in a read-only directory", [&] { return static_cast<int>(Save(inReadOnlyDirectory, "new")); }},
    };
    for (const Case& c : cases) {
        const int rc = AsUnprivilegedUser(c.call);
        if (rc < 0)
            GTEST_SKIP() << "cannot run as an unprivileged user";
        EXPECT_EQ(rc, static_cast<int>(ERROR_ACCESS_DENIED)) << c.name;
    }
    EXPECT_EQ(ReadFile(readOnlyFile), "locked file");
    EXPECT_EQ(ReadFile(inReadOnlyDirectory), "file in a locked directory");
    EXPECT_EQ(Entries(readOnlyDirectory), std::vector<std::string> {"doc.cmd"});
    EXPECT_EQ(Entries(), (std::vector<std::string> {"locked", "locked.cmd"}));
}

// Files that moving a new file over would break, each holding text: a file
// with a second name, a group-writable file of root, and a writable file of
// nobody in a folder of root. The last two are saved as nobody, a member of
// the group.
constexpr gid_t kSharedGroup = 4242;

struct InPlaceCase {
    const char* name;
    std::string path;
    bool asUser;
};

std::vector<InPlaceCase> MakeFilesToWriteInPlace(const std::string& folder, const std::string& text)
{
    const std::string linked = folder + "/linked.cmd";
    WriteFile(linked, text);
    EXPECT_EQ(link(linked.c_str(), (folder + "/other-name.cmd").c_str()), 0);
    // Anyone may add files here, but only root may give a file to root.
    const std::string shared = folder + "/shared";
    fs::create_directory(shared);
    EXPECT_EQ(chmod(shared.c_str(), 0777), 0);
    WriteFile(shared + "/group.cmd", text);
    EXPECT_EQ(chown((shared + "/group.cmd").c_str(), 0, kSharedGroup), 0);
    EXPECT_EQ(chmod((shared + "/group.cmd").c_str(), 0664), 0);
    const std::string locked = folder + "/locked";
    fs::create_directory(locked);
    WriteFile(locked + "/doc.cmd", text);
    EXPECT_EQ(chown((locked + "/doc.cmd").c_str(), kNobody, kNobody), 0);
    EXPECT_EQ(chmod(locked.c_str(), 0555), 0);
    return {
        {"hard link", linked, false},
        {"group-writable file of another user", shared + "/group.cmd", true},
        {"writable file in a read-only folder", locked + "/doc.cmd", true},
    };
}

// The save's error, or -1 when it could not run as the unprivileged user.
int SaveAsTheCaseSays(const InPlaceCase& c, const std::string& text)
{
    const auto save = [&] { return static_cast<int>(SaveReportingErrors(c.path, text)); };
    return c.asUser ? AsUnprivilegedUser(save, kSharedGroup) : save();
}

void ExpectTheSameFile(const struct stat& before, const std::string& path, const char* name)
{
    struct stat after {};
    ASSERT_EQ(stat(path.c_str(), &after), 0) << name;
    EXPECT_EQ(after.st_ino, before.st_ino) << name;
    EXPECT_EQ(after.st_uid, before.st_uid) << name;
    EXPECT_EQ(after.st_gid, before.st_gid) << name;
    EXPECT_EQ(after.st_mode, before.st_mode) << name;
}

// Where moving a new file over the old one would break it, the save writes
// into the file itself: other hard links see the new text, an owner that an
// ordinary user cannot give back stays, and a folder that takes no new file
// does not stop it. The backup of the old text is gone afterwards.
TEST_F(DosFiles, SavesThatWouldBreakAFileWriteIntoIt)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "files of another user can be made only as root";
    OpenFolderToEveryone();
    const std::string backups = Path("backups");
    fs::create_directory(backups);
    ASSERT_EQ(chown(backups.c_str(), kNobody, kNobody), 0);
    BackupDirectoryFor backupsHere(backups);

    for (const InPlaceCase& c : MakeFilesToWriteInPlace(folder_, "old text\r\n")) {
        struct stat before {};
        ASSERT_EQ(stat(c.path.c_str(), &before), 0);
        const std::string text = std::string("new text of the ") + c.name + "\r\n";
        const int rc = SaveAsTheCaseSays(c, text);
        ASSERT_GE(rc, 0) << "cannot run as an unprivileged user";
        EXPECT_EQ(rc, static_cast<int>(NO_ERROR)) << c.name;
        EXPECT_EQ(ReadFile(c.path), text) << c.name;
        ExpectTheSameFile(before, c.path, c.name);
    }
    EXPECT_EQ(ReadFile(Path("other-name.cmd")), ReadFile(Path("linked.cmd")));
    EXPECT_EQ(Entries(Path("shared")), std::vector<std::string> {"group.cmd"});
    EXPECT_EQ(Entries(Path("locked")), std::vector<std::string> {"doc.cmd"});
    EXPECT_EQ(Entries(backups), std::vector<std::string> {});
}

// The same saves on a disk that fills up half-way: the old bytes come back,
// in every name of the file, and no backup is left.
TEST_F(DosFiles, AFullDiskPutsTheOldBytesOfAFileWrittenInPlaceBack)
{
    if (const std::string why = MountSmallDisk("disk"); !why.empty())
        GTEST_SKIP() << why;
    OpenFolderToEveryone();
    const std::string disk = Path("disk");
    const std::string backups = Path("backups");
    fs::create_directory(backups);
    ASSERT_EQ(chown(backups.c_str(), kNobody, kNobody), 0);
    BackupDirectoryFor backupsHere(backups);
    std::string old;
    for (int line = 0; old.size() < 6000; ++line)
        old += "say 'line " + std::to_string(line) + "'\r\n";
    const std::vector<InPlaceCase> cases = MakeFilesToWriteInPlace(disk, old);
    FillLeavingOnePage(disk);
    const std::vector<std::string> entriesBefore = Entries(disk);

    for (const InPlaceCase& c : cases) {
        struct stat before {};
        ASSERT_EQ(stat(c.path.c_str(), &before), 0);
        const int rc = SaveAsTheCaseSays(c, old + old + old);
        ASSERT_GE(rc, 0) << "cannot run as an unprivileged user";
        EXPECT_EQ(rc, static_cast<int>(ERROR_DISK_FULL)) << c.name;
        EXPECT_TRUE(ReadFile(c.path) == old) << c.name << ": the old bytes did not come back";
        ExpectTheSameFile(before, c.path, c.name);
    }
    EXPECT_TRUE(ReadFile(disk + "/other-name.cmd") == old);
    EXPECT_EQ(Entries(disk), entriesBefore);
    EXPECT_EQ(Entries(disk + "/shared"), std::vector<std::string> {"group.cmd"});
    EXPECT_EQ(Entries(disk + "/locked"), std::vector<std::string> {"doc.cmd"});
    EXPECT_EQ(Entries(backups), std::vector<std::string> {});
}

// With no room for the backup of the old text, the save is refused as a
// full disk (not as a file that cannot be opened), before it touches the file.
TEST_F(DosFiles, NoRoomForTheBackupIsAFullDisk)
{
    if (const std::string why = MountSmallDisk("disk"); !why.empty())
        GTEST_SKIP() << why;
    const std::string disk = Path("disk");
    std::string old;
    for (int line = 0; old.size() < 6000; ++line)
        old += "say 'line " + std::to_string(line) + "'\r\n";
    WriteFile(disk + "/doc.cmd", old);
    ASSERT_EQ(link((disk + "/doc.cmd").c_str(), (disk + "/other-name.cmd").c_str()), 0);
    FillLeavingOnePage(disk);
    const std::vector<std::string> entriesBefore = Entries(disk);
    BackupDirectoryFor backupsThere(disk);
    EXPECT_EQ(SaveReportingErrors(disk + "/doc.cmd", "new"), ERROR_DISK_FULL);
    EXPECT_TRUE(ReadFile(disk + "/doc.cmd") == old);
    EXPECT_EQ(Entries(disk), entriesBefore);
}

// The new text lives in a file without a name until it is complete, so a
// process killed in the middle of a large save leaves nothing behind.
TEST_F(DosFiles, AProcessKilledWhileSavingLeavesNoFileBehind)
{
    const int probe = open(folder_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (probe < 0)
        GTEST_SKIP() << "this file system has no unnamed files: " << std::strerror(errno);
    close(probe);
    const std::string path = Path("big.cmd");
    WriteFile(path, "old text");
    int ready[2];
    ASSERT_EQ(pipe2(ready, O_CLOEXEC), 0);
    const pid_t child = fork();
    if (child == 0) {
        HFILE file = 0;
        ULONG action = 0;
        if (Open(path, kOpenOrCreate, kSaveMode, file, action) != NO_ERROR)
            _exit(1);
        const std::string chunk(1 << 16, 'n');
        for (int count = 0; count < 256; ++count)
            if (Write(file, chunk) != NO_ERROR)
                _exit(2);
        // 16 MiB written and not closed: the save is in the middle.
        if (write(ready[1], "w", 1) != 1)
            _exit(3);
        for (;;)
            pause();
    }
    close(ready[1]);
    char signal = 0;
    const bool reachedTheMiddle = read(ready[0], &signal, 1) == 1;
    close(ready[0]);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(reachedTheMiddle) << "the saving child ended early, status " << status;

    EXPECT_EQ(ReadFile(path), "old text");
    EXPECT_EQ(Entries(), std::vector<std::string> {"big.cmd"});
}

// The step of a save at which the saving child kills itself.
const char* killAtStep = "";

void KillAtTheChosenStep(const char* step)
{
    if (std::strcmp(step, killAtStep) == 0)
        raise(SIGKILL);
}

// A save killed at each of its points leaves either the old text with nothing
// beside it, or a marker that the next start finds: the old text can be put
// back, or the new kept, and then nothing is left either. A new file that got
// a hidden name and was never moved over the target goes without a question.
TEST_F(DosFiles, ASaveKilledAtAnyPointIsFoundAndSettled)
{
    const std::string journal = Path("journal");
    fs::create_directory(journal);
    // Larger than what DosWrite holds back, so that half of it reaches the file.
    const std::string oldText(3 << 20, 'o');
    const std::string newText = std::string(3 << 20, 'n') + "end\n";
    enum Outcome { OldText, NewText, Ask };
    struct Case {
        const char* step;  // "half written": the child dies after half its writes
        bool inPlace;
        Outcome outcome;
        BOOL restore;
    } cases[] = {
        {"backed up", true, OldText, FALSE},
        {"emptied", true, Ask, TRUE},
        {"half written", true, Ask, TRUE},
        {"written", true, Ask, FALSE},
        {"backup dropped", true, NewText, FALSE},
        {"half written", false, OldText, FALSE},
        {"named", false, OldText, FALSE},
    };
    for (const Case& test : cases) {
        const std::string name = std::string(test.step) + (test.inPlace ? " (in place)" : " (new file)");
        const std::string path = Path("doc.cmd");
        fs::remove(Path("other-name.cmd"));
        WriteFile(path, oldText);
        if (test.inPlace) {
            ASSERT_EQ(link(path.c_str(), Path("other-name.cmd").c_str()), 0);
        }
        struct stat before {};
        ASSERT_EQ(stat(path.c_str(), &before), 0);
        killAtStep = test.step;
        const pid_t child = fork();
        if (child == 0) {
            DosSetBackupDirectory(journal.c_str());
            pm::SetSaveStepHook(KillAtTheChosenStep);
            HFILE file = 0;
            ULONG action = 0;
            if (Open(path, kOpenOrCreate, kSaveMode, file, action) != NO_ERROR)
                _exit(1);
            const std::size_t half = newText.size() / 2;
            if (Write(file, newText.substr(0, half)) != NO_ERROR)
                _exit(2);
            if (std::strcmp(killAtStep, "half written") == 0)
                raise(SIGKILL);
            if (Write(file, newText.substr(half)) != NO_ERROR)
                _exit(3);
            _exit(DosClose(file) == NO_ERROR ? 0 : 4);
        }
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << name << ": the save was not killed, status " << status;

        INTERRUPTEDSAVE saves[4] {};
        const ULONG found = DosQueryInterruptedSaves(journal.c_str(), saves, 4);
        ASSERT_EQ(found, test.outcome == Ask ? 1u : 0u) << name;
        if (found == 1) {
            EXPECT_STREQ(saves[0].szFile, path.c_str()) << name;
            EXPECT_LE(std::time(nullptr) - static_cast<std::time_t>(saves[0].ulStarted), 60) << name;
            char keptIn[256] = "x";
            EXPECT_EQ(DosSettleInterruptedSave(&saves[0], test.restore, keptIn, sizeof keptIn), NO_ERROR) << name;
            EXPECT_STREQ(keptIn, "") << name;
        }
        const bool oldExpected = test.outcome == OldText || (test.outcome == Ask && test.restore);
        EXPECT_TRUE(ReadFile(path) == (oldExpected ? oldText : newText)) << name << ": holds neither the expected text";
        if (test.inPlace) {
            struct stat after {};
            ASSERT_EQ(stat(path.c_str(), &after), 0);
            EXPECT_EQ(after.st_ino, before.st_ino) << name << ": no longer the same file";
            EXPECT_TRUE(ReadFile(Path("other-name.cmd")) == ReadFile(path)) << name;
        }
        EXPECT_EQ(Entries(journal), std::vector<std::string> {}) << name;
        EXPECT_EQ(Entries(), test.inPlace ? (std::vector<std::string> {"doc.cmd", "journal", "other-name.cmd"})
                                          : (std::vector<std::string> {"doc.cmd", "journal"}))
            << name;
        EXPECT_EQ(DosQueryInterruptedSaves(journal.c_str(), saves, 4), 0u) << name << ": settled twice";
    }
}

// A save still running is nobody else's to settle; a marker that is not one
// is removed.
TEST_F(DosFiles, InterruptedSavesAreSettledOnlyWhenTheyAreOver)
{
    const std::string journal = Path("journal");
    fs::create_directory(journal);
    WriteFile(journal + "/save.damage.save", "not a marker");

    const std::string path = Path("doc.cmd");
    WriteFile(path, "old text");
    ASSERT_EQ(link(path.c_str(), Path("other-name.cmd").c_str()), 0);
    BackupDirectoryFor backupsThere(journal);
    HFILE file = 0;
    ULONG action = 0;
    ASSERT_EQ(Open(path, kOpenOrCreate, kSaveMode, file, action), NO_ERROR);
    ASSERT_EQ(Write(file, "half of the new"), NO_ERROR);
    INTERRUPTEDSAVE saves[4] {};
    EXPECT_EQ(DosQueryInterruptedSaves(journal.c_str(), saves, 4), 0u) << "a running save was taken for an interrupted one";
    EXPECT_FALSE(fs::exists(journal + "/save.damage.save"));
    EXPECT_EQ(Entries(journal).size(), 2u) << "the running save's marker and backup";
    ASSERT_EQ(Write(file, " text"), NO_ERROR);
    EXPECT_EQ(DosClose(file), NO_ERROR);
    EXPECT_EQ(ReadFile(path), "half of the new text");
    EXPECT_EQ(Entries(journal), std::vector<std::string> {});
}

// Without a way to name an unnamed file (no /proc), the new text goes into a
// named file beside the old one, which replaces it whole all the same.
TEST_F(DosFiles, WithoutUnnamedFilesASaveStillReplacesTheFileWhole)
{
    if (geteuid() != 0)
        GTEST_SKIP() << "hiding /proc needs root";
    const std::string path = Path("doc.cmd");
    WriteFile(path, "old text, longer than the new one");
    ASSERT_EQ(chmod(path.c_str(), 0640), 0);
    const pid_t child = fork();
    if (child == 0) {
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
            || umount2("/proc", MNT_DETACH) != 0)
            _exit(255);
        _exit(static_cast<int>(SaveReportingErrors(path, "new text")));
    }
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 255)
        GTEST_SKIP() << "cannot hide /proc here";
    EXPECT_EQ(WEXITSTATUS(status), static_cast<int>(NO_ERROR));
    EXPECT_EQ(ReadFile(path), "new text");
    EXPECT_EQ(ModeOf(path), 0640u);
    EXPECT_EQ(Entries(), std::vector<std::string> {"doc.cmd"});
}

// One extended attribute's value, or nullopt when the file has none of that name.
std::optional<std::string> Attribute(const std::string& path, const char* name)
{
    char value[4096];
    const ssize_t size = getxattr(path.c_str(), name, value, sizeof value);
    return size < 0 ? std::nullopt : std::optional<std::string>(std::string(value, static_cast<std::size_t>(size)));
}

int Shell(const std::string& command) { return std::system(command.c_str()); }

// Saving keeps what else a file carries: its access control list, group and
// mask unwidened, its other extended attributes, and its mode, on every way a
// save goes; a folder's default list does not slip onto a file that had none.
TEST_F(DosFiles, SavesKeepAccessControlListsAndExtendedAttributes)
{
    if (Shell("command -v setfacl >/dev/null") != 0)
        GTEST_SKIP() << "setfacl is missing (Debian package acl)";
    const std::string probe = Path("probe");
    WriteFile(probe, "");
    if (Shell("setfacl -m u:nobody:rw- '" + probe + "' 2>/dev/null") != 0
        || setxattr(probe.c_str(), "user.probe", "x", 1, 0) != 0)
        GTEST_SKIP() << "the file system of " << folder_ << " keeps no access control lists or user attributes";
    fs::remove(probe);

    const auto saveHere = [](const std::string& path) { return static_cast<int>(SaveReportingErrors(path, "new text")); };
    // Without /proc an unnamed file cannot be named: the save goes through a named one.
    const auto saveWithoutProc = [&](const std::string& path) {
        if (geteuid() != 0)
            return -1;
        const pid_t child = fork();
        if (child == 0) {
            if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0
                || umount2("/proc", MNT_DETACH) != 0)
                _exit(255);
            _exit(saveHere(path));
        }
        int status = 0;
        waitpid(child, &status, 0);
        return WIFEXITED(status) && WEXITSTATUS(status) != 255 ? WEXITSTATUS(status) : -1;
    };
    const std::string backups = Path("backups");
    fs::create_directory(backups);
    BackupDirectoryFor backupsHere(backups);
    struct Case {
        const char* name;
        std::string file;
        bool withList;
        bool newInode;
        std::function<int(const std::string&)> save;
    } cases[] = {
        {"new file", Path("plain.cmd"), true, true, saveHere},
        {"in place (hard link)", Path("linked.cmd"), true, false, saveHere},
        {"named new file (no /proc)", Path("named.cmd"), true, true, saveWithoutProc},
        {"no list in a folder with a default list", Path("defaults/bare.cmd"), false, true, saveHere},
    };
    for (const Case& test : cases) {
        fs::create_directories(fs::path(test.file).parent_path());
        WriteFile(test.file, "old text");
        ASSERT_EQ(chmod(test.file.c_str(), 0640), 0);
        if (test.withList) {
            ASSERT_EQ(Shell("setfacl -m u:nobody:rw-,g::r--,m::rw- '" + test.file + "'"), 0) << test.name;
        }
        ASSERT_EQ(setxattr(test.file.c_str(), "user.origin", "kept", 4, 0), 0) << test.name;
    }
    ASSERT_EQ(link(Path("linked.cmd").c_str(), Path("other-name.cmd").c_str()), 0);
    ASSERT_EQ(Shell("setfacl -d -m u:nobody:rwx '" + Path("defaults") + "'"), 0);

    std::string skipped;
    for (const Case& test : cases) {
        struct stat before {};
        ASSERT_EQ(stat(test.file.c_str(), &before), 0);
        const std::optional<std::string> list = Attribute(test.file, "system.posix_acl_access");
        ASSERT_EQ(list.has_value(), test.withList) << test.name;
        const int rc = test.save(test.file);
        if (rc < 0) {
            skipped += std::string(" ") + test.name + ";";
            continue;
        }
        EXPECT_EQ(rc, static_cast<int>(NO_ERROR)) << test.name;
        EXPECT_EQ(ReadFile(test.file), "new text") << test.name;
        struct stat after {};
        ASSERT_EQ(stat(test.file.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino != before.st_ino, test.newInode) << test.name << ": not the way the case is about";
        EXPECT_EQ(after.st_mode, before.st_mode) << test.name;
        EXPECT_EQ(Attribute(test.file, "system.posix_acl_access"), list) << test.name;
        EXPECT_EQ(Attribute(test.file, "user.origin"), std::optional<std::string>("kept")) << test.name;
    }
    EXPECT_EQ(Entries(backups), std::vector<std::string> {});
    if (!skipped.empty())
        GTEST_SKIP() << "not tried, for want of root and a mount namespace:" << skipped;
}

TEST_F(DosFiles, FileInfoReportsSizeTimeAndAttributes)
{
    for (std::size_t size : {0u, 4096u, 4097u}) {
        const std::string path = Path("sized.cmd");
        WriteFile(path, std::string(size, 'x'));
        HFILE file = 0;
        ULONG action = 0;
        ASSERT_EQ(Open(path, OPEN_ACTION_OPEN_IF_EXISTS, OPEN_ACCESS_READONLY | kShared, file, action), NO_ERROR);
        FILESTATUS3 status {};
        EXPECT_EQ(DosQueryFileInfo(file, FIL_STANDARD, &status, sizeof status), NO_ERROR) << size;
        EXPECT_EQ(status.cbFile, size);
        EXPECT_EQ(status.attrFile, 0u);
        DosClose(file);
    }

    // 2024-03-05 14:37:22 local time packs into day, month, years since 1980
    // and two-second steps.
    const std::string path = Path("dated.cmd");
    WriteFile(path, "x");
    chmod(path.c_str(), 0444);
    struct tm when {};
    when.tm_year = 124;
    when.tm_mon = 2;
    when.tm_mday = 5;
    when.tm_hour = 14;
    when.tm_min = 37;
    when.tm_sec = 22;
    when.tm_isdst = -1;
    const timespec times[2] = {{mktime(&when), 0}, {mktime(&when), 0}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, 0), 0);
    HFILE file = 0;
    ULONG action = 0;
    ASSERT_EQ(Open(path, OPEN_ACTION_OPEN_IF_EXISTS, OPEN_ACCESS_READONLY | kShared, file, action), NO_ERROR);
    FILESTATUS3 status {};
    ASSERT_EQ(DosQueryFileInfo(file, FIL_STANDARD, &status, sizeof status), NO_ERROR);
    EXPECT_EQ(status.fdateLastWrite.day, 5);
    EXPECT_EQ(status.fdateLastWrite.month, 3);
    EXPECT_EQ(status.fdateLastWrite.year, 44);
    EXPECT_EQ(status.ftimeLastWrite.hours, 14);
    EXPECT_EQ(status.ftimeLastWrite.minutes, 37);
    EXPECT_EQ(status.ftimeLastWrite.twosecs, 11);
    EXPECT_EQ(status.attrFile, FILE_READONLY);

    EXPECT_EQ(DosQueryFileInfo(file, FIL_STANDARD, &status, sizeof status - 1), ERROR_BUFFER_OVERFLOW);
    EXPECT_EQ(DosQueryFileInfo(file, 2, &status, sizeof status), ERROR_INVALID_LEVEL);
    DosClose(file);
    EXPECT_EQ(DosQueryFileInfo(file, FIL_STANDARD, &status, sizeof status), ERROR_INVALID_HANDLE);
}

TEST_F(DosFiles, FileInfoRefusesASizeThatDoesNotFit)
{
    const std::string path = Path("huge");
    HFILE file = 0;
    ULONG action = 0;
    ASSERT_EQ(Open(path, kOpenOrCreate, OPEN_ACCESS_READWRITE | kShared, file, action), NO_ERROR);
    // Sparse: no disk space is used.
    if (ftruncate(static_cast<int>(file), 0x100000000LL) != 0)
        GTEST_SKIP() << "the file system holds no file of 4 GiB: " << std::strerror(errno);
    FILESTATUS3 status {};
    status.cbFile = 7;
    EXPECT_EQ(DosQueryFileInfo(file, FIL_STANDARD, &status, sizeof status), ERROR_BUFFER_OVERFLOW);
    EXPECT_EQ(status.cbFile, 7u);
    ASSERT_EQ(ftruncate(static_cast<int>(file), 0xFFFFFFFFLL), 0);
    EXPECT_EQ(DosQueryFileInfo(file, FIL_STANDARD, &status, sizeof status), NO_ERROR);
    EXPECT_EQ(status.cbFile, 0xFFFFFFFFu);
    DosClose(file);
}

TEST_F(DosFiles, FilePointerMovesWithinTheFile)
{
    const std::string path = Path("digits");
    WriteFile(path, "0123456789");
    HFILE file = 0;
    ULONG action = 0;
    ASSERT_EQ(Open(path, OPEN_ACTION_OPEN_IF_EXISTS, OPEN_ACCESS_READONLY | kShared, file, action), NO_ERROR);
    struct Step {
        LONG ib;
        ULONG method;
        APIRET rc;
        char next; // the byte read at the pointer afterwards; '\0' at the end
    };
    // Each step reads one byte, which moves the pointer on by one.
    const Step steps[] = {
        {4, FILE_BEGIN, NO_ERROR, '4'},
        {-2, FILE_CURRENT, NO_ERROR, '3'},
        {-100, FILE_CURRENT, ERROR_NEGATIVE_SEEK, '4'},
        {0, 3, ERROR_INVALID_FUNCTION, '5'},
        {-1, FILE_END, NO_ERROR, '9'},
        {5, FILE_END, NO_ERROR, '\0'},
        {0, FILE_BEGIN, NO_ERROR, '0'},
    };
    for (const Step& step : steps) {
        ULONG position = 12345;
        EXPECT_EQ(DosSetFilePtr(file, step.ib, step.method, &position), step.rc) << step.ib << "/" << step.method;
        char byte = '\0';
        ULONG got = 0;
        DosRead(file, &byte, 1, &got);
        EXPECT_EQ(byte, step.next) << step.ib << "/" << step.method;
    }
    ULONG position = 0;
    EXPECT_EQ(DosSetFilePtr(file, 3, FILE_BEGIN, &position), NO_ERROR);
    EXPECT_EQ(position, 3u);
    DosClose(file);

    HFILE readEnd = 0;
    HFILE writeEnd = 0;
    ASSERT_EQ(DosCreatePipe(&readEnd, &writeEnd, 0), NO_ERROR);
    EXPECT_EQ(DosSetFilePtr(readEnd, 0, FILE_BEGIN, &position), ERROR_SEEK_ON_DEVICE);
    DosClose(readEnd);
    DosClose(writeEnd);
}

TEST_F(DosFiles, DeleteAndMoveRefuseWhatTheyMustNotTouch)
{
    WriteFile(Path("a"), "a");
    WriteFile(Path("b"), "b");
    fs::create_directory(Path("dir"));
    fs::create_symlink("a", Path("link"));

    EXPECT_EQ(DosMove(Path("a").c_str(), Path("b").c_str()), ERROR_ACCESS_DENIED);
    EXPECT_EQ(ReadFile(Path("b")), "b");
    EXPECT_EQ(DosMove(Path("a").c_str(), Path("dir/a").c_str()), NO_ERROR);
    EXPECT_EQ(DosMove(Path("a").c_str(), Path("c").c_str()), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(DosMove(Path("b").c_str(), Path("nodir/b").c_str()), ERROR_PATH_NOT_FOUND);

    EXPECT_EQ(DosDelete(Path("dir").c_str()), ERROR_ACCESS_DENIED);
    EXPECT_EQ(DosDelete(Path("missing").c_str()), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(DosDelete(Path("nodir/missing").c_str()), ERROR_PATH_NOT_FOUND);
    // The link goes, not what it points to.
    EXPECT_EQ(DosDelete(Path("link").c_str()), NO_ERROR);
    EXPECT_EQ(DosDelete(Path("b").c_str()), NO_ERROR);
    EXPECT_EQ(Entries(), std::vector<std::string> {"dir"});
    EXPECT_EQ(ReadFile(Path("dir/a")), "a");
}

TEST(DosMemory, AllocatesZeroedBlocksAndFreesOnlyThose)
{
    PVOID block = nullptr;
    ASSERT_EQ(DosAllocMem(&block, 4096, PAG_COMMIT | PAG_READ | PAG_WRITE | PAG_EXECUTE | OBJ_TILE), NO_ERROR);
    ASSERT_NE(block, nullptr);
    const auto* bytes = static_cast<const unsigned char*>(block);
    EXPECT_TRUE(std::all_of(bytes, bytes + 4096, [](unsigned char b) { return b == 0; }));
    std::memset(block, 0xAB, 4096);
    EXPECT_EQ(DosFreeMem(block), NO_ERROR);
    EXPECT_EQ(DosFreeMem(block), ERROR_INVALID_ADDRESS);
    int notAllocated = 0;
    EXPECT_EQ(DosFreeMem(&notAllocated), ERROR_INVALID_ADDRESS);

    block = &notAllocated;
    EXPECT_EQ(DosAllocMem(&block, 0, PAG_COMMIT | PAG_READ | PAG_WRITE), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(block, nullptr);
    EXPECT_EQ(DosAllocMem(&block, 16, PAG_COMMIT), ERROR_INVALID_PARAMETER);
}

TEST(DosMemory, MemoryTheSystemWithholdsIsReported)
{
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "AddressSanitizer keeps terabytes of address space for itself, so no limit on it can be set";
#endif
    // The machine may well have 4 GiB to promise; an address-space limit makes
    // the refusal certain.
    rlimit saved {};
    getrlimit(RLIMIT_AS, &saved);
    rlimit limit = saved;
    limit.rlim_cur = 1ull << 31;
    if (saved.rlim_cur != RLIM_INFINITY && saved.rlim_cur < limit.rlim_cur)
        limit.rlim_cur = saved.rlim_cur;
    ASSERT_EQ(setrlimit(RLIMIT_AS, &limit), 0);
    PVOID block = &saved;
    const APIRET rc = DosAllocMem(&block, 0xFFFFFFFFu, PAG_COMMIT | PAG_READ | PAG_WRITE);
    setrlimit(RLIMIT_AS, &saved);
    EXPECT_EQ(rc, ERROR_NOT_ENOUGH_MEMORY);
    EXPECT_EQ(block, nullptr);
}

} // namespace
