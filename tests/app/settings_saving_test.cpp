// What the exit does with a settings file it cannot simply write: a file with
// lines that cannot be read is kept beside the new one, and a settings folder
// on a full disk is reported once.
#include "AppFixture.h"

#include "FileContents.h"

#include "pm/profile.h"

#include <filesystem>
#include <string>

#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

class SettingsSavingTest : public AppFixture {
protected:
    std::string SearchTextIn(const std::string& file)
    {
        HINI ini = PrfOpenProfile(0, file.c_str());
        EXPECT_NE(ini, 0u);
        char text[64] = "";
        PrfQueryProfileString(ini, "Search", "Search Text", "<missing>", text, sizeof text);
        PrfCloseProfile(ini);
        return text;
    }
};

TEST_F(SettingsSavingTest, AFileWithUnreadableLinesIsKeptAsBad)
{
    const std::string ini = folder + "/QUILLET.INI";
    // A hand edit that forgot its '=' sign.
    const std::string edited = "[Search]\nSearch Text = \"find\"\n[Run Options]\nRun Arguments \"-x\"\n";
    WriteFile(ini, edited);
    StartProgram();
    StopProgram();
    EXPECT_EQ(ReadFile(ini + ".bad"), edited);
    EXPECT_EQ(SearchTextIn(ini), "find");
    // The file written at exit is whole, so the next exit keeps no copy.
    fs::remove(ini + ".bad");
    StartProgram();
    StopProgram();
    EXPECT_FALSE(fs::exists(ini + ".bad"));
}

TEST_F(SettingsSavingTest, AFullSettingsFolderIsReportedOnceAtExit)
{
    if (geteuid() != 0) GTEST_SKIP() << "mounting a small tmpfs needs root";
    if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
        GTEST_SKIP() << "no mount namespace of our own";
    const std::string disk = folder + "/settings";
    fs::create_directories(disk);
    if (mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0) GTEST_SKIP() << "cannot mount a tmpfs";
    struct Unmount {
        std::string at;
        ~Unmount() { umount2(at.c_str(), MNT_DETACH); }
    } unmount{disk};
    PrfWriteProfileString(HINI_USERPROFILE, "Quillet", "Directory", disk.c_str());
    StartProgram();
    const std::string before = ReadFile(disk + "/QUILLET.INI");
    ASSERT_FALSE(before.empty());
    // Fill the disk to the last byte.
    {
        std::FILE* filler = std::fopen((disk + "/filler").c_str(), "wbe");
        ASSERT_NE(filler, nullptr);
        const std::string block(4096, 'f');
        while (std::fwrite(block.data(), 1, block.size(), filler) == block.size() && std::fflush(filler) == 0) {
        }
        std::fclose(filler);
    }
    ModalScript script;
    script.onMessageBox().expectTitle("Quillet").expectText("Failed to open INI file.").answer(MBID_OK);
    StopProgram();
    EXPECT_TRUE(script.finished());
    EXPECT_EQ(script.boxes().size(), 1u);
    EXPECT_EQ(ReadFile(disk + "/QUILLET.INI"), before);
}

}  // namespace
