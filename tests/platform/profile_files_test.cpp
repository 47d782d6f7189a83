// How profiles meet the file system: creation at open, replacement that keeps
// the file's mode and links, several handles on one file, and places that
// cannot be written.
#include "FileContents.h"
#include "pm/profile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <dirent.h>
#include <fstream>
#include <grp.h>
#include <set>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// Hidden names are included, so lock files and leftover temporary files show up in the
// comparisons. A directory that cannot be opened gives an empty set.
std::set<std::string> Listing(const std::string& directory)
{
    std::set<std::string> names;
    if (DIR* folder = opendir(directory.c_str())) {
        while (dirent* entry = readdir(folder))
            if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..")
                names.insert(entry->d_name);
        closedir(folder);
    }
    return names;
}

// A missing key reads as "<missing>", which the tests compare against, so no test may store that
// text as a value.
std::string StringOf(HINI hini, const char* app, const char* key)
{
    char buffer[256];
    PrfQueryProfileString(hini, app, key, "<missing>", buffer, sizeof buffer);
    return buffer;
}

// Every test gets a fresh folder, so a listing of it shows just what that test and the library
// created.
class ProfileFiles : public ::testing::Test {
protected:
    std::string PathOf(const char* name) const { return folder.filePath(name).toStdString(); }

    QTemporaryDir folder;
};

TEST_F(ProfileFiles, OpenCreatesACompleteEmptyProfile)
{
    // With this mask a file created with mode 0666 ends up as 0640, the mode checked below. The
    // mask belongs to the whole process, so it is put back right after the open, before an
    // assertion can leave the test.
    mode_t previous = umask(027);
    std::string path = PathOf("NEW.INI");
    HINI hini = PrfOpenProfile(0, path.c_str());
    umask(previous);
    ASSERT_NE(hini, NULLHANDLE);

    struct stat status {};
    ASSERT_EQ(stat(path.c_str(), &status), 0) << "the file exists once the open returns";
    EXPECT_EQ(status.st_mode & 0777, 0640u);
    std::string text = ReadFile(path);
    EXPECT_FALSE(text.empty());
    EXPECT_EQ(text.find("\n["), std::string::npos) << "no application in an empty profile";
    ULONG size = 0;
    // With neither application nor key named, the size is that of the list of applications.
    EXPECT_TRUE(PrfQueryProfileSize(hini, nullptr, nullptr, &size));
    EXPECT_EQ(size, 1u) << "the application list holds only its closing NUL";
    PrfCloseProfile(hini);
    // Compares the whole folder, so a temporary file left by the creation would fail the test. The
    // lock file is expected to stay.
    EXPECT_EQ(Listing(folder.path().toStdString()), (std::set<std::string>{"NEW.INI", ".NEW.INI.lock"}));
}

TEST_F(ProfileFiles, OpeningAnExistingProfileDoesNotRewriteIt)
{
    std::string path = PathOf("OLD.INI");
    WriteFile(path, "[App]\nKey = bare value\n");
    struct stat before {};
    stat(path.c_str(), &before);
    HINI hini = PrfOpenProfile(0, path.c_str());
    ASSERT_NE(hini, NULLHANDLE);
    EXPECT_EQ(StringOf(hini, "App", "Key"), "bare value");
    PrfCloseProfile(hini);
    struct stat after {};
    stat(path.c_str(), &after);
    // Replacing the file with a new one would change the inode number even if the contents were
    // the same, so this catches a rewrite that the text comparison would miss.
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(ReadFile(path), "[App]\nKey = bare value\n");
}

TEST_F(ProfileFiles, OpenFailsWhereNoProfileCanBe)
{
    std::string large = PathOf("LARGE.INI");
    WriteFile(large, "");
    // Extends the empty file to 16777217 bytes, one more than 16 MiB, without writing any data.
    ASSERT_EQ(truncate(large.c_str(), (16 << 20) + 1), 0);
    // A file in a directory that does not exist, a directory in place of a file, and the file that
    // is one byte too large.
    const std::string cases[] = {
        PathOf("missing/QUILLET.INI"),
        folder.path().toStdString(),
        large,
    };
    for (const std::string& path : cases)
        EXPECT_EQ(PrfOpenProfile(0, path.c_str()), NULLHANDLE) << path;
    struct stat status {};
    stat(large.c_str(), &status);
    EXPECT_EQ(status.st_size, (16 << 20) + 1) << "a file refused is left alone";
    // The failed open must not have created the missing directory either.
    EXPECT_EQ(access(PathOf("missing").c_str(), F_OK), -1);
}

