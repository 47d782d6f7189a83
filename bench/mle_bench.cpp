// The multi-line edit control on large procedures, beside vim and sed.
//
//   mle_bench [megabytes ...]     default: 10 50
//   mle_bench --baseline          the empty program: a window and an empty control
//
// For each size it writes a CR LF REXX-like procedure into a temporary folder,
// then, through WinSendMsg on a real WC_MLE window as the program does: imports
// it in 4096-byte chunks, exports it in 4096-byte chunks, counts the matches
// of a word with MLM_SEARCH and changes them all (MLFSEARCH_CHANGEALL). It
// times a typed key and an arrow key at the end of the text, each with the
// repaint it causes. Times are medians of several runs; the import's first
// run, which finds no freed memory to reuse, is shown too. vim (-u NONE -es)
// opens the file and makes the same substitution, sed makes it. The peak
// memory printed is this process's, so run one size per process to read it
// (bench/run_mle_bench.sh does).
#include "procedure_file.h"

#include "window/wm.h"

#include "pm/mle.h"
#include "pm/testhooks.h"
#include "pm/win.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QWidget>

#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr ULONG kChunk = 4096;
const char* const kWord = "say";
const char* const kReplacement = "tell";

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

long PeakKilobytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

std::string TemporaryFolder()
{
    char pattern[] = "/tmp/mle_bench_XXXXXX";
    const char* folder = mkdtemp(pattern);
    if (!folder) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    return folder;
}

struct ChildRun {
    double seconds;
    long peakKilobytes;
};

// Runs a shell command, timed, with its own peak memory. posix_spawn does not
// copy this process first, so the child's peak is its own.
ChildRun RunCommand(const std::string& command)
{
    const auto start = Clock::now();
    pid_t child = 0;
    char shell[] = "sh";
    char flag[] = "-c";
    // /usr/bin/time reports the peak of the command it forks from its own
    // small image; a child exec'd straight from here would carry our peak.
    std::string line = "exec /usr/bin/time -f %M -o /tmp/mle_bench_peak." + std::to_string(getpid()) + " sh -c \"" +
                       command + "\"";
    char* arguments[] = {shell, flag, line.data(), nullptr};
    if (posix_spawn(&child, "/bin/sh", nullptr, nullptr, arguments, environ) != 0) {
        std::perror("posix_spawn");
        return {0, 0};
    }
    int status = 0;
    rusage usage{};
    wait4(child, &status, 0, &usage);
    const double seconds = Seconds(start);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::fprintf(stderr, "command failed: %s\n", command.c_str());
    long peak = 0;
    const std::string peakFile = "/tmp/mle_bench_peak." + std::to_string(getpid());
    if (std::FILE* file = std::fopen(peakFile.c_str(), "r")) {
        if (std::fscanf(file, "%ld", &peak) != 1)
            peak = 0;
        std::fclose(file);
        std::remove(peakFile.c_str());
    }
    return {seconds, peak};
}

ChildRun MedianOfCommand(const std::string& command, int runs)
{
    std::vector<double> times;
    long peak = 0;
    for (int run = 0; run < runs; ++run) {
        const ChildRun result = RunCommand(command);
        times.push_back(result.seconds);
        peak = std::max(peak, result.peakKilobytes);
    }
    return {Median(times), peak};
}

class Bench {
public:
    Bench()
    {
        hab_ = WinInitialize(0);
        hmq_ = WinCreateMsgQueue(hab_, 0);
        WinRegisterClass(hab_, "MleBenchOwner", WinDefWindowProc, 0, 0);
        owner_ = WinCreateWindow(HWND_DESKTOP, "MleBenchOwner", "", WS_VISIBLE, 0, 0, 800, 600, 0, HWND_TOP, 1,
                                 nullptr, nullptr);
    }

    ~Bench()
    {
        WinDestroyWindow(owner_);
        WinDestroyMsgQueue(hmq_);
        WinTerminate(hab_);
    }

