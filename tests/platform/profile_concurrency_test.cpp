// Two programs saving one profile at the same time keep each other's keys,
// and a lock held by a process that hangs does not hang the writer.
#include "pm/profile.h"

#include "profiles/profile_disk.h"
#include "profiles/profile_lock.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <chrono>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The child returns its count of failures as an exit status, of which the parent sees only eight
// bits, so this must stay below 256. It must also stay at or below 1000 for the values of the two
// writers to differ.
constexpr int kWritesEach = 100;

// Both writers use the same key names, so the application name is what keeps their keys apart.
std::string AppOf(int writer)
{
    return "Writer " + std::to_string(writer);
}

// The child writes its keys as soon as the gate opens and exits with the
// number of writes that failed.
[[noreturn]] void WriteKeysThenExit(const std::string& path, int writer, int gate)
{
    // Opened before waiting at the gate, so that the opening does not delay the writes once both
    // children are released.
    HINI hini = PrfOpenProfile(0, path.c_str());
    char released = 0;
    (void)!read(gate, &released, 1);
    // If the profile did not open, the loop is skipped and every write counts as failed.
    int failures = hini == NULLHANDLE ? kWritesEach : 0;
    for (int index = 0; index < kWritesEach && hini != NULLHANDLE; ++index) {
        // The value tells who wrote it and when: writer 1 at index 7 stores 1007.
        LONG value = writer * 1000 + index;
        std::string key = "Key " + std::to_string(index);
        if (!PrfWriteProfileData(hini, AppOf(writer).c_str(), key.c_str(), &value, sizeof value))
            ++failures;
    }
    PrfCloseProfile(hini);
    // Leaves without returning into the test, whose copy of the temporary folder object would
    // otherwise delete the folder the parent still uses.
    _exit(failures);
}

// A child that was killed by a signal, or could not be waited for, gives -1, so it is not taken
// for one with no failed writes.
int ExitCode(pid_t child)
{
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

TEST(ProfileConcurrency, TwoProcessesWritingAtOnceKeepAllKeys)
{
    QTemporaryDir folder;
    std::string path = folder.filePath("SHARED.INI").toStdString();
    // Creates the file first, so the children compete over writes and not over creation.
    HINI hini = PrfOpenProfile(0, path.c_str());
    ASSERT_NE(hini, NULLHANDLE);
    PrfCloseProfile(hini);

    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    pid_t writers[2];
    for (int writer = 0; writer < 2; ++writer) {
        writers[writer] = fork();
        ASSERT_GE(writers[writer], 0);
        if (writers[writer] == 0) {
            // The read in the child ends only when no process holds the write end open, and that
            // includes the child itself.
            close(gate[1]);
            WriteKeysThenExit(path, writer, gate[0]);
        }
    }
    // Closing the gate's write end wakes both children at once.
    close(gate[0]);
    close(gate[1]);
    EXPECT_EQ(ExitCode(writers[0]), 0) << "failed writes";
    EXPECT_EQ(ExitCode(writers[1]), 0) << "failed writes";

    hini = PrfOpenProfile(0, path.c_str());
    int missing = 0;
    for (int writer = 0; writer < 2; ++writer) {
        for (int index = 0; index < kWritesEach; ++index) {
            LONG value = -1;
            // Goes in as the size of the buffer and comes back as the length of the value, so it
            // is set anew for each key.
            ULONG length = sizeof value;
            std::string key = "Key " + std::to_string(index);
            if (!PrfQueryProfileData(hini, AppOf(writer).c_str(), key.c_str(), &value, &length)
                || value != writer * 1000 + index)
                ++missing;
        }
    }
    PrfCloseProfile(hini);
    EXPECT_EQ(missing, 0) << "of " << 2 * kWritesEach << " keys";
}

TEST(ProfileConcurrency, LockHeldByAHungProcessDelaysOnlyOnce)
{
    QTemporaryDir folder;
    std::string path = folder.filePath("HUNG.INI").toStdString();
    HINI hini = PrfOpenProfile(0, path.c_str());
    ASSERT_NE(hini, NULLHANDLE);

    int ready[2];
    int release[2];
    ASSERT_EQ(pipe(ready), 0);
    ASSERT_EQ(pipe(release), 0);
    pid_t holder = fork();
    ASSERT_GE(holder, 0);
    if (holder == 0) {
        // Without this the holder would keep its own pipe open and never see the parent close it.
        close(release[1]);
        // The lock file is found the way the library finds it, from the resolved profile path, so
        // both sides contend for the same file.
        int lock = open(pm::ProfileLockPath(pm::ResolveProfileTarget(path)).c_str(), O_RDONLY | O_CREAT, 0644);
        bool locked = lock >= 0 && flock(lock, LOCK_EX) == 0;
        (void)!write(ready[1], locked ? "y" : "n", 1);
        char ignored = 0;
        (void)!read(release[0], &ignored, 1);
        _exit(0);
    }
    close(release[0]);
    char locked = 0;
    // Waits for the holder's answer, so the clock starts only once the lock is really taken.
    ASSERT_EQ(read(ready[0], &locked, 1), 1);
    ASSERT_EQ(locked, 'y');

    // A wait in each write would add up to ten times the limit, well over the two limits and one
    // second allowed below.
    constexpr int kWrites = 10;
    auto start = std::chrono::steady_clock::now();
    for (int index = 0; index < kWrites; ++index) {
        LONG value = index;
        EXPECT_TRUE(PrfWriteProfileData(hini, "App", ("Key " + std::to_string(index)).c_str(), &value, sizeof value));
    }
    auto elapsed = std::chrono::steady_clock::now() - start;
    // Ends the holder's read. Its exit then closes the lock file, which releases the lock.
    close(release[1]);
    ExitCode(holder);

    // One wait for the lock, not one per write; the margin is for slow disks.
    EXPECT_LT(elapsed, pm::kProfileLockWaitLimit * 2 + std::chrono::seconds(1));
    for (int index = 0; index < kWrites; ++index) {
        EXPECT_EQ(PrfQueryProfileInt(hini, "App", ("Key " + std::to_string(index)).c_str(), -1), 0)
            << "binary values read as numbers are 0; -1 means the key is missing";
    }
    PrfCloseProfile(hini);
}

} // namespace
