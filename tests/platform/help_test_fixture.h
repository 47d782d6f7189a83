// Shared pieces of the help manager's tests: the small help libraries that
// the build makes of testhelp.hlps and otherhelp.hlps, help instances created
// from them with the help tables of testhelp.rc, and the frame those tables
// describe. Each test has a cache folder of its own, where the help
// collections are written, so each builds them from nothing.
#pragma once

#include "WmFixture.h"

#include "help/help_query.h"
#include "help/help_window.h"

#include "pm/help.h"
#include "pm/testhooks.h"
#include "pm/win.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>
#include <optional>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace help_test {

constexpr USHORT kFrameId = 7400;    // the frame, its menu and help table
constexpr USHORT kBadTableId = 7410;  // a help table whose subtable is missing

// Panels 10 to 12 are the File menu and its items, 50 the frame's extended
// help, 60 and 61 the tabled dialog and its first field (testhelp.hlps).
inline std::string SampleLibrary() { return HELP_TEST_LIBRARY_DIR "/sample.hlp"; }
// One panel, 900.
inline std::string OtherLibrary() { return HELP_TEST_LIBRARY_DIR "/other.hlp"; }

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
        if (const char* cache = std::getenv("XDG_CACHE_HOME")) foundCache = cache;
        setenv("XDG_CACHE_HOME", Path("cache").c_str(), 1);
        libraryPath = SampleLibrary();
    }

    void TearDown() override
    {
        for (HWND help : created) WinDestroyHelpInstance(help);
        PmPumpMessages();
        if (foundCache)
            setenv("XDG_CACHE_HOME", foundCache->c_str(), 1);
        else
            unsetenv("XDG_CACHE_HOME");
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

    static std::vector<std::uint8_t> ReadBytes(const std::string& path)
    {
        QFile file(QString::fromStdString(path));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path;
        const QByteArray data = file.readAll();
        return std::vector<std::uint8_t>(data.begin(), data.end());
    }

    // Where the help collections of the test's libraries are kept.
    std::string CacheFolder() const { return Path("cache") + "/" + QCoreApplication::applicationName().toStdString() + "/help"; }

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
    std::optional<std::string> foundCache;
    std::string libraryPath;
    std::vector<HWND> created;
};

}  // namespace help_test
