// Module loading by name and full path names.
#include "pm/dos.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include <unistd.h>

namespace {

// The module tests load a library by its bare name and turn the handle back into a path, which
// shows which file the search found. The path tests check how names become absolute ones, using
// names for which they create no files.
TEST(DosModule, FindsALibraryBesideTheExecutable)
{
    // BPMCC.so is built beside the test programs.
    HMODULE module = 0;
    char failed[100] = "";
    EXPECT_EQ(DosLoadModule(failed, sizeof failed, "BPMCC", &module), NO_ERROR);
    EXPECT_NE(module, 0u);
    HMODULE again = 0;
    // The DLL ending must lead to the same .so file, and loading it again must give the handle
    // already held.
    EXPECT_EQ(DosLoadModule(failed, sizeof failed, "BPMCC.DLL", &again), NO_ERROR);
    EXPECT_EQ(again, module);
    char name[512];
    ASSERT_EQ(DosQueryModuleName(module, sizeof name, name), NO_ERROR);
    EXPECT_EQ(std::filesystem::path(name).filename(), "BPMCC.so");
}

TEST(DosModule, AMissingModuleFillsTheErrorBuffer)
{
    // Starts nonzero so that the check for 0 proves the failed call cleared it.
    HMODULE module = 7;
    char failed[100] = "";
    EXPECT_NE(DosLoadModule(failed, sizeof failed, "NOSUCHMOD", &module), NO_ERROR);
    EXPECT_EQ(module, 0u);
    EXPECT_STREQ(failed, "NOSUCHMOD");
    // Four bytes hold three characters and the terminator, so the name is cut to "NOS" rather than
    // written past the end.
    char tiny[4];
    EXPECT_NE(DosLoadModule(tiny, sizeof tiny, "NOSUCHMOD", &module), NO_ERROR);
    EXPECT_STREQ(tiny, "NOS");
}

TEST(DosModule, LibpathIsSearchedAfterTheExecutablesDirectory)
{
    // The process id keeps test programs running at the same time out of each other's folder.
    auto folder = std::filesystem::temp_directory_path() / ("libpath-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    std::filesystem::copy_file(MODULE_PROBE_PATH, folder / "EXTRA.so", std::filesystem::copy_options::overwrite_existing);
    HMODULE module = 0;
    char failed[100];
    // This load must fail first; otherwise the later success would not show that LIBPATH was what
    // found the library.
    EXPECT_NE(DosLoadModule(failed, sizeof failed, "EXTRA", &module), NO_ERROR);
    // The missing first folder checks that the search goes on to the next entry after the
    // semicolon.
    setenv("LIBPATH", ("/nonexistent;" + folder.string()).c_str(), 1);
    EXPECT_EQ(DosLoadModule(failed, sizeof failed, "EXTRA", &module), NO_ERROR);
    unsetenv("LIBPATH");
    char name[512] = "";
    EXPECT_EQ(DosQueryModuleName(module, sizeof name, name), NO_ERROR);
    // The temporary folder may itself be reached through a symbolic link, so the expected path is
    // resolved before comparing.
    EXPECT_EQ(std::filesystem::path(name), std::filesystem::canonical(folder / "EXTRA.so"));
    DosFreeModule(module);
    std::filesystem::remove_all(folder);
}

struct PathCase {
    const char* name;
    const char* input;
    const char* expected;  // relative to the current directory unless absolute
};

TEST(DosQueryPathInfo, FormsFullNamesLexically)
{
    auto cwd = std::filesystem::current_path().string();
    const PathCase cases[] = {
        {"a relative name", "proc.cmd", "proc.cmd"},
        {"a name in a subfolder, backslashes", "sub\\dir\\proc.CMD", "sub/dir/proc.CMD"},
        {"dots", "./a/../b/./c.cmd", "b/c.cmd"},
        {"an absolute name", "/tmp//x/../y.cmd", "/tmp/y.cmd"},
        {"above the root", "/../../z", "/z"},
    };
    for (const PathCase& c : cases) {
        char full[256];
        ASSERT_EQ(DosQueryPathInfo(c.input, FIL_QUERYFULLNAME, full, sizeof full), NO_ERROR) << c.name;
        // Relative results are completed here: "b/c.cmd" is expected as the current directory, a
        // slash and "b/c.cmd".
        std::string expected = c.expected[0] == '/' ? c.expected : cwd + "/" + c.expected;
        EXPECT_EQ(full, expected) << c.name;
    }
}

TEST(DosQueryPathInfo, RefusesANameThatDoesNotFit)
{
    // At 300 characters the name alone exceeds the 256-byte buffer, whatever the current directory
    // is.
    std::string longName(300, 'a');
    char full[256];
    EXPECT_EQ(DosQueryPathInfo(longName.c_str(), FIL_QUERYFULLNAME, full, sizeof full), ERROR_BUFFER_OVERFLOW);
    EXPECT_NE(DosQueryPathInfo("", FIL_QUERYFULLNAME, full, sizeof full), NO_ERROR);
}

}  // namespace
