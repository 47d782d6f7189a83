// Help instances: creating one from a library and a help table, tying it to
// a frame, and the HM_* messages an application sends it.
#include "help_test_fixture.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using namespace help_test;

TEST_F(HelpTest, AGoodLibraryGivesAnInstanceThatShowsNothingUntilAsked)
{
    // CreateHelp overwrites this with the instance's return code, so the 1 cannot survive a call
    // that went through.
    ULONG code = 1;
    HWND help = CreateHelp(libraryPath, ResourceTable(kFrameId), &code);
    ASSERT_NE(help, 0u);
    EXPECT_EQ(code, 0u);
    EXPECT_TRUE(WinIsWindow(hab, help));
    // The instance is a window of its own already, but the help window that State describes is not
    // made yet.
    EXPECT_FALSE(State(help).exists);
}

TEST_F(HelpTest, LibrariesThatCannotBeUsedGiveNoInstanceAndTheReason)
{
    const std::vector<std::uint8_t> good = ReadBytes(libraryPath);
    // More than four pages of 4096 bytes, so that the cuts and the zeroed page below stay inside
    // the data.
    ASSERT_GT(good.size(), 16384u);
    // The first keep bytes of the good library; keep must not exceed its size.
    auto truncated = [&](std::size_t keep) { return std::vector<std::uint8_t>(good.begin(), good.begin() + keep); };
    // Pages count from 0: page 2 clears bytes 8192 to 12287 and leaves the length and the start of
    // the file as they were.
    auto zeroedPage = [&](std::size_t page) {
        std::vector<std::uint8_t> bytes = good;
        std::fill(bytes.begin() + page * 4096, bytes.begin() + (page + 1) * 4096, 0);
        return bytes;
    };
    const std::string fifo = Path("fifo.hlp");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string huge = Path("huge.hlp");
    // truncate makes the 4096-byte file 65 MiB long without writing the rest, which reads as
    // zeros, so the size costs neither time nor disk space.
    ASSERT_EQ(truncate(WriteBytes("huge.hlp", truncated(4096)).c_str(), 65 * 1024 * 1024), 0);
    // Each case gives a name, a path and the expected code. The codes tell three failures apart: a
    // file that cannot be opened, a path that is no regular file, and a file whose content or size
    // is not that of a library.
    const std::vector<std::pair<std::string, std::pair<std::string, ULONG>>> cases = {
        {"missing", {Path("absent/none.hlp"), HMERR_OPEN_LIB_FILE}},
        {"empty", {WriteBytes("empty.hlp", {}), HMERR_INVALID_LIB_FILE}},
        {"header only", {WriteBytes("header.hlp", truncated(100)), HMERR_INVALID_LIB_FILE}},
        {"cut in the middle", {WriteBytes("half.hlp", truncated(good.size() / 2)), HMERR_INVALID_LIB_FILE}},
        {"last page missing", {WriteBytes("short.hlp", truncated(good.size() - 4096)), HMERR_INVALID_LIB_FILE}},
        {"a page of zeros", {WriteBytes("zeros.hlp", zeroedPage(2)), HMERR_INVALID_LIB_FILE}},
        {"not a library", {WriteBytes("text.hlp", {'h', 'e', 'l', 'l', 'o'}), HMERR_INVALID_LIB_FILE}},
        {"the old format", {WriteBytes("old.hlp", {'Q', 'H', 'L', 'P', 1, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0}),
                            HMERR_INVALID_LIB_FILE}},
        {"larger than any library", {huge, HMERR_INVALID_LIB_FILE}},
        {"a folder", {folder.path().toStdString(), HMERR_READ_LIB_FILE}},
        // Neither may hang: a FIFO has no writer, a device never ends.
        {"a FIFO", {fifo, HMERR_READ_LIB_FILE}},
        {"a device", {"/dev/zero", HMERR_READ_LIB_FILE}},
    };
    for (const auto& [what, library] : cases) {
        SCOPED_TRACE(what);
        // Starts at 0, the value for success, and each case expects another.
        ULONG code = 0;
        EXPECT_EQ(CreateHelp(library.first, ResourceTable(kFrameId), &code), 0u);
        EXPECT_EQ(code, library.second);
    }
    // Nothing half-made is left behind: a good library still works after them.
    HWND help = CreateHelp();
    ASSERT_NE(help, 0u);
    // Showing a panel goes further than creating the instance: the library has to be read for it.
    EXPECT_EQ(Send(help, HM_DISPLAY_HELP, 12, HM_RESOURCEID), 0u);
}

