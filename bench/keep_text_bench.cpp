// The copy of a changed text kept while the user works, on a large text.
//
//   keep_text_bench [megabytes]      default: 50
//
// The program's window is built in this process as main() builds it, with
// the settings and the kept texts in a temporary folder, and loads a CR LF
// procedure of the given size. After a typed key, it lets the keeping run as
// the program's timer runs it and measures:
//   - the longest time the window's thread is held by one keeping (the copy
//     of the text; the writing runs on a thread of its own), over several
//     keepings;
//   - keys typed at the end of the text, each with its repaint, while a copy
//     is being written: median and longest.
// Times are in milliseconds.
#include "procedure_file.h"

#include "editing/FileCommands.h"
#include "editing/Recovery.h"
#include "resources/ids.h"
#include "framework/PMApp.h"
#include "mainwin/TMyWindow.h"
#include "state/Document.h"
#include "state/EditorState.h"
#include "window/wm.h"

#include "pm/dos.h"
#include "pm/mle.h"
#include "pm/profile.h"
#include "pm/testhooks.h"
#include "pm/win.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QKeyEvent>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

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

void Hook(HWND hwnd, void*)
{
    // The bench expects no box; one that opens is answered so that it cannot
    // hold the bench up.
    std::fprintf(stderr, "unexpected modal window\n");
    WinPostMsg(hwnd, WM_CLOSE, nullptr, nullptr);
}

void AnswerYes(HWND hwnd, void*)
{
    PmPressButton(WinWindowFromID(hwnd, MBID_YES));
}

// This process's resident memory and its peak since the last reset, in MB.
double StatusMegabytes(const char* field)
{
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status) return 0;
    char line[256];
    double kilobytes = 0;
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, field, std::strlen(field)) == 0) kilobytes = std::atof(line + std::strlen(field));
    std::fclose(status);
    return kilobytes / 1024;
}

void ResetPeakMemory()
{
    if (std::FILE* refs = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", refs);
        std::fclose(refs);
    }
}

// The file read anew in place of the changed text, as the question after a
// change on the disk does it (the old text goes into the undo step), beside
// the way Open reads a file (the old text thrown away), and the undo of the
// reload. Clock times, the peak of resident memory during each, and what
// stays resident after it, over the resident memory before it.
void MeasureReload(const std::string& file)
{
    std::vector<double> reload, open, undo, reloadPeak, openPeak, reloadAfter, openAfter;
    auto typeOne = [] {
        WinSendMsg(hwndEdit, MLM_INSERT, MPFROMP(const_cast<char*>("x")), nullptr);
        PmPumpMessages();
    };
    for (int round = 0; round < 3; ++round) {
        // Each starts from the text as Open leaves it, with a key typed.
        typeOne();
        double before = StatusMegabytes("VmRSS:");
        ResetPeakMemory();
        auto start = Clock::now();
        ClearDocument();
        LoadFile(hwndClient, file.c_str());
        WinSendMsg(hwndEdit, MLM_RESETUNDO, nullptr, nullptr);
        open.push_back(Milliseconds(start));
        openPeak.push_back(StatusMegabytes("VmHWM:") - before);
        openAfter.push_back(StatusMegabytes("VmRSS:") - before);

        typeOne();
        // Another program writes the file (a new modification time).
        std::filesystem::last_write_time(file, std::filesystem::file_time_type::clock::now() +
                                                   std::chrono::seconds(round + 1));
        PmSetModalHook(&AnswerYes, nullptr);
        before = StatusMegabytes("VmRSS:");
        ResetPeakMemory();
        start = Clock::now();
        CheckDiskVersion(hwndClient);
        reload.push_back(Milliseconds(start));
        reloadPeak.push_back(StatusMegabytes("VmHWM:") - before);
        reloadAfter.push_back(StatusMegabytes("VmRSS:") - before);
        PmSetModalHook(&Hook, nullptr);

        start = Clock::now();
        WinSendMsg(hwndClient, WM_COMMAND, MPFROMSHORT(CMD_UNDO), MPFROM2SHORT(CMDSRC_MENU, TRUE));
        undo.push_back(Milliseconds(start));
        // Back to the file's text, as Open leaves it.
        ClearDocument();
        LoadFile(hwndClient, file.c_str());
        WinSendMsg(hwndEdit, MLM_RESETUNDO, nullptr, nullptr);
    }
    // Memory from the first round only: memory freed in one round is not
    // always given back to the system before the next.
    std::printf("reload in place of the text, median  %8.1f ms; first: peak +%.0f MB, after +%.0f MB\n",
                Median(reload), reloadPeak.front(), reloadAfter.front());
    std::printf("open of the file, median             %8.1f ms; first: peak +%.0f MB, after +%.0f MB\n",
                Median(open), openPeak.front(), openAfter.front());
    std::printf("undo of the reload, median           %8.1f ms\n", Median(undo));
}

}  // namespace