    void NewControl()
    {
        if (mle_)
            WinDestroyWindow(mle_);
        PmPumpMessages();
        // The window manager deletes a destroyed window's widget later; the
        // old text goes now, so each run starts from the same memory.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        mle_ = WinCreateWindow(owner_, WC_MLE, "", WS_VISIBLE | MLS_HSCROLL | MLS_VSCROLL, 0, 0, 800, 600, owner_,
                               HWND_TOP, 257, nullptr, nullptr);
        PmPumpMessages();
    }

    ULONG Send(ULONG msg, MPARAM mp1 = nullptr, MPARAM mp2 = nullptr)
    {
        return LONGFROMMR(WinSendMsg(mle_, msg, mp1, mp2));
    }

    // As the program's file loading does.
    double Import(const std::string& path)
    {
        const auto start = Clock::now();
        std::FILE* file = std::fopen(path.c_str(), "rb");
        std::vector<char> buffer(kChunk);
        IPT point = -1;
        Send(MLM_SETIMPORTEXPORT, buffer.data(), MPFROMLONG(kChunk));
        for (;;) {
            const std::size_t read = std::fread(buffer.data(), 1, kChunk, file);
            if (read == 0)
                break;
            Send(MLM_SETIMPORTEXPORT, buffer.data(), MPFROMLONG(static_cast<ULONG>(read)));
            Send(MLM_IMPORT, &point, MPFROMLONG(static_cast<ULONG>(read)));
        }
        std::fclose(file);
        Send(MLM_SETCHANGED, MPFROMLONG(FALSE));
        PmPumpMessages();
        return Seconds(start);
    }

    // As the program's saving does.
    double Export(const std::string& path)
    {
        const auto start = Clock::now();
        std::FILE* file = std::fopen(path.c_str(), "wb");
        std::vector<char> buffer(kChunk);
        Send(MLM_SETIMPORTEXPORT, buffer.data(), MPFROMLONG(kChunk));
        IPT point = 0;
        for (;;) {
            ULONG count = kChunk;
            const ULONG copied = Send(MLM_EXPORT, &point, &count);
            if (copied == 0)
                break;
            std::fwrite(buffer.data(), 1, copied, file);
        }
        std::fclose(file);
        return Seconds(start);
    }

    double CountMatches(long& matches)
    {
        const auto start = Clock::now();
        MLE_SEARCHDATA data{28, const_cast<char*>(kWord), nullptr, 0, 0, 0, -1, 0};
        matches = 0;
        while (Send(MLM_SEARCH, MPFROMLONG(MLFSEARCH_CASESENSITIVE), &data)) {
            ++matches;
            data.iptStart += data.cchFound;
        }
        return Seconds(start);
    }

    double ChangeAll()
    {
        const auto start = Clock::now();
        MLE_SEARCHDATA data{28, const_cast<char*>(kWord), const_cast<char*>(kReplacement), 0,
                            static_cast<SHORT>(std::strlen(kReplacement)), 0, -1, 0};
        Send(MLM_SEARCH, MPFROMLONG(MLFSEARCH_CHANGEALL | MLFSEARCH_CASESENSITIVE), &data);
        return Seconds(start);
    }

    // A key at the end of the text, delivered as the user's key is, and the
    // repaint it causes; the median of many presses, in milliseconds.
    double KeyAtEnd(int key, const QString& text)
    {
        const IPT end = static_cast<IPT>(Send(MLM_QUERYTEXTLENGTH));
        Send(MLM_SETSEL, MPFROMLONG(static_cast<ULONG>(end)), MPFROMLONG(static_cast<ULONG>(end)));
        auto* widget = static_cast<QAbstractScrollArea*>(pm::WidgetOf(mle_));
        widget->setFocus();
        widget->viewport()->repaint();
        std::vector<double> times;
        for (int press = 0; press < 40; ++press) {
            const auto start = Clock::now();
            QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
            QApplication::sendEvent(widget, &down);
            QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
            QApplication::sendEvent(widget, &up);
            widget->viewport()->repaint();
            times.push_back(Seconds(start) * 1000.0);
            if (key == Qt::Key_Left)
                Send(MLM_SETSEL, MPFROMLONG(static_cast<ULONG>(end)), MPFROMLONG(static_cast<ULONG>(end)));
        }
        return Median(times);
    }

private:
    HAB hab_ = 0;
    HMQ hmq_ = 0;
    HWND owner_ = 0;
    HWND mle_ = 0;
};