// The collection and the copy of the library in the cache are Qt Help's to
// write and the user's to lose: whatever is left of them, help comes back.
TEST_F(HelpTest, ADamagedCacheIsBuiltAgain)
{
    HWND help = CreateHelp();
    ASSERT_NE(help, 0u);
    // Showing a panel first makes sure that the cache has been put to use before it is damaged.
    ASSERT_EQ(Send(help, HM_DISPLAY_HELP, 12, HM_RESOURCEID), 0u);
    WinDestroyHelpInstance(help);
    // The instance is gone already; TearDown would otherwise destroy it a second time.
    created.clear();
    PmPumpMessages();

    // The cached files take their base name from the library: sample.hlp gives sample.qhc and
    // sample.qch.
    const std::string collection = CacheFolder() + "/sample.qhc";
    const std::string copy = CacheFolder() + "/sample.qch";
    ASSERT_TRUE(QFile::exists(QString::fromStdString(collection)));
    const std::vector<std::pair<const char*, std::string>> damages = {
        {"collection", collection}, {"copy of the library", copy}};
    // The second round relies on the first: its damage goes into a cache that the instance of the
    // first round has just repaired.
    for (const auto& [what, file] : damages) {
        SCOPED_TRACE(what);
        std::vector<std::uint8_t> bytes = ReadBytes(file);
        // Overwrites the first 8192 bytes, or the whole of a shorter file. Both files are SQLite
        // databases, which have their header at the start.
        std::fill(bytes.begin(), bytes.begin() + std::min<std::size_t>(bytes.size(), 8192), 0x5A);
        WriteBytes("damage", bytes);
        // rename puts the damaged file in place in one step. An instance that still has the old
        // file open keeps the old content, and the new instance meets the damaged one. Both paths
        // lie in the test's folder, so the rename does not cross file systems.
        ASSERT_EQ(std::rename(Path("damage").c_str(), file.c_str()), 0);
        ULONG code = 1;
        help = CreateHelp(libraryPath, ResourceTable(kFrameId), &code);
        ASSERT_NE(help, 0u);
        EXPECT_EQ(code, 0u);
        EXPECT_EQ(Send(help, HM_DISPLAY_HELP, 12, HM_RESOURCEID), 0u);
        // The text of the page must be there too; a return code of 0 alone would not show that the
        // rebuilt files can be read.
        EXPECT_NE(State(help).pageText.find("Ctrl+O"), std::string::npos);
    }
}

TEST_F(HelpTest, TheLibraryPathMayUseBackslashes)
{
    std::string path = libraryPath;
    // Each separator is changed, the leading one too, so nothing of the path works on Linux unless
    // it is converted.
    for (char& c : path)
        if (c == '/') c = '\\';
    ULONG code = 1;
    EXPECT_NE(CreateHelp(path, ResourceTable(kFrameId), &code), 0u);
    EXPECT_EQ(code, 0u);
}

TEST_F(HelpTest, ALibraryMissingAtItsPathIsLookedForInTheHelpFolders)
{
    // HELP is a list separated by colons. Its first folder does not exist, so the search has to go
    // on to the second, where sample.hlp is found by its file name alone.
    ASSERT_EQ(setenv("HELP", "/nonexistent:" HELP_TEST_LIBRARY_DIR, 1), 0);
    ULONG code = 1;
    HWND help = CreateHelp("/nonexistent/folder/sample.hlp", ResourceTable(kFrameId), &code);
    // Removed before the first fatal check, so a failure here does not leave the variable set for
    // later tests. The panel shown below no longer needs it.
    unsetenv("HELP");
    ASSERT_NE(help, 0u);
    EXPECT_EQ(Send(help, HM_DISPLAY_HELP, 12, HM_RESOURCEID), 0u);
}

TEST_F(HelpTest, AMissingOrBrokenHelpTableGivesNoInstance)
{
    ULONG code = 0;
    // The resources have no help table 7499, and that has a code of its own. For the table with a
    // missing subtable the test asks only that some error is given.
    EXPECT_EQ(CreateHelp(libraryPath, ResourceTable(7499), &code), 0u);
    EXPECT_EQ(code, HMERR_HELPTABLE_UNDEFINE);
    code = 0;
    EXPECT_EQ(CreateHelp(libraryPath, ResourceTable(kBadTableId), &code), 0u);
    EXPECT_NE(code, 0u);
}