int main(int argc, char* argv[])
{
    const int megabytes = argc > 1 ? std::atoi(argv[1]) : 50;
    const std::string folder =
        (std::filesystem::temp_directory_path() / ("quillet-keep-bench-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(folder);
    setenv("USER_INI", (folder + "/user.ini").c_str(), 1);
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    setenv("XDG_STATE_HOME", (folder + "/state").c_str(), 1);
    PrfWriteProfileString(HINI_USERPROFILE, "Quillet", "Directory", folder.c_str());
    PmSetModalHook(&Hook, nullptr);
    const std::string file = folder + "/big.cmd";
    WriteProcedure(file, static_cast<std::size_t>(megabytes) << 20);

    HMODULE module;
    if (DosLoadModule(loadErrorBuffer, sizeof loadErrorBuffer, "BPMCC", &module) != NO_ERROR) {
        std::fprintf(stderr, "BPMCC did not load\n");
        return 1;
    }
    SetFileName(file.c_str());
    auto application = std::make_unique<PMApp>();
    hab = PMApp::hab;
    auto window = std::make_unique<TMyWindow>();
    PmPumpMessages();

    const IPT end = static_cast<IPT>(LONGFROMMR(WinSendMsg(hwndEdit, MLM_QUERYTEXTLENGTH, nullptr, nullptr)));
    WinSendMsg(hwndEdit, MLM_SETSEL, MPFROMLONG(static_cast<ULONG>(end)), MPFROMLONG(static_cast<ULONG>(end)));
    auto* widget = static_cast<QAbstractScrollArea*>(pm::WidgetOf(hwndEdit));
    widget->setFocus();
    widget->viewport()->repaint();
    // What each key cost this thread, beside the clock: the processor time
    // it got, the page faults it took, and how often it waited (voluntary
    // switches: a lock, the disk) or was put aside (involuntary: another
    // thread or program had the processor).
    struct KeyCost {
        double clock = 0;
        double processor = 0;
        long faults = 0;
        long waits = 0;
        long preempted = 0;
    };
    std::vector<KeyCost> costs;
    auto threadTime = [] {
        timespec now{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
        return now.tv_sec * 1e3 + now.tv_nsec / 1e6;
    };
    auto typeKey = [&] {
        rusage before{};
        getrusage(RUSAGE_THREAD, &before);
        const double processorBefore = threadTime();
        const auto start = Clock::now();
        QKeyEvent down(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
        QApplication::sendEvent(widget, &down);
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, "x");
        QApplication::sendEvent(widget, &up);
        widget->viewport()->repaint();
        KeyCost cost;
        cost.clock = Milliseconds(start);
        cost.processor = threadTime() - processorBefore;
        rusage after{};
        getrusage(RUSAGE_THREAD, &after);
        cost.faults = after.ru_minflt - before.ru_minflt + after.ru_majflt - before.ru_majflt;
        cost.waits = after.ru_nvcsw - before.ru_nvcsw;
        cost.preempted = after.ru_nivcsw - before.ru_nivcsw;
        costs.push_back(cost);
        return cost.clock;
    };

    std::vector<double> holds;
    std::vector<double> keysWhileWriting;
    std::vector<double> writingLeft;  // how long the writer still ran after the keys
    const int rounds = 5;
    // The first keeping of a text this large only has room made for the
    // copy, on the writer's thread; it is measured with the others.
    typeKey();
    PmPumpMessages();
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    {
        const auto start = Clock::now();
        KeepChangedTextNow();
        holds.push_back(Milliseconds(start));
        ForgetKeptText();
    }
    for (int round = 0; round < rounds; ++round) {
        typeKey();
        PmPumpMessages();
        // The keeping waits for a second without typing.
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        const auto start = Clock::now();
        KeepChangedTextNow();
        holds.push_back(Milliseconds(start));
        // Keys while the copy is on its way to the disk, for as long as the
        // writing took when nobody typed; the keeping after them waits for
        // their pause.
        const auto writingSince = Clock::now();
        while (Milliseconds(writingSince) < 150) keysWhileWriting.push_back(typeKey());
        const auto waitStart = Clock::now();
        ForgetKeptText();  // waits for the writer: the next round starts anew
        writingLeft.push_back(Milliseconds(waitStart));
    }
    // The parts of a keeping on the window's thread, alone.
    {
        std::vector<char> buffer(TextCopySize() + TextCopySize() / 4);
        std::size_t used = 0;
        CopyTextInto(buffer.data(), buffer.size(), used);
        const auto start = Clock::now();
        CopyTextInto(buffer.data(), buffer.size(), used);
        std::printf("copy of the text into warm memory     %8.1f ms\n", Milliseconds(start));
        const auto counted = Clock::now();
        TextCopySize();
        std::printf("size of the copy                      %8.1f ms\n", Milliseconds(counted));
    }
    std::printf("text                                  %6d MB\n", megabytes);
    std::printf("window held by one keeping, median   %8.1f ms\n", Median(holds));
    std::printf("window held by one keeping, longest  %8.1f ms\n", *std::max_element(holds.begin(), holds.end()));
    std::printf("key at end while writing, median     %8.2f ms (%zu keys)\n", Median(keysWhileWriting),
                keysWhileWriting.size());
    std::printf("key at end while writing, longest    %8.2f ms\n",
                *std::max_element(keysWhileWriting.begin(), keysWhileWriting.end()));
    std::printf("writing still going after the keys   %8.1f ms (median)\n", Median(writingLeft));
    std::sort(costs.begin(), costs.end(), [](const KeyCost& a, const KeyCost& b) { return a.clock > b.clock; });
    std::printf("slowest keys: clock, processor (ms), page faults, waits, put aside\n");
    for (std::size_t i = 0; i < costs.size() && i < 5; ++i)
        std::printf("  %8.2f %8.2f %6ld %4ld %4ld\n", costs[i].clock, costs[i].processor, costs[i].faults,
                    costs[i].waits, costs[i].preempted);

    MeasureReload(file);

    MarkSaved();
    window.reset();
    application.reset();
    std::filesystem::remove_all(folder);
    return 0;
}
