// The installer's profile step that the run command performs: a new user's
// profile names the Quillet folder and the help library is put there; a
// folder the profile already names is kept.
#include "FileContents.h"

#include "pm/profile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string Installer() { return (fs::read_symlink("/proc/self/exe").parent_path() / "quillet-install").string(); }
std::string Library() { return (fs::read_symlink("/proc/self/exe").parent_path() / "QUILLET.HLP").string(); }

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

}  // namespace
