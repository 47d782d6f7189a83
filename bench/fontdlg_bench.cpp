// The font dialog over the fonts installed on this machine: how long it takes
// to open (its lists filled from the font database), to follow a change of
// family (styles and sizes filled again), and to repaint its preview.
//
//   fontdlg_bench [runs]     default: 15
//
// Each run opens the dialog in its built-in layout through WinFontDlg, as a
// program does, acts on it from the modal hook and cancels it. Times are
// medians; the first opening, which reads the font database for the process,
// is shown as well.
#include "pm/stddlg.h"
#include "pm/testhooks.h"
#include "pm/win.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double Milliseconds(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Run {
    Clock::time_point started;
    double open = 0;
    double family = 0;
    double preview = 0;
};

int IndexOf(HWND dialog, USHORT id, const char* text)
{
    const LONG count = LONGFROMMR(WinSendDlgItemMsg(dialog, id, LM_QUERYITEMCOUNT, nullptr, nullptr));
    for (LONG index = 0; index < count; ++index) {
        char item[256] = {};
        WinSendDlgItemMsg(dialog, id, LM_QUERYITEMTEXT, MPFROM2SHORT(static_cast<USHORT>(index), sizeof item),
                          MPFROMP(item));
        if (std::strcmp(item, text) == 0) return static_cast<int>(index);
    }
    return -1;
}

void Act(HWND dialog, void* context)
{
    auto& run = *static_cast<Run*>(context);
    run.open = Milliseconds(run.started);

    const int serif = IndexOf(dialog, DID_NAME, "DejaVu Serif");
    Clock::time_point start = Clock::now();
    WinSendDlgItemMsg(dialog, DID_NAME, LM_SELECTITEM, MPFROMSHORT(static_cast<USHORT>(std::max(serif, 0))),
                      MPFROMSHORT(TRUE));
    PmPumpMessages();
    run.family = Milliseconds(start);

    WinSetDlgItemText(dialog, DID_SIZE, "24");
    start = Clock::now();
    WinUpdateWindow(WinWindowFromID(dialog, DID_SAMPLE));
    run.preview = Milliseconds(start);

    WinPostMsg(dialog, WM_COMMAND, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_OTHER, FALSE));
}

}  // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    char family[64] = "DejaVu Sans Mono";
    std::vector<Run> results;
    for (int i = 0; i < runs; ++i) {
        FONTDLG record{};
        record.cbSize = FONTDLG_CBSIZE;
        record.pszFamilyname = family;
        record.usFamilyBufLen = sizeof family;
        record.fxPointSize = MAKEFIXED(12, 0);
        record.fl = FNTS_CENTER | FNTS_HELPBUTTON | FNTS_APPLYBUTTON | FNTS_RESETBUTTON;
        Run run;
        PmSetModalHook(Act, &run);
        run.started = Clock::now();
        if (!WinFontDlg(HWND_DESKTOP, 0, &record)) {
            std::fprintf(stderr, "the font dialog could not be shown\n");
            return 1;
        }
        results.push_back(run);
    }
    PmSetModalHook(nullptr, nullptr);
    const auto median = [&](double Run::*field) {
        std::vector<double> values;
        for (std::size_t i = 1; i < results.size(); ++i) values.push_back(results[i].*field);
        return values.empty() ? results[0].*field : Median(values);
    };
    std::printf("font dialog, %d runs (ms)\n", runs);
    std::printf("  open, first run          %8.1f\n", results[0].open);
    std::printf("  open, median             %8.1f\n", median(&Run::open));
    std::printf("  change of family, median %8.1f\n", median(&Run::family));
    std::printf("  preview repaint, median  %8.1f\n", median(&Run::preview));
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
    return 0;
}