TEST_F(ProfileFiles, BackslashesSeparateDirectories)
{
    ASSERT_EQ(mkdir(PathOf("sub").c_str(), 0700), 0);
    std::string name = folder.path().toStdString() + "\\sub\\QUILLET.INI";
    HINI hini = PrfOpenProfile(0, name.c_str());
    ASSERT_NE(hini, NULLHANDLE);
    EXPECT_TRUE(PrfWriteProfileString(hini, "App", "Key", "value"));
    PrfCloseProfile(hini);
    // Reads the file by its path with slashes. Had the backslashes been taken as part of a file
    // name, nothing would be found in sub.
    EXPECT_NE(ReadFile(PathOf("sub/QUILLET.INI")).find("Key = \"value\""), std::string::npos);
}

TEST_F(ProfileFiles, RewriteKeepsModeAndLinkAndLeavesNoDebris)
{
    std::string real = PathOf("real.ini");
    std::string link = PathOf("link.ini");
    WriteFile(real, "[App]\nOld = \"1\"\n");
    // An unusual mode, which a newly created file would hardly get by itself, so finding it
    // afterwards means it was carried over.
    ASSERT_EQ(chmod(real.c_str(), 0604), 0);
    // The target is relative, so it has to be resolved against the link's own directory and not
    // the working directory.
    ASSERT_EQ(symlink("real.ini", link.c_str()), 0);

    HINI hini = PrfOpenProfile(0, link.c_str());
    ASSERT_NE(hini, NULLHANDLE);
    EXPECT_TRUE(PrfWriteProfileString(hini, "App", "New", "2"));
    PrfCloseProfile(hini);

    struct stat status {};
    // lstat looks at the link itself, while the stat below follows it to the real file.
    ASSERT_EQ(lstat(link.c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode)) << "the link was replaced by a file";
    ASSERT_EQ(stat(real.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0604u);
    std::string text = ReadFile(real);
    EXPECT_NE(text.find("Old = \"1\""), std::string::npos);
    EXPECT_NE(text.find("New = \"2\""), std::string::npos);
    // Only the lock file is left beside the profile.
    EXPECT_EQ(Listing(folder.path().toStdString()), (std::set<std::string>{"real.ini", "link.ini", ".real.ini.lock"}));
}

// Each write merges into the file as it is then, so no handle undoes what
// another handle, or a person with a text editor, wrote meanwhile.
TEST_F(ProfileFiles, HandlesSeeAndKeepEachOthersWrites)
{
    // Both handles are open before the first write, so each would undo the other's keys if it
    // wrote back only what it had read at the start.
    std::string path = PathOf("SHARED.INI");
    HINI first = PrfOpenProfile(0, path.c_str());
    HINI second = PrfOpenProfile(0, path.c_str());
    ASSERT_NE(first, NULLHANDLE);
    ASSERT_NE(second, NULLHANDLE);

    EXPECT_TRUE(PrfWriteProfileString(first, "App", "One", "1"));
    EXPECT_EQ(StringOf(second, "App", "One"), "1");
    EXPECT_TRUE(PrfWriteProfileString(second, "App", "Two", "2"));
    EXPECT_TRUE(PrfWriteProfileString(first, "App", "Three", "3"));

    // Changes the file behind both handles. The next read through first must notice it, and the
    // write through second must keep it.
    std::string edited = ReadFile(path) + "[Edited]\nBy = hand\n";
    WriteFile(path, edited);
    EXPECT_EQ(StringOf(first, "Edited", "By"), "hand");
    // A null value deletes the key, here through a handle that did not write it.
    EXPECT_TRUE(PrfWriteProfileString(second, "App", "One", nullptr));
    PrfCloseProfile(first);
    PrfCloseProfile(second);

    // A new handle shows what is on disk and not what the other two may have held in memory.
    HINI fresh = PrfOpenProfile(0, path.c_str());
    EXPECT_EQ(StringOf(fresh, "App", "One"), "<missing>");
    EXPECT_EQ(StringOf(fresh, "App", "Two"), "2");
    EXPECT_EQ(StringOf(fresh, "App", "Three"), "3");
    EXPECT_EQ(StringOf(fresh, "Edited", "By"), "hand");
    PrfCloseProfile(fresh);
}

// The values from 2 to 8 are bits that can be combined, at most to 14, so 77 cannot be mistaken
// for a combination. All of them must fit the eight bits of an exit status.
enum ReadOnlyOutcome {
    kAsExpected = 0,
    kOpenFailed = 1,
    kWriteSucceeded = 2,
    kOldValueLost = 4,
    kCloseHidTheFailure = 8,
    kNoSwitch = 77
};

// Opening works (the file can be read), the write fails, and the old value is
// what the handle still reads.
int TryWriteIntoReadOnlyDirectory(const std::string& path)
{
    HINI hini = PrfOpenProfile(0, path.c_str());
    if (hini == NULLHANDLE)
        return kOpenFailed;
    int outcome = kAsExpected;
    // The second write is tried only if the first one failed, so both have to fail for the bit to
    // stay clear.
    if (PrfWriteProfileString(hini, "App", "Key", "new") || PrfWriteProfileString(hini, "App", "Other", "x"))
        outcome |= kWriteSucceeded;
    if (StringOf(hini, "App", "Key") != "old")
        outcome |= kOldValueLost;
    // The close has to return false after a failed write, so success here is the fault being
    // looked for.
    if (PrfCloseProfile(hini))
        outcome |= kCloseHidTheFailure;
    return outcome;
}

// Root passes every permission check, so the write runs in a child that has
// become the unprivileged user 65534.
int RunAsUnprivilegedUser(const std::string& path)
{
    // The permission bits already bind an ordinary user, so no child is needed.
    if (geteuid() != 0)
        return TryWriteIntoReadOnlyDirectory(path);
    // Giving up root cannot be undone in the process, so the tests that follow need the parent to
    // stay as it is.
    pid_t child = fork();
    if (child == 0) {
        // The user id goes last, because without root the process could no longer change its
        // groups.
        if (setgroups(0, nullptr) != 0 || setresgid(65534, 65534, 65534) != 0 || setresuid(65534, 65534, 65534) != 0)
            _exit(kNoSwitch);
        _exit(TryWriteIntoReadOnlyDirectory(path));
    }
    int status = 0;
    waitpid(child, &status, 0);
    // A child ended by a signal gives 255, which matches none of the outcomes.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 255;
}

TEST_F(ProfileFiles, WriteIntoReadOnlyDirectoryFailsAndLeavesTheFile)
{
    std::string directory = PathOf("locked");
    std::string path = directory + "/QUILLET.INI";
    ASSERT_EQ(mkdir(directory.c_str(), 0755), 0);
    // The profile and its first value are written while the directory still allows it.
    HINI hini = PrfOpenProfile(0, path.c_str());
    ASSERT_TRUE(PrfWriteProfileString(hini, "App", "Key", "old"));
    PrfCloseProfile(hini);
    std::string before = ReadFile(path);
    std::set<std::string> listing = Listing(directory);

    // The file itself stays writable: only the directory refuses the new file.
    if (geteuid() == 0) {
        // Gives the file to the user the child becomes, so that its own mode does not stop the
        // write.
        ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0);
    }
    // The temporary folder is created for its owner alone, and the child must be able to pass
    // through it to reach the profile.
    ASSERT_EQ(chmod(folder.path().toStdString().c_str(), 0755), 0);
    ASSERT_EQ(chmod(directory.c_str(), 0555), 0);
    int outcome = RunAsUnprivilegedUser(path);
    // Put back before any check can leave the test, so the folder can be emptied when the fixture
    // removes it.
    chmod(directory.c_str(), 0755);

    if (outcome == kNoSwitch)
        GTEST_SKIP() << "cannot become user 65534 here, and root ignores permission bits";
    EXPECT_EQ(outcome, kAsExpected)
        << "1 open failed, 2 a write succeeded, 4 the old value was lost, 8 the close reported success";
    EXPECT_EQ(ReadFile(path), before);
    // The failed writes must not leave a new file behind in the directory.
    EXPECT_EQ(Listing(directory), listing);
}

} // namespace
