// The installer's profile step that the run command performs: a new user's
// profile names the Quillet folder and the help library is put there; a
// folder the profile already names is kept.
#include "FileContents.h"

#include "pm/profile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string Installer() { return (fs::read_symlink("/proc/self/exe").parent_path() / "quillet-install").string(); }
std::string Library() { return (fs::read_symlink("/proc/self/exe").parent_path() / "QUILLET.HLP").string(); }

ino_t Inode(const std::string& path)
{
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

std::string NamedFolder()
{
    char buffer[260] = "";
    PrfQueryProfileString(HINI_USERPROFILE, "Quillet", "Directory", nullptr, buffer, sizeof buffer);
    return buffer;
}

TEST(Installer, NamesTheUsersFolderOnceAndPutsTheHelpLibraryThere)
{
    const fs::path home = fs::temp_directory_path() / ("quillet-install-" + std::to_string(getpid()));
    fs::remove_all(home);
    fs::create_directories(home);
    setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
    setenv("USER_INI", (home / "user.ini").c_str(), 1);

    ASSERT_EQ(std::system(Installer().c_str()), 0);
    const std::string folder = (home / "config" / "quillet").string();
    EXPECT_EQ(NamedFolder(), folder);
    EXPECT_EQ(ReadFile(folder + "/QUILLET.HLP"), ReadFile(Library()));

    // A folder the user profile already names stays, and gets the library.
    const std::string chosen = (home / "elsewhere").string();
    PrfWriteProfileString(HINI_USERPROFILE, "Quillet", "Directory", chosen.c_str());
    ASSERT_EQ(std::system(Installer().c_str()), 0);
    EXPECT_EQ(NamedFolder(), chosen);
    EXPECT_TRUE(fs::exists(chosen + "/QUILLET.HLP"));
    EXPECT_FALSE(fs::exists(chosen + "/QUILLET.HLP.new"));

    // A library that cannot be read fails loudly and leaves the one installed.
    const std::string missing = Installer() + " --help-library " + (home / "none.hlp").string() + " 2>/dev/null";
    EXPECT_NE(std::system(missing.c_str()), 0);
    EXPECT_TRUE(fs::exists(chosen + "/QUILLET.HLP"));
    fs::remove_all(home);
}

// The installed command runs the step with --if-needed before every start:
// a new user is set up, a folder that already holds this library is left
// untouched, and one with an older or no library gets this one.
class InstallerIfNeeded : public ::testing::Test {
protected:
    void SetUp() override
    {
        home_ = fs::temp_directory_path() / ("quillet-install-if-needed-" + std::to_string(getpid()));
        fs::remove_all(home_);
        fs::create_directories(home_);
        Keep("XDG_CONFIG_HOME", (home_ / "config").string());
        Keep("USER_INI", (home_ / "user.ini").string());
        library_ = (home_ / "new.hlp").string();
        fs::copy_file(Library(), library_);
    }

    void TearDown() override
    {
        for (const auto& [name, value] : saved_)
            value ? setenv(name.c_str(), value->c_str(), 1) : unsetenv(name.c_str());
        fs::remove_all(home_);
    }

    int RunIfNeeded() const
    {
        return std::system((Installer() + " --if-needed --help-library " + library_).c_str());
    }

    fs::path home_;
    std::string library_;

private:
    void Keep(const std::string& name, const std::string& value)
    {
        const char* old = std::getenv(name.c_str());
        saved_.emplace_back(name, old ? std::optional<std::string>(old) : std::nullopt);
        setenv(name.c_str(), value.c_str(), 1);
    }

    std::vector<std::pair<std::string, std::optional<std::string>>> saved_;
};

TEST_F(InstallerIfNeeded, SetsUpANewUserAndLeavesAnInstalledFolderAlone)
{
    ASSERT_EQ(RunIfNeeded(), 0);
    const std::string installed = (home_ / "config" / "quillet" / "QUILLET.HLP").string();
    EXPECT_EQ(NamedFolder(), (home_ / "config" / "quillet").string());
    EXPECT_EQ(ReadFile(installed), ReadFile(library_));

    // A full step would put a new file in place; this one leaves the old.
    const ino_t before = Inode(installed);
    ASSERT_EQ(RunIfNeeded(), 0);
    EXPECT_EQ(Inode(installed), before);
}

TEST_F(InstallerIfNeeded, BringsAnOlderOrMissingLibraryUpToDateInTheNamedFolder)
{
    const std::string chosen = (home_ / "chosen").string();
    fs::create_directories(chosen);
    PrfWriteProfileString(HINI_USERPROFILE, "Quillet", "Directory", chosen.c_str());
    const std::string installed = chosen + "/QUILLET.HLP";

    struct Case { const char* name; bool present; const char* contents; };
    const Case cases[] = {
        {"missing", false, ""},
        {"older", true, "an older help library"},
        {"empty", true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(installed);
        if (c.present) WriteFile(installed, c.contents);
        ASSERT_EQ(RunIfNeeded(), 0);
        EXPECT_EQ(ReadFile(installed), ReadFile(library_));
        EXPECT_EQ(NamedFolder(), chosen);
    }
}

}  // namespace
