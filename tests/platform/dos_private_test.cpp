// Private folders, files and named pipes, and the environment of a session:
// what no other user may reach stays so whatever the umask, only folders of
// this process are ever removed, and a pipe's reader hears of a report
// through the message loop.
#include "pm/dosprivate.h"
#include "pm/testhooks.h"
#include "pm/win.h"

#include <gtest/gtest.h>

#include <QApplication>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Uses lstat, so a link reports its own mode and not its target's. The mask drops the file type
// bits. A missing path gives 0, which matches neither 0700 nor 0600.
mode_t ModeOf(const std::string& path)
{
    struct stat info {};
    return lstat(path.c_str(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

// Points both environment variables that may choose the private folder into a scratch folder and
// clears the umask. TearDown puts back all three and removes the scratch folder, so the next test
// in the same process can use the same name.
class DosPrivateTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        place = fs::temp_directory_path() / ("dos-private-" + std::to_string(getpid()));
        fs::create_directories(place);
        const char* old = std::getenv("TMPDIR");
        // The values are copied, because later setenv calls may invalidate the pointers getenv
        // gave. The had flags keep a variable set to nothing apart from one that was unset.
        savedTmp = old ? old : "";
        hadTmp = old != nullptr;
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        savedRuntime = runtime ? runtime : "";
        hadRuntime = runtime != nullptr;
        // The user's runtime folder comes first; the shared one is not used.
        fs::create_directories(place / "runtime");
        // The mode is set outright, as the umask still in force at this point may have shaped what
        // create_directories made.
        fs::permissions(place / "runtime", fs::perms::owner_all);
        setenv("XDG_RUNTIME_DIR", (place / "runtime").c_str(), 1);
        setenv("TMPDIR", place.c_str(), 1);
        // With a mask of 0 nothing is taken from a requested mode: a file asked for as 0666 would
        // stay 0666. The 0600 and 0700 checks therefore test the modes the calls themselves bring
        // about.
        oldMask = umask(0);
    }
    void TearDown() override
    {
        umask(oldMask);
        if (hadTmp) setenv("TMPDIR", savedTmp.c_str(), 1); else unsetenv("TMPDIR");
        if (hadRuntime) setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1); else unsetenv("XDG_RUNTIME_DIR");
        fs::remove_all(place);
    }

    fs::path place;
    std::string savedTmp, savedRuntime;
    bool hadTmp = false, hadRuntime = false;
    mode_t oldMask = 0;
};

TEST_F(DosPrivateTest, FoldersAndFilesAreTheUsersAloneAndGoWhole)
{
    char folder[256];
    ASSERT_EQ(DosCreatePrivateDir(folder, sizeof folder), NO_ERROR);
    // The folder comes back with links resolved, so the expected parent is made canonical too.
    EXPECT_EQ(fs::path(folder).parent_path(), fs::canonical(place / "runtime"));
    EXPECT_EQ(ModeOf(folder), 0700u);
    const std::string file = std::string(folder) + "/text";
    HFILE handle = 0;
    ASSERT_EQ(DosCreatePrivateFile(file.c_str(), &handle), NO_ERROR);
    ULONG written = 0;
    EXPECT_EQ(DosWrite(handle, "abc", 3, &written), NO_ERROR);
    EXPECT_EQ(DosClose(handle), NO_ERROR);
    EXPECT_EQ(ModeOf(file), 0600u);
    // A name that exists, as a file or as a link, is never opened.
    EXPECT_EQ(DosCreatePrivateFile(file.c_str(), &handle), ERROR_OPEN_FAILED);
    // The link dangles on purpose. An open that followed it would create the target, which the
    // check for "elsewhere" would catch.
    const std::string link = std::string(folder) + "/link";
    fs::create_symlink(place / "elsewhere", link);
    EXPECT_EQ(DosCreatePrivateFile(link.c_str(), &handle), ERROR_OPEN_FAILED);
    EXPECT_FALSE(fs::exists(place / "elsewhere"));

    // Eight bytes cannot hold a path below the scratch folder. The emptiness check at the end also
    // shows that this refused call left no folder behind.
    char small[8];
    EXPECT_EQ(DosCreatePrivateDir(small, sizeof small), ERROR_BUFFER_OVERFLOW);
    // Only folders this process made are removed, and nothing through them.
    fs::create_directories(place / "kept");
    std::ofstream((place / "kept" / "file").string()) << "x";
    // A link inside the private folder leads out of it. Removal has to unlink it without
    // descending, or the file in "kept" would be lost.
    fs::create_directory_symlink(place / "kept", std::string(folder) + "/into-kept");
    // The same user owns "kept", so ownership alone is not enough for removal.
    EXPECT_EQ(DosDeletePrivateDir((place / "kept").c_str()), ERROR_ACCESS_DENIED);
    EXPECT_EQ(DosDeletePrivateDir(folder), NO_ERROR);
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_TRUE(fs::exists(place / "kept" / "file"));
    EXPECT_TRUE(fs::is_empty(place / "runtime"));
}