void RunSize(Bench& bench, int megabytes)
{
    const std::string folder = TemporaryFolder();
    const std::string source = folder + "/procedure.cmd";
    const std::string exported = folder + "/exported.cmd";
    const std::size_t bytes = static_cast<std::size_t>(megabytes) * 1024 * 1024;
    WriteProcedure(source, bytes);
    const char* runsOverride = std::getenv("MLE_BENCH_RUNS");
    const int runs = runsOverride ? std::max(1, std::atoi(runsOverride)) : (megabytes <= 10 ? 5 : 3);

    std::vector<double> imports, exports, counts, changes, typed, arrows;
    long matches = 0;
    long peakAfterImport = 0;
    bool identical = true;
    for (int run = 0; run < runs; ++run) {
        bench.NewControl();
        imports.push_back(bench.Import(source));
        // The process's peak only grows: read after a later run it would be
        // that of the export, search and change-all before it.
        if (run == 0)
            peakAfterImport = PeakKilobytes();
        exports.push_back(bench.Export(exported));
        identical = identical && std::system(("cmp -s '" + source + "' '" + exported + "'").c_str()) == 0;
        counts.push_back(bench.CountMatches(matches));
        if (run == 0) {
            typed.push_back(bench.KeyAtEnd(Qt::Key_X, "x"));
            arrows.push_back(bench.KeyAtEnd(Qt::Key_Left, QString()));
        }
        changes.push_back(bench.ChangeAll());
    }
    const long peak = PeakKilobytes();

    const std::string vimOpen = "vim -u NONE -es -c 'q!' '" + source + "'";
    const std::string vimChange = "vim -u NONE -es -c '%s/" + std::string(kWord) + "/" + kReplacement +
                                  "/g' -c 'w! " + folder + "/vim.cmd' -c 'q!' '" + source + "'";
    const std::string sedChange = "sed 's/" + std::string(kWord) + "/" + kReplacement + "/g' '" + source + "' > '" +
                                  folder + "/sed.cmd'";
    const ChildRun vimOpened = MedianOfCommand(vimOpen, runs);
    const ChildRun vimChanged = MedianOfCommand(vimChange, runs);
    const ChildRun sedChanged = MedianOfCommand(sedChange, runs);

    std::printf("\n== %d MB procedure (%zu bytes, %ld matches of '%s'), median of %d runs\n", megabytes, bytes,
                matches, kWord, runs);
    std::printf("import, 4096-byte chunks    %8.3f s   (vim -es open %8.3f s, ratio %.2f)\n", Median(imports),
                vimOpened.seconds, Median(imports) / vimOpened.seconds);
    // Later runs can reuse memory the earlier ones freed; the first touches only fresh pages.
    std::printf("  first run                 %8.3f s   (ratio %.2f)\n", imports.front(),
                imports.front() / vimOpened.seconds);
    std::printf("export, 4096-byte chunks    %8.3f s   (bytes identical: %s)\n", Median(exports),
                identical ? "yes" : "NO");
    std::printf("count matches (MLM_SEARCH)  %8.3f s\n", Median(counts));
    std::printf("change all (CHANGEALL)      %8.3f s   (sed %8.3f s, ratio %.2f; vim -es :%%s and write %8.3f s)\n",
                Median(changes), sedChanged.seconds, Median(changes) / sedChanged.seconds, vimChanged.seconds);
    std::printf("typed key at end + repaint  %8.3f ms\n", Median(typed));
    std::printf("arrow key at end + repaint  %8.3f ms\n", Median(arrows));
    std::printf("peak memory after import    %8.1f MB   (the first, in this fresh process)\n",
                peakAfterImport / 1024.0);
    std::printf("peak memory, whole run      %8.1f MB   (vim open %0.1f MB, vim :%%s %0.1f MB, sed %0.1f MB)\n",
                peak / 1024.0, vimOpened.peakKilobytes / 1024.0, vimChanged.peakKilobytes / 1024.0,
                sedChanged.peakKilobytes / 1024.0);
    std::fflush(stdout);
    RunCommand("rm -rf '" + folder + "'");
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<int> sizes;
    bool baseline = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--baseline") == 0)
            baseline = true;
        else
            sizes.push_back(std::atoi(argv[i]));
    }
    if (sizes.empty() && !baseline)
        sizes = {10, 50};
    Bench bench;
    bench.NewControl();
    if (baseline) {
        std::printf("empty program (window and control): peak memory %.1f MB\n", PeakKilobytes() / 1024.0);
        return 0;
    }
    for (int megabytes : sizes)
        RunSize(bench, megabytes);
    return 0;
}
