// The program's help library, QUILLET.HLP as the build makes it beside the
// program: every panel that the program's help tables and dialogs name is in
// it, and the help manager shows each of them.
#include "platform/src/help/help_library_reader.h"
#include "platform/src/help/help_tables.h"

#include "pm/help.h"
#include "pm/testhooks.h"
#include "pm/win.h"

#include <gtest/gtest.h>

#include <cstdint>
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
    EXPECT_EQ(frame->subtable.items.size(), 31u);
    std::vector<USHORT> panels{frame->extendedPanel};
    for (const auto& [item, panel] : frame->subtable.items) panels.push_back(panel);
    panels.insert(panels.end(), std::begin(kDialogPanels), std::end(kDialogPanels));
    return panels;
}

TEST(HelpLibraryApp, EveryPanelTheProgramNamesIsInTheLibraryWithATitleAndText)
{
    const pm::help::LibraryLoad load = pm::help::ReadLibraryFile(LibraryPath());
    ASSERT_EQ(load.error, pm::help::LibraryError::None) << LibraryPath() << ": " << load.detail;
    for (USHORT id : ProgramPanels()) {
        SCOPED_TRACE(testing::Message() << "panel " << id);
        const pm::help::Panel* panel = load.library.Find(id);
        ASSERT_NE(panel, nullptr);
        EXPECT_FALSE(panel->title.empty());
        std::size_t characters = 0;
        for (const pm::help::Block& block : panel->blocks)
            for (const pm::help::Span& span : block.spans) characters += span.text.size();
        EXPECT_GT(characters, 60u) << "a panel says what its command or dialog does, not a placeholder";
    }
}

TEST(HelpLibraryApp, TheHelpManagerShowsEachPanelAsTheProgramAsksForIt)
{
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
    for (USHORT id : ProgramPanels())
        EXPECT_EQ(LONGFROMMR(WinSendMsg(help, HM_DISPLAY_HELP, MPFROMSHORT(id), MPFROMLONG(HM_RESOURCEID))), 0u)
            << "panel " << id;
    EXPECT_EQ(LONGFROMMR(WinSendMsg(help, HM_DISPLAY_HELP, nullptr, MPFROMLONG(HM_RESOURCEID))), 0u);
    EXPECT_EQ(LONGFROMMR(WinSendMsg(help, HM_HELP_INDEX, nullptr, nullptr)), 0u);
    WinDestroyHelpInstance(help);
    PmPumpMessages();
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
}

}  // namespace