TEST_F(DosPrivateTest, SameFileSeesThroughLinks)
{
    const fs::path file = place / "file";
    std::ofstream(file.string()) << "x";
    fs::create_symlink(file, place / "soft");
    fs::create_hard_link(file, place / "hard");
    std::ofstream((place / "other").string()) << "x";
    const struct {
        fs::path other;
        BOOL same;
    } cases[] = {{place / "soft", TRUE}, {place / "hard", TRUE}, {place / "." / "file", TRUE},
                 {place / "other", FALSE}, {place / "missing", FALSE}};
    for (const auto& test : cases) {
        // 2 is neither TRUE nor FALSE, so a call that left the result unset would fail. A missing
        // file is an answer of FALSE with NO_ERROR, not an error.
        BOOL same = 2;
        EXPECT_EQ(DosQuerySameFile(file.c_str(), test.other.c_str(), &same), NO_ERROR);
        EXPECT_EQ(same, test.same) << test.other;
    }
}

// A window procedure has no parameter for the test's own data, so the count lives outside it. The
// test resets it before the first watch.
int notes = 0;
MRESULT NoteProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_USER + 1) {
        ++notes;
        return nullptr;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// The reader hears once, when a writer has written and gone; a writer while
// nobody reads is refused at once rather than left waiting.
TEST_F(DosPrivateTest, ANamedPipeTellsItsReaderOfAReport)
{
    const HAB hab = WinInitialize(0);
    const HMQ hmq = WinCreateMsgQueue(hab, 0);
    ASSERT_TRUE(WinRegisterClass(hab, "PrivatePipeTest", NoteProc, 0, 0));
    const HWND window = WinCreateWindow(HWND_DESKTOP, "PrivatePipeTest", "", 0, 0, 0, 10, 10, 0, HWND_TOP, 1, nullptr, nullptr);
    char folder[256];
    ASSERT_EQ(DosCreatePrivateDir(folder, sizeof folder), NO_ERROR);
    const std::string name = std::string(folder) + "/pipe";
    HFILE reader = 0;
    ASSERT_EQ(DosCreateNamedPipe(name.c_str(), &reader), NO_ERROR);
    EXPECT_EQ(ModeOf(name), 0600u);
    notes = 0;
    ASSERT_EQ(DosWaitReadAsync(reader, window, WM_USER + 1), NO_ERROR);
    // A pipe that has had no writer yet must not count as one whose writer has gone, so this pump
    // has to bring nothing.
    PmPumpMessages();
    EXPECT_EQ(notes, 0);
    char buffer[16];
    // 99 shows that the zero comes from the call. Reading without a writer returns at once with no
    // bytes.
    ULONG got = 99;
    EXPECT_EQ(DosRead(reader, buffer, sizeof buffer, &got), NO_ERROR);
    EXPECT_EQ(got, 0u);

    // With O_NONBLOCK, opening a pipe for writing succeeds only if a reader has it open, and
    // otherwise fails without waiting. The test runs both ends in one thread, so a blocking open
    // could hang it.
    const int writer = open(name.c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(write(writer, "report\n", 7), 7);
    close(writer);
    PmPumpMessages();
    EXPECT_EQ(notes, 1);
    ASSERT_EQ(DosRead(reader, buffer, sizeof buffer, &got), NO_ERROR);
    // The bytes read carry no terminator, so the length has to come from got.
    EXPECT_EQ(std::string(buffer, got), "report\n");
    // Once drained, a pipe without a writer stays at end of file. A watch that kept running would
    // post again here.
    PmPumpMessages();
    EXPECT_EQ(notes, 1) << "told more than once";

    // A watch ended before anything came posts nothing.
    HFILE second = 0;
    const std::string secondName = std::string(folder) + "/second";
    ASSERT_EQ(DosCreateNamedPipe(secondName.c_str(), &second), NO_ERROR);
    ASSERT_EQ(DosWaitReadAsync(second, window, WM_USER + 1), NO_ERROR);
    // Window 0 ends the watch. The write that follows would otherwise raise the count to 2.
    ASSERT_EQ(DosWaitReadAsync(second, 0, 0), NO_ERROR);
    const int late = open(secondName.c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(late, 0);
    ASSERT_EQ(write(late, "x", 1), 1);
    close(late);
    PmPumpMessages();
    EXPECT_EQ(notes, 1);

    // The reader must be closed before the next open, which expects ENXIO: the name is still there
    // but nobody reads. The folder goes last, with both pipes in it.
    DosClose(reader);
    DosClose(second);
    EXPECT_EQ(open(name.c_str(), O_WRONLY | O_NONBLOCK), -1);
    EXPECT_EQ(errno, ENXIO);
    EXPECT_EQ(DosDeletePrivateDir(folder), NO_ERROR);
    WinDestroyWindow(window);
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
}

TEST_F(DosPrivateTest, AnEnvironmentAddsToThisProcesssOwn)
{
    setenv("DOS_PRIVATE_KEPT", "kept", 1);
    setenv("DOS_PRIVATE_REPLACED", "old", 1);
    // Entries are separated by NULs, and the one written at the end plus the literal's own form
    // the empty entry that closes the list. The name ends at the first equals sign, so the last
    // value is "a=b".
    const char variables[] = "DOS_PRIVATE_REPLACED=new\0DOS_PRIVATE_ADDED=a=b\0";
    PVOID block = nullptr;
    ASSERT_EQ(DosBuildEnvironment(variables, &block), NO_ERROR);
    std::vector<std::string> entries;
    // Steps over each string and its NUL until an empty string marks the end. The entries are
    // copied, so the block can be freed before the checks.
    for (const char* entry = static_cast<const char*>(block); *entry != '\0'; entry += std::strlen(entry) + 1)
        entries.emplace_back(entry);
    DosFreeMem(block);
    unsetenv("DOS_PRIVATE_KEPT");
    unsetenv("DOS_PRIVATE_REPLACED");
    auto count = [&](const std::string& entry) { return std::count(entries.begin(), entries.end(), entry); };
    EXPECT_EQ(count("DOS_PRIVATE_KEPT=kept"), 1);
    EXPECT_EQ(count("DOS_PRIVATE_REPLACED=new"), 1);
    // A given variable replaces the inherited one. Were it merely appended, both values would be
    // counted.
    EXPECT_EQ(count("DOS_PRIVATE_REPLACED=old"), 0);
    EXPECT_EQ(count("DOS_PRIVATE_ADDED=a=b"), 1);
    // An entry without an equals sign is refused.
    EXPECT_EQ(DosBuildEnvironment("NONAME\0", &block), ERROR_INVALID_PARAMETER);
}

}  // namespace