TEST_F(HelpTest, DisplayHelpShowsAKnownPanelAndRefusesAnUnknownOne)
{
    HWND help = CreateHelp();
    ASSERT_NE(help, 0u);
    EXPECT_EQ(Send(help, HM_DISPLAY_HELP, 12, HM_RESOURCEID), 0u);
    EXPECT_EQ(ShownPanel(help), 12);
    pm::help::HelpWindowState state = State(help);
    EXPECT_EQ(state.title, "Test Help");
    EXPECT_NE(state.pageText.find("Opening a file"), std::string::npos);
    EXPECT_NE(state.pageText.find("Ctrl+O"), std::string::npos);

    // The error is the reply to the message itself, so the application learns of it at once.
    EXPECT_EQ(Send(help, HM_DISPLAY_HELP, 999, HM_RESOURCEID), HMERR_PANEL_NOT_FOUND);
    EXPECT_EQ(ShownPanel(help), 12) << "a refused panel leaves the page as it was";

    // With HM_PANELNAME the first parameter is a pointer to the name. WinSendMsg returns only
    // after the message is handled, so a local string lives long enough.
    std::string name = "new";
    EXPECT_EQ(LONGFROMMR(WinSendMsg(help, HM_DISPLAY_HELP, MPFROMP(name.c_str()), MPFROMLONG(HM_PANELNAME))), 0u);
    EXPECT_EQ(ShownPanel(help), 11);
    name = "nosuchpanel";
    EXPECT_EQ(LONGFROMMR(WinSendMsg(help, HM_DISPLAY_HELP, MPFROMP(name.c_str()), MPFROMLONG(HM_PANELNAME))),
              HMERR_PANEL_NOT_FOUND);
}

TEST_F(HelpTest, PanelZeroIsTheHelpManagersOwnPanelOnUsingHelp)
{
    HWND help = CreateHelp();
    ASSERT_NE(help, 0u);
    EXPECT_EQ(Send(help, HM_DISPLAY_HELP, 0, HM_RESOURCEID), 0u);
    // ShownPanel gives 0 for the help manager's own panel as well as for no page, so the state is
    // looked at directly.
    pm::help::HelpWindowState state = State(help);
    EXPECT_TRUE(state.visible);
    EXPECT_TRUE(state.page.usingHelp);
    EXPECT_NE(state.pageText.find("Using help"), std::string::npos);
    EXPECT_TRUE(state.panelIdText.empty());
    EXPECT_NE(state.pageText.find("Esc"), std::string::npos);
}

TEST_F(HelpTest, TheIndexAndTheContentsBringTheWindowUp)
{
    HWND help = CreateHelp();
    ASSERT_NE(help, 0u);
    EXPECT_EQ(Send(help, HM_HELP_INDEX), 0u);
    pm::help::HelpWindowState state = State(help);
    EXPECT_TRUE(state.visible);
    EXPECT_EQ(state.navigator, pm::help::Navigator::Index);
    EXPECT_TRUE(state.hasPage) << "the page beside the index is not left blank";

    // Hides the window first; otherwise the contents message would find it visible from the index
    // and prove nothing.
    EXPECT_EQ(Send(help, HM_DISMISS_WINDOW), 0u);
    EXPECT_FALSE(State(help).visible);
    EXPECT_EQ(Send(help, HM_HELP_CONTENTS), 0u);
    state = State(help);
    EXPECT_TRUE(state.visible);
    EXPECT_EQ(state.navigator, pm::help::Navigator::Contents);
}

TEST_F(HelpTest, ExtendedHelpIsThePanelThatTheTableGivesTheAssociatedFrame)
{
    HWND help = CreateHelp();
    ASSERT_NE(help, 0u);
    // Extended help is looked up by the frame, so without an association there is nothing to look
    // up, even though the table has an entry.
    EXPECT_EQ(Send(help, HM_EXT_HELP), HMERR_NO_FRAME_WND_IN_CHAIN) << "no frame is tied to it yet";
    HWND frame = CreateFrame();
    ASSERT_TRUE(WinAssociateHelpInstance(help, frame));
    EXPECT_EQ(Send(help, HM_EXT_HELP), 0u);
    // The help table names panel 50 as the extended help of frame 7400.
    EXPECT_EQ(ShownPanel(help), 50);
    WinDestroyWindow(frame);
}

