// Shared pieces of the help manager's tests: a small help library written
// into a temporary folder, help instances created from it with the help
// tables of testhelp.rc, and the frame those tables describe.
#pragma once

#include "WmFixture.h"

#include "help/help_library_model.h"
#include "help/help_library_writer.h"
#include "help/help_query.h"
#include "help/help_window.h"

#include "pm/help.h"
#include "pm/testhooks.h"
#include "pm/win.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace help_test {

using pm::help::Block;
using pm::help::BlockKind;
using pm::help::Library;
using pm::help::Panel;
using pm::help::Span;

constexpr USHORT kFrameId = 7400;    // the frame, its menu and help table
constexpr USHORT kBadTableId = 7410;  // a help table whose subtable is missing

inline Panel MakePanel(std::uint16_t id, std::uint16_t parent, const std::string& name, const std::string& title,
                       std::vector<Span> spans)
{
    return Panel{id, parent, name, title, {Block{BlockKind::Paragraph, std::move(spans)}}};
}

// Panels 10 to 12 are the File menu and its items, 50 the frame's extended
// help, 60 and 61 the tabled dialog and its first field.
inline Library SampleLibrary()
{
    Library library;
    library.panels = {
        MakePanel(10, 0, "files", "Files", {{0, 0, "About files. See "}, {0, 11, "New"}, {0, 0, "."}}),
        MakePanel(11, 10, "new", "New file", {{0, 0, "Starts afresh; then "}, {pm::help::kBold, 12, "open"}}),
        MakePanel(12, 10, "open", "Opening a file", {{0, 0, "Press "}, {pm::help::kKey, 0, "Ctrl+O"}}),
        MakePanel(50, 0, "frame", "Frame help", {{0, 0, "The whole window."}}),
        MakePanel(60, 0, "dialog", "Dialog help", {{0, 0, "The tabled dialog."}}),
        MakePanel(61, 60, "field", "Field help", {{0, 0, "The first field."}}),
    };
    library.index = {{"opening", 12}, {"operations", 11}, {"window", 50}};
    return library;
}

inline PHELPTABLE ResourceTable(USHORT id)
{
    return reinterpret_cast<PHELPTABLE>(static_cast<std::uintptr_t>(0xFFFF0000u | id));
}

class HelpTest : public WmFixture {
protected:
    void SetUp() override
    {
        WmFixture::SetUp();
        ASSERT_TRUE(folder.isValid());
        libraryPath = WriteLibrary("sample.hlp", SampleLibrary());
    }

    void TearDown() override
    {
        for (HWND help : created) WinDestroyHelpInstance(help);
        PmPumpMessages();
        WmFixture::TearDown();
    }

    std::string Path(const std::string& name) const { return folder.filePath(QString::fromStdString(name)).toStdString(); }

    std::string WriteBytes(const std::string& name, const std::vector<std::uint8_t>& bytes) const
    {
        QFile file(QString::fromStdString(Path(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<qint64>(bytes.size()));
        return Path(name);
    }

    std::string WriteLibrary(const std::string& name, const Library& library) const
    {
        auto bytes = pm::help::EncodeLibrary(library);
        EXPECT_TRUE(bytes.has_value());
        return WriteBytes(name, bytes.value_or(std::vector<std::uint8_t>{}));
    }

    // A help instance as an application makes it; 0 and *returnCode on failure.
    HWND CreateHelp(const std::string& library, PHELPTABLE table, ULONG* returnCode = nullptr)
    {
        std::string name = library;
        std::string title = "Test Help";
        HELPINIT init{};
        init.cb = HELPINIT_CB;
        init.phtHelpTable = table;
        init.pszHelpWindowTitle = title.data();
        init.fShowPanelId = CMIC_HIDE_PANEL_ID;
        init.pszHelpLibraryName = name.data();
        HWND help = WinCreateHelpInstance(hab, &init);
        if (returnCode) *returnCode = init.ulReturnCode;
        if (help) created.push_back(help);
        return help;
    }

    HWND CreateHelp() { return CreateHelp(libraryPath, ResourceTable(kFrameId)); }

    // The frame of testhelp.rc's menu, with a logging client, shown.
    HWND CreateFrame(HWND* client = nullptr)
    {
        ULONG flags = FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER;
        HWND clientWindow = 0;
        HWND frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, kLoggingClass, "Help test", WS_VISIBLE, 0,
                                        kFrameId, &clientWindow);
        EXPECT_NE(frame, 0u);
        if (frame) WinSetWindowPos(frame, HWND_TOP, 40, 40, 400, 300, SWP_SIZE | SWP_MOVE | SWP_SHOW);
        if (client) *client = clientWindow;
        PmPumpMessages();
        return frame;
    }

    static ULONG Send(HWND help, ULONG msg, ULONG mp1 = 0, ULONG mp2 = 0)
    {
        return LONGFROMMR(WinSendMsg(help, msg, MPFROMLONG(mp1), MPFROMLONG(mp2)));
    }

    static pm::help::HelpWindowState State(HWND help) { return pm::help::QueryHelpWindow(help); }

    // The library panel the help window shows, 0 for none or the help
    // manager's own panel.
    static USHORT ShownPanel(HWND help)
    {
        pm::help::HelpWindowState state = State(help);
        return state.visible && state.hasPage && !state.page.usingHelp ? state.page.panel : 0;
    }

    QTemporaryDir folder;
    std::string libraryPath;
    std::vector<HWND> created;
};

}  // namespace help_test
