// What the help library costs the program's start and its first F1.
//
//   help_start_bench [runs]
//
// Creates help instances on QUILLET.HLP beside the program, as the main
// window's constructor does: with an empty cache folder (the first start
// after an install or an upgrade: the library is copied and checked, the
// collection written) and with the cache of an earlier start (every later
// start). Then the first display of a panel, which builds the help window.
// Prints the median of each, in milliseconds. Runs under the offscreen
// platform unless told otherwise.
#include "pm/help.h"
#include "pm/testhooks.h"
#include "pm/win.h"

#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

double Milliseconds(const std::function<void()>& work)
{
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv)
{
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 11;
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    std::string library = (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "QUILLET.HLP").string();
    std::string title = "Quillet Help";
    USHORT subtable[] = {2, 0};
    HELPTABLE table[] = {{256, subtable, 2100}, {0, nullptr, 0}};
    auto create = [&] {
        HELPINIT init{};
        init.cb = HELPINIT_CB;
        init.phtHelpTable = table;
        init.pszHelpWindowTitle = title.data();
        init.pszHelpLibraryName = library.data();
        const HWND help = WinCreateHelpInstance(hab, &init);
        if (!help) {
            std::fprintf(stderr, "no help instance (%#x) on %s\n", init.ulReturnCode, library.c_str());
            std::exit(1);
        }
        return help;
    };

    std::vector<double> cold, warm, firstPanel;
    for (int run = 0; run < runs; ++run) {
        QTemporaryDir cache;
        setenv("XDG_CACHE_HOME", cache.path().toLocal8Bit().constData(), 1);
        HWND help = 0;
        cold.push_back(Milliseconds([&] { help = create(); }));
        WinDestroyHelpInstance(help);
        PmPumpMessages();
        warm.push_back(Milliseconds([&] { help = create(); }));
        firstPanel.push_back(Milliseconds([&] {
            WinSendMsg(help, HM_DISPLAY_HELP, MPFROMSHORT(2230), MPFROMLONG(HM_RESOURCEID));
            PmPumpMessages();
        }));
        WinDestroyHelpInstance(help);
        PmPumpMessages();
    }
    std::printf("help instance, empty cache:   %7.1f ms\n", Median(cold));
    std::printf("help instance, earlier cache: %7.1f ms\n", Median(warm));
    std::printf("first panel (the window):     %7.1f ms\n", Median(firstPanel));
    std::printf("medians of %d runs; library %s, %lld bytes\n", runs, library.c_str(),
                static_cast<long long>(std::filesystem::file_size(library)));
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    return 0;
}