TEST_F(HelpTest, TheWindowTitleAndPanelIdsFollowTheirMessages)
{
    HWND help = CreateHelp();
    ASSERT_NE(help, 0u);
    std::string title = "Other Help";
    // Send passes numbers only, so a message with a string goes through WinSendMsg.
    WinSendMsg(help, HM_SET_HELP_WINDOW_TITLE, MPFROMP(title.c_str()), nullptr);
    Send(help, HM_SET_SHOW_PANEL_ID, CMIC_SHOW_PANEL_ID);
    ASSERT_EQ(Send(help, HM_DISPLAY_HELP, 11, HM_RESOURCEID), 0u);
    pm::help::HelpWindowState state = State(help);
    EXPECT_EQ(state.title, "Other Help");
    EXPECT_EQ(state.panelIdText, "Panel 11");
    // No panel is displayed again after this: the change has to reach the page that is already
    // shown.
    Send(help, HM_SET_SHOW_PANEL_ID, CMIC_HIDE_PANEL_ID);
    EXPECT_EQ(State(help).panelIdText, "");
}

TEST_F(HelpTest, ALibraryCanBeReplacedAndARefusedOneKeepsTheOld)
{
    HWND help = CreateHelp();
    ASSERT_NE(help, 0u);
    std::string missing = Path("none.hlp");
    EXPECT_EQ(LONGFROMMR(WinSendMsg(help, HM_SET_HELP_LIBRARY_NAME, MPFROMP(missing.c_str()), nullptr)),
              HMERR_OPEN_LIB_FILE);
    // Panel 12 is in the first library only, so finding it shows that the refused name did not
    // disturb the one in use.
    EXPECT_EQ(Send(help, HM_DISPLAY_HELP, 12, HM_RESOURCEID), 0u);

    std::string path = OtherLibrary();
    EXPECT_EQ(LONGFROMMR(WinSendMsg(help, HM_SET_HELP_LIBRARY_NAME, MPFROMP(path.c_str()), nullptr)), 0u);
    // The new library takes the place of the old one and is not added to it: 12 is gone and 900 is
    // found.
    EXPECT_EQ(Send(help, HM_DISPLAY_HELP, 12, HM_RESOURCEID), HMERR_PANEL_NOT_FOUND);
    EXPECT_EQ(Send(help, HM_DISPLAY_HELP, 900, HM_RESOURCEID), 0u);
    EXPECT_EQ(ShownPanel(help), 900);
}

TEST_F(HelpTest, AssociationTiesAFrameAndTheWindowsItOwns)
{
    HWND help = CreateHelp();
    ASSERT_NE(help, 0u);
    HWND client = 0;
    HWND frame = CreateFrame(&client);
    // Its parent is the desktop, so the path to the help instance leads through its owner, the
    // client, and from there to the frame.
    HWND owned = CreateLoggingWindow(HWND_DESKTOP, 0, 0, 0, 10, 10, 1, client);

    EXPECT_FALSE(WinAssociateHelpInstance(0x7fff1234, frame)) << "not a help instance";
    EXPECT_FALSE(WinAssociateHelpInstance(help, 0));
    EXPECT_FALSE(WinAssociateHelpInstance(help, 0x7fff1234)) << "not a window";
    // None of the refused calls may leave the frame tied to anything.
    EXPECT_EQ(WinQueryHelpInstance(frame), 0u);

    EXPECT_TRUE(WinAssociateHelpInstance(help, frame));
    EXPECT_EQ(WinQueryHelpInstance(frame), help);
    EXPECT_EQ(WinQueryHelpInstance(client), help);
    EXPECT_EQ(WinQueryHelpInstance(owned), help) << "a window owned by the frame's client";

    // Passing 0 as the instance unties the frame.
    EXPECT_TRUE(WinAssociateHelpInstance(0, frame));
    EXPECT_EQ(WinQueryHelpInstance(frame), 0u);

    // Tied once more, so that destroying the instance has an association to undo.
    EXPECT_TRUE(WinAssociateHelpInstance(help, frame));
    EXPECT_TRUE(WinDestroyHelpInstance(help));
    created.clear();
    EXPECT_EQ(WinQueryHelpInstance(frame), 0u) << "a destroyed instance is tied to nothing";
    // The second call gets a handle that is no longer valid and must refuse it. That is also why
    // created is cleared above.
    EXPECT_FALSE(WinDestroyHelpInstance(help));
    WinDestroyWindow(owned);
    WinDestroyWindow(frame);
}

}  // namespace
