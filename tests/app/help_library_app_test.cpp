// The program's help library, QUILLET.HLP as the build makes it beside the
// program: every panel that the program's help tables and dialogs name is in
// it, and the help manager shows each of them with a title and text.
#include "platform/src/help/help_query.h"
#include "platform/src/help/help_tables.h"

#include "pm/help.h"
#include "pm/testhooks.h"
#include "pm/win.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr USHORT kHelpTable = 1000;
constexpr USHORT kMainFrame = 256;
constexpr USHORT kGeneralHelp = 2100;
// The panels that the dialogs' Help buttons show.
constexpr USHORT kDialogPanels[] = {2230, 2250, 2370, 2391, 2420, 2430, 2440, 2520, 2530, 2760};

std::string LibraryPath()
{
    return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "QUILLET.HLP").string();
}

PHELPTABLE ProgramHelpTable()
{
    return reinterpret_cast<PHELPTABLE>(static_cast<std::uintptr_t>(0xFFFF0000u | kHelpTable));
}

// Every panel id the program names: the main window's extended help, the
// panels of its menu items and those of its dialogs.
std::vector<USHORT> ProgramPanels()
{
    ULONG error = 0;
    std::optional<pm::help::HelpTable> table = pm::help::LoadHelpTable(ProgramHelpTable(), 0, &error);
    EXPECT_TRUE(table.has_value()) << "error " << error;
    const pm::help::HelpTableEntry* frame = table ? table->EntryFor(kMainFrame) : nullptr;
    EXPECT_NE(frame, nullptr);
    if (!frame) return {};
    EXPECT_EQ(frame->extendedPanel, kGeneralHelp);
    EXPECT_EQ(frame->subtable.items.size(), 33u);
    std::vector<USHORT> panels{frame->extendedPanel};
    for (const auto& [item, panel] : frame->subtable.items) panels.push_back(panel);
    panels.insert(panels.end(), std::begin(kDialogPanels), std::end(kDialogPanels));
    return panels;
}

TEST(HelpLibraryApp, TheHelpManagerShowsEveryPanelTheProgramNamesWithATitleAndText)
{
    QTemporaryDir cache;
    const char* foundCache = std::getenv("XDG_CACHE_HOME");
    const std::string restore = foundCache ? foundCache : "";
    setenv("XDG_CACHE_HOME", cache.path().toLocal8Bit().constData(), 1);
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    std::string path = LibraryPath();
    std::string title = "Quillet Help";
    HELPINIT init{};
    init.cb = HELPINIT_CB;
    init.phtHelpTable = ProgramHelpTable();
    init.pszHelpWindowTitle = title.data();
    init.fShowPanelId = CMIC_HIDE_PANEL_ID;
    init.pszHelpLibraryName = path.data();
    HWND help = WinCreateHelpInstance(hab, &init);
    ASSERT_NE(help, 0u);
    EXPECT_EQ(init.ulReturnCode, 0u);
    for (USHORT id : ProgramPanels()) {
        EXPECT_EQ(LONGFROMMR(WinSendMsg(help, HM_DISPLAY_HELP, MPFROMSHORT(id), MPFROMLONG(HM_RESOURCEID))), 0u)
            << "panel " << id;
        const pm::help::HelpWindowState state = pm::help::QueryHelpWindow(help);
        EXPECT_EQ(state.page.panel, id);
        EXPECT_FALSE(state.pageTitle.empty()) << "panel " << id;
        EXPECT_GT(state.pageText.size(), state.pageTitle.size() + 60)
            << "panel " << id << ": a panel says what its command or dialog does, not a placeholder";
    }
    EXPECT_EQ(LONGFROMMR(WinSendMsg(help, HM_DISPLAY_HELP, nullptr, MPFROMLONG(HM_RESOURCEID))), 0u);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(help, HM_HELP_INDEX, nullptr, nullptr)), 0u);
    WinDestroyHelpInstance(help);
    PmPumpMessages();
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    if (foundCache)
        setenv("XDG_CACHE_HOME", restore.c_str(), 1);
    else
        unsetenv("XDG_CACHE_HOME");
}

}  // namespace
