// Where the user and system profiles are found, and how HINI_PROFILE combines
// them.
#include "FileContents.h"
#include "pm/profile.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// True for a directory as well as for a file, which lets the tests check that no directory was
// created either.
bool Exists(const std::string& path)
{
    return access(path.c_str(), F_OK) == 0;
}

// Reads a text of up to 255 characters. A missing key gives "<missing>", so the tests can tell it
// from a key whose value is empty.
std::string StringOf(HINI hini, const char* app, const char* key)
{
    char buffer[256];
    PrfQueryProfileString(hini, app, key, "<missing>", buffer, sizeof buffer);
    return buffer;
}

// Sets the variables a test names and puts every one back afterwards, so the
// tests also hold when they run one after another in one process.
class ProfileLocation : public ::testing::Test {
protected:
    // Leaves all four variables unset, so a test sees just the ones it sets itself and nothing of
    // the user's own environment.
    void SetUp() override
    {
        for (const char* name : kVariables) {
            const char* value = std::getenv(name);
            // The value is copied because the pointer from getenv may stop being valid once the
            // environment is changed. An unset variable is kept as nullopt, apart from one that is
            // set but empty.
            saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            unsetenv(name);
        }
    }
    // A variable that was unset before is unset again and not set to an empty text, which are
    // different states.
    void TearDown() override
    {
        for (const auto& [name, value] : saved) {
            if (value)
                setenv(name, value->c_str(), 1);
            else
                unsetenv(name);
        }
    }
    std::string PathOf(const char* name) const { return folder.filePath(name).toStdString(); }

    // Must name each variable that a test sets; one left out would keep its changed value for the
    // tests that follow.
    static constexpr const char* kVariables[] = {"USER_INI", "SYSTEM_INI", "XDG_CONFIG_HOME", "HOME"};
    std::vector<std::pair<const char*, std::optional<std::string>>> saved;
    QTemporaryDir folder;
};

TEST_F(ProfileLocation, UserIniNamesTheUserProfile)
{
    WriteFile(PathOf("user.ini"),
              "[Quillet]\nDirectory = /home/me/quillet\n[PM_ControlPanel]\nBeep = 1\n");
    // All three variables are set at once, so the test also settles which of them wins.
    setenv("USER_INI", PathOf("user.ini").c_str(), 1);
    setenv("XDG_CONFIG_HOME", PathOf("config").c_str(), 1);
    setenv("HOME", folder.path().toStdString().c_str(), 1);

    EXPECT_EQ(StringOf(HINI_USERPROFILE, "Quillet", "Directory"), "/home/me/quillet");
    EXPECT_EQ(PrfQueryProfileInt(HINI_USERPROFILE, "PM_ControlPanel", "Beep", 0), 1);
    EXPECT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "Other", "Key", "v"));
    EXPECT_FALSE(Exists(PathOf("config"))) << "USER_INI comes before XDG_CONFIG_HOME";

    // The variable is followed at each call.
    WriteFile(PathOf("second.ini"), "[Quillet]\nDirectory = /elsewhere\n");
    // The same handle is used without closing or opening anything, so the new answer has to come
    // from looking at the variable again.
    setenv("USER_INI", PathOf("second.ini").c_str(), 1);
    EXPECT_EQ(StringOf(HINI_USERPROFILE, "Quillet", "Directory"), "/elsewhere");
}

TEST_F(ProfileLocation, XdgConfigHomeHoldsThePlatformDirectory)
{
    // HOME is set as well, to a directory that does not exist, so the last check can show that it
    // was not used.
    setenv("XDG_CONFIG_HOME", PathOf("config").c_str(), 1);
    setenv("HOME", PathOf("home").c_str(), 1);

    // Reading a profile that does not exist creates nothing.
    EXPECT_EQ(PrfQueryProfileInt(HINI_USERPROFILE, "PM_ControlPanel", "Beep", 7), 7);
    // Has to come before the first write, since the write creates this directory.
    EXPECT_FALSE(Exists(PathOf("config")));

    // Neither config nor config/pm exists yet; the write has to make both before it can make the
    // file.
    EXPECT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "Quillet", "Directory", "/d"));
    EXPECT_TRUE(Exists(PathOf("config/pm/user.ini")));
    struct stat status {};
    ASSERT_EQ(stat(PathOf("config/pm").c_str(), &status), 0);
    // The mask drops the file type bits of st_mode. What is left must give access to the owner
    // alone.
    EXPECT_EQ(status.st_mode & 0777, 0700u);
    EXPECT_EQ(StringOf(HINI_USERPROFILE, "Quillet", "Directory"), "/d");
    EXPECT_FALSE(Exists(PathOf("home/.config")));
}

TEST_F(ProfileLocation, HomeConfigWhenXdgConfigHomeIsUnsetOrRelative)
{
    setenv("HOME", PathOf("home").c_str(), 1);
    ASSERT_EQ(mkdir(PathOf("home").c_str(), 0700), 0);
    EXPECT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "App", "Unset", "1"));
    // The relative path is set between two writes. If it were followed, the second key would land
    // in another file than the first.
    setenv("XDG_CONFIG_HOME", "relative/config", 1);
    EXPECT_TRUE(PrfWriteProfileString(HINI_USERPROFILE, "App", "Relative", "2"));

    std::string path = PathOf("home/.config/pm/user.ini");
    // The file is opened by its full path, so finding both keys in it proves where they went
    // without relying on the lookup under test.
    HINI hini = PrfOpenProfile(0, path.c_str());
    ASSERT_NE(hini, NULLHANDLE);
    EXPECT_EQ(StringOf(hini, "App", "Unset"), "1");
    EXPECT_EQ(StringOf(hini, "App", "Relative"), "2");
    PrfCloseProfile(hini);
}

TEST_F(ProfileLocation, BothProfilesReadUserFirstAndWriteTheUserProfile)
{
    // Shared is in both files with different values and SystemOnly is in one, so each answer tells
    // which file it came from.
    WriteFile(PathOf("user.ini"), "[App]\nShared = user\n");
    WriteFile(PathOf("system.ini"), "[App]\nShared = system\nSystemOnly = yes\n");
    setenv("USER_INI", PathOf("user.ini").c_str(), 1);
    setenv("SYSTEM_INI", PathOf("system.ini").c_str(), 1);

    EXPECT_EQ(StringOf(HINI_PROFILE, "App", "Shared"), "user");
    EXPECT_EQ(StringOf(HINI_PROFILE, "App", "SystemOnly"), "yes");
    EXPECT_EQ(StringOf(HINI_SYSTEMPROFILE, "App", "Shared"), "system");
    EXPECT_EQ(StringOf(HINI_USERPROFILE, "App", "SystemOnly"), "<missing>");

    // The write goes through the combined handle, but it is checked through the two single ones,
    // because reading it back through HINI_PROFILE would not tell which file received it.
    EXPECT_TRUE(PrfWriteProfileString(HINI_PROFILE, "App", "Written", "here"));
    EXPECT_EQ(StringOf(HINI_USERPROFILE, "App", "Written"), "here");
    EXPECT_EQ(StringOf(HINI_SYSTEMPROFILE, "App", "Written"), "<missing>");
}

} // namespace
