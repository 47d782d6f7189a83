// Opening and saving large procedures the way a user does, beside vim and cp.
//
//   open_save_bench [--baseline] [megabytes ...]    default: 10 50
//
// For each size it writes a CR LF REXX-like procedure into a temporary folder
// and measures, each run in a fresh process:
//
// - the real program, bin/quillet FILE, from the moment it is spawned to the
//   first paint of its edit control reaching the screen. The binary is not
//   changed: Qt's own painting log (qt.widgets.painting) is switched on through
//   the environment and stamped with the monotonic clock, and the bench reads
//   it from the program's stderr. The program loads the file while its window
//   is created, before the window is shown, so the edit control's first paint
//   shows the text. Its peak memory (VmHWM) is read at that moment.
// - the same start-up in a process of this bench: main() of the program,
//   compiled once more as QuilletMain, runs with the file as its argument; an
//   application-wide event filter sees the edit control's first paint event,
//   and once that paint is done the bench sends Save (command 110) as the menu
//   does, times it, and ends the program through its Exit command. The saved
//   file is compared with the original.
// - vim -u NONE -es opening the file, and opening and writing it; cp, cp
//   followed by an fsync of the copy, and dd in 4096-byte blocks with
//   conv=fsync (the program fsyncs what it saves, cp does not).
//
// Times are medians (5 runs at 10 MB or less, 3 above; OPEN_SAVE_BENCH_RUNS
// overrides). --baseline measures the program started without a file.
#include "procedure_file.h"

#include "window/wm.h"

#include "state/EditorState.h"

#include "pm/mle.h"
#include "pm/profile.h"
#include "pm/win.h"

#include <QAbstractScrollArea>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <vector>

extern char** environ;

int QuilletMain(int argc, char* argv[]);

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr int kChildTimeoutSeconds = 600;
const char* const kSpawnedAtVariable = "OPEN_SAVE_BENCH_SPAWNED_NS";

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// steady_clock is CLOCK_MONOTONIC here, the clock Qt stamps its log with, and
// one clock for every process: a child can measure from its parent's spawn.
long long MonotonicNanoseconds()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

double Median(std::vector<double> values)
{
    if (values.empty()) return -1;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

double MB(long kilobytes) { return kilobytes / 1024.0; }

// The program's peak differs from run to run by more than its other figures
// (at 50 MB by up to a sixth), so its range is shown rather than one figure.
struct PeakRange {
    long low = -1;
    long high = -1;
    void Add(long kilobytes)
    {
        if (kilobytes < 0) return;
        low = low < 0 ? kilobytes : std::min(low, kilobytes);
        high = std::max(high, kilobytes);
    }
    std::string Text() const
    {
        char text[64];
        if (low == high)
            std::snprintf(text, sizeof text, "%13.1f MB", MB(high));
        else
            std::snprintf(text, sizeof text, "%6.1f-%6.1f MB", MB(low), MB(high));
        return text;
    }
};

// The peak resident size of one process image. ru_maxrss would do for the
// process itself, but exec carries the spawning process's peak into it.
long HighWaterKilobytes(const std::string& statusPath)
{
    std::ifstream status(statusPath);
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0) return std::atol(line.c_str() + 6);
    return -1;
}

// ---------------------------------------------------------------------------
// The program's start-up inside this process.

class FirstPaintWatch : public QObject {
public:
    explicit FirstPaintWatch(bool save) : save_(save) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || painted_ || hwndEdit == 0) return false;
        auto* control = qobject_cast<QAbstractScrollArea*>(pm::WidgetOf(hwndEdit));
        if (!control || watched != control->viewport()) return false;
        painted_ = true;
        // Queued, so it runs once this paint is drawn and flushed.
        QMetaObject::invokeMethod(this, [this] { AfterFirstPaint(); }, Qt::QueuedConnection);
        return false;
    }

    Clock::time_point paintDone{};
    double saveSeconds = -1;
    long textLength = -1;
    long changedAfterSave = -1;
    long highWaterAtPaint = -1;

private:
    void AfterFirstPaint()
    {
        paintDone = Clock::now();
        highWaterAtPaint = HighWaterKilobytes("/proc/self/status");
        if (save_) {
            const auto start = Clock::now();
            WinSendMsg(hwndClient, WM_COMMAND, MPFROMSHORT(110), MPFROM2SHORT(CMDSRC_MENU, TRUE));
            saveSeconds = Seconds(start);
            changedAfterSave = LONGFROMMR(WinSendMsg(hwndEdit, MLM_QUERYCHANGED, nullptr, nullptr));
        }
        // Asked last: nothing the program has not asked for itself runs
        // before the figures are taken.
        textLength = LONGFROMMR(WinSendMsg(hwndEdit, MLM_QUERYTEXTLENGTH, nullptr, nullptr));
        WinPostMsg(hwndClient, WM_COMMAND, MPFROMSHORT(199), MPFROM2SHORT(CMDSRC_MENU, TRUE));
    }

    bool save_;
    bool painted_ = false;
};

FirstPaintWatch* watch = nullptr;

// Runs as the program creates its application object, before any window.
void InstallWatch() { QCoreApplication::instance()->installEventFilter(watch); }

int RunProgramHere(const char* file)
{
    const auto mainStart = Clock::now();
    const char* spawnedAt = std::getenv(kSpawnedAtVariable);
    const long long spawnedNs = spawnedAt ? std::atoll(spawnedAt) : MonotonicNanoseconds();
    const double startToMain = (MonotonicNanoseconds() - spawnedNs) / 1e9;

    watch = new FirstPaintWatch(file != nullptr);
    qAddPreRoutine(InstallWatch);
    char name[] = "quillet";
    std::string argument = file ? file : "";
    char* argv[] = {name, file ? argument.data() : nullptr, nullptr};
    const int result = QuilletMain(file ? 2 : 1, argv);

    if (watch->textLength < 0) {
        std::fprintf(stderr, "the edit control was never painted (program returned %d)\n", result);
        return 1;
    }
    const double mainToPaint = std::chrono::duration<double>(watch->paintDone - mainStart).count();
    std::printf("start_to_main %.6f main_to_paint %.6f save %.6f text_length %ld changed_after_save %ld "
                "hwm_paint_kb %ld hwm_end_kb %ld\n",
                startToMain, mainToPaint, watch->saveSeconds, watch->textLength, watch->changedAfterSave,
                watch->highWaterAtPaint, HighWaterKilobytes("/proc/self/status"));
    std::fflush(stdout);
    return result;
}

// ---------------------------------------------------------------------------
// Children.

struct Child {
    pid_t pid = -1;
    int output = -1;  // read end of the pipe on the child's captured stream
};

// Starts args[0] (searched in PATH) with extra environment entries, the
// captured stream (1 or 2) on a pipe, the other output stream left alone.
Child Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnvironment, int captured)
{
    Child child;
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0) {
        std::perror("pipe2");
        return child;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], captured);

    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string existing = *entry;
        const std::string name = existing.substr(0, existing.find('='));
        const bool replaced = std::any_of(extraEnvironment.begin(), extraEnvironment.end(),
                                          [&](const std::string& extra) { return extra.rfind(name + "=", 0) == 0; });
        if (!replaced) environment.push_back(existing);
    }
    environment.insert(environment.end(), extraEnvironment.begin(), extraEnvironment.end());

    std::vector<char*> argv, envp;
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);

    if (posix_spawnp(&child.pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) {
        std::perror(("posix_spawn " + args[0]).c_str());
        child.pid = -1;
        close(pipeEnds[0]);
    } else {
        child.output = pipeEnds[0];
    }
    close(pipeEnds[1]);
    posix_spawn_file_actions_destroy(&actions);
    return child;
}

// Hands each line of the child's captured stream to onLine until it returns
// true, the stream ends or the time is up. True when onLine said so.
bool ReadLines(int fd, const std::function<bool(const std::string&)>& onLine)
{
    const auto deadline = Clock::now() + std::chrono::seconds(kChildTimeoutSeconds);
    std::string pending;
    char buffer[65536];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            std::fprintf(stderr, "child gave no answer within %d s\n", kChildTimeoutSeconds);
            return false;
        }
        pollfd waiting{fd, POLLIN, 0};
        if (poll(&waiting, 1, static_cast<int>(left)) <= 0) continue;
        const ssize_t got = read(fd, buffer, sizeof buffer);
        if (got <= 0) return false;
        pending.append(buffer, static_cast<std::size_t>(got));
        std::size_t end;
        while ((end = pending.find('\n')) != std::string::npos) {
            const std::string line = pending.substr(0, end);
            pending.erase(0, end + 1);
            if (onLine(line)) return true;
        }
    }
}

int Finish(Child& child, bool kill)
{
    if (kill) ::kill(child.pid, SIGKILL);
    close(child.output);
    int status = 0;
    waitpid(child.pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// ---------------------------------------------------------------------------
// The bench.

struct Paths {
    std::string self;     // this executable
    std::string program;  // bin/quillet beside it
    std::string folder;   // the temporary folder of this bench
    std::string settings; // the program's settings folder, emptied before each run
};

std::string ExecutablePath()
{
    std::error_code error;
    return fs::read_symlink("/proc/self/exe", error).string();
}

// The user profile names the settings folder, as the installer would; without
// it the program stops at a message box.
Paths PrepareFolder()
{
    Paths paths;
    paths.self = ExecutablePath();
    paths.program = (fs::path(paths.self).parent_path() / "quillet").string();
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/open_save_bench_XXXXXX";
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::exit(1);
    }
    paths.folder = pattern;
    paths.settings = paths.folder + "/settings";
    setenv("USER_INI", (paths.folder + "/user.ini").c_str(), 1);
    setenv("XDG_CONFIG_HOME", paths.folder.c_str(), 1);
    // Qt warns on every start without one.
    if (!std::getenv("XDG_RUNTIME_DIR")) {
        const std::string runtime = paths.folder + "/runtime";
        fs::create_directories(runtime);
        fs::permissions(runtime, fs::perms::owner_all);
        setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    }
    if (!PrfWriteProfileString(HINI_USERPROFILE, "Quillet", "Directory", paths.settings.c_str())) {
        std::fprintf(stderr, "cannot write the user profile in %s\n", paths.folder.c_str());
        std::exit(1);
    }
    return paths;
}

// Every run starts as a first start: no window position or font remembered.
void ResetSettings(const Paths& paths)
{
    fs::remove_all(paths.settings);
    fs::create_directories(paths.settings);
}

bool SameBytes(const std::string& a, const std::string& b)
{
    return std::system(("cmp -s '" + a + "' '" + b + "'").c_str()) == 0;
}

struct Measured {
    double seconds = -1;
    long peakKilobytes = -1;
};

// The real program until its edit control's first paint is flushed to the
// screen. The log line of that flush carries the time it happened.
std::optional<Measured> RunRealProgram(const Paths& paths, const std::string& file)
{
    ResetSettings(paths);
    std::vector<std::string> args{paths.program};
    if (!file.empty()) args.push_back(file);
    const long long spawnedNs = MonotonicNanoseconds();
    Child child = Spawn(args,
                        {"QT_LOGGING_RULES=qt.widgets.painting=true", "QT_MESSAGE_PATTERN=%{time boot} %{message}"},
                        2);
    if (child.pid < 0) return std::nullopt;
    bool viewportDrawn = false;
    double flushedAt = -1;
    const bool seen = ReadLines(child.output, [&](const std::string& line) {
        char* rest = nullptr;
        const double stamp = std::strtod(line.c_str(), &rest);
        if (rest == line.c_str()) return false;
        const std::string message = rest + std::strspn(rest, " ");
        // The edit control's viewport is the only scroll area of the window.
        if (message.rfind("Drawing", 0) == 0 && message.find("qt_scrollarea_viewport") != std::string::npos)
            viewportDrawn = true;
        else if (viewportDrawn && message.rfind("Flushing", 0) == 0)
            flushedAt = stamp;
        return flushedAt >= 0;
    });
    Measured measured;
    measured.peakKilobytes = HighWaterKilobytes("/proc/" + std::to_string(child.pid) + "/status");
    Finish(child, true);
    if (!seen) {
        std::fprintf(stderr, "no paint of the edit control seen from %s\n", paths.program.c_str());
        return std::nullopt;
    }
    // The log's stamp has millisecond resolution.
    measured.seconds = flushedAt - spawnedNs / 1e9;
    return measured;
}

struct InProcessRun {
    double startToPaint = -1;
    double mainToPaint = -1;
    double save = -1;
    long textLength = -1;
    long changedAfterSave = -1;
    long peakAtPaintKilobytes = -1;
    long peakKilobytes = -1;
};

std::optional<InProcessRun> RunProgramInBench(const Paths& paths, const std::string& file)
{
    ResetSettings(paths);
    std::vector<std::string> args{paths.self, "--in-process"};
    if (!file.empty()) args.push_back(file);
    const long long spawnedNs = MonotonicNanoseconds();
    Child child = Spawn(args, {std::string(kSpawnedAtVariable) + "=" + std::to_string(spawnedNs)}, 1);
    if (child.pid < 0) return std::nullopt;
    InProcessRun run;
    double startToMain = -1;
    const bool answered = ReadLines(child.output, [&](const std::string& line) {
        return std::sscanf(line.c_str(),
                           "start_to_main %lf main_to_paint %lf save %lf text_length %ld changed_after_save %ld "
                           "hwm_paint_kb %ld hwm_end_kb %ld",
                           &startToMain, &run.mainToPaint, &run.save, &run.textLength, &run.changedAfterSave,
                           &run.peakAtPaintKilobytes, &run.peakKilobytes) == 7;
    });
    const int status = Finish(child, !answered);
    if (!answered || status != 0) {
        std::fprintf(stderr, "the program in the bench did not finish (status %d)\n", status);
        return std::nullopt;
    }
    run.startToPaint = startToMain + run.mainToPaint;
    return run;
}

// A command of its own, timed from spawn to exit, its peak taken by
// /usr/bin/time so that it is the command's and not this process's.
Measured RunTimed(const Paths& paths, const std::vector<std::string>& command)
{
    const std::string peakFile = paths.folder + "/peak";
    std::vector<std::string> args{"/usr/bin/time", "-f", "%M", "-o", peakFile};
    args.insert(args.end(), command.begin(), command.end());
    const auto start = Clock::now();
    Child child = Spawn(args, {}, 1);
    Measured measured;
    if (child.pid < 0) return measured;
    ReadLines(child.output, [](const std::string&) { return false; });
    const int status = Finish(child, false);
    measured.seconds = Seconds(start);
    if (status != 0) std::fprintf(stderr, "command failed (%d): %s ...\n", status, command[0].c_str());
    std::ifstream peak(peakFile);
    std::string line;
    while (std::getline(peak, line)) measured.peakKilobytes = std::atol(line.c_str());
    return measured;
}

struct Comparison {
    const char* label;
    std::vector<std::string> command;
    std::string output;  // removed before each run, compared after; empty: none
};

void PrintLoad()
{
    std::fflush(stdout);
    if (std::system("uptime") != 0) std::printf("(uptime failed)\n");
    std::fflush(stdout);
}

int RunsFor(int megabytes)
{
    const char* runsOverride = std::getenv("OPEN_SAVE_BENCH_RUNS");
    return runsOverride ? std::max(1, std::atoi(runsOverride)) : (megabytes <= 10 ? 5 : 3);
}

void Baseline(const Paths& paths)
{
    const int runs = RunsFor(0);
    std::printf("\n== empty program (no file), median of %d runs\n", runs);
    PrintLoad();
    std::vector<double> real, here;
    PeakRange realPeak, herePeak;
    for (int run = 0; run < runs; ++run) {
        if (auto measured = RunRealProgram(paths, "")) {
            real.push_back(measured->seconds);
            realPeak.Add(measured->peakKilobytes);
        }
        if (auto measured = RunProgramInBench(paths, "")) {
            here.push_back(measured->startToPaint);
            herePeak.Add(measured->peakAtPaintKilobytes);
        }
    }
    if (real.size() + here.size() < static_cast<std::size_t>(2 * runs))
        std::printf("!! %zu of %d runs of the program failed; their times are left out\n",
                    2 * runs - real.size() - here.size(), 2 * runs);
    std::printf("bin/quillet, start to first paint           %8.3f s   peak %s\n", Median(real),
                realPeak.Text().c_str());
    std::printf("in the bench, start to first paint          %8.3f s   peak %s\n", Median(here),
                herePeak.Text().c_str());
    std::fflush(stdout);
}

void RunSize(const Paths& paths, int megabytes)
{
    const std::string original = paths.folder + "/procedure.cmd";
    const std::string document = paths.folder + "/document.cmd";
    const std::size_t bytes = static_cast<std::size_t>(megabytes) * 1024 * 1024;
    WriteProcedure(original, bytes);
    const std::size_t size = fs::file_size(original);
    const int runs = RunsFor(megabytes);
    std::printf("\n== %d MB procedure (%zu bytes), median of %d runs, warm page cache\n", megabytes, size, runs);
    PrintLoad();

    std::vector<double> real, startToPaint, mainToPaint, saves;
    PeakRange realPeak, paintPeak, endPeak;
    long shortestText = -1, longestText = -1;
    bool identical = true, cleared = true;
    int failed = 0;
    for (int run = 0; run < runs; ++run) {
        if (auto measured = RunRealProgram(paths, original)) {
            real.push_back(measured->seconds);
            realPeak.Add(measured->peakKilobytes);
        } else {
            ++failed;
        }
        // Saving replaces the document, so each run saves a fresh copy.
        fs::copy_file(original, document, fs::copy_options::overwrite_existing);
        if (auto measured = RunProgramInBench(paths, document)) {
            startToPaint.push_back(measured->startToPaint);
            mainToPaint.push_back(measured->mainToPaint);
            saves.push_back(measured->save);
            paintPeak.Add(measured->peakAtPaintKilobytes);
            endPeak.Add(measured->peakKilobytes);
            cleared = cleared && measured->changedAfterSave == 0;
            shortestText = shortestText < 0 ? measured->textLength : std::min(shortestText, measured->textLength);
            longestText = std::max(longestText, measured->textLength);
            identical = identical && SameBytes(original, document);
        } else {
            identical = false;
            ++failed;
        }
    }

    const std::string out = paths.folder + "/out.cmd";
    enum { kVimOpen, kVimWrite, kCp, kCpSync, kDdFsync };
    const std::vector<Comparison> comparisons = {
        {"vim -u NONE -es -c q", {"vim", "-u", "NONE", "-es", "-c", "q", original}, ""},
        {"vim -u NONE -es, w! OUT, q", {"vim", "-u", "NONE", "-es", "-c", "w! " + out, "-c", "q", original}, out},
        {"cp", {"cp", original, out}, out},
        {"cp, then sync OUT (fsync)", {"sh", "-c", "cp '" + original + "' '" + out + "' && sync '" + out + "'"}, out},
        {"dd bs=4096 conv=fsync",
         {"dd", "if=" + original, "of=" + out, "bs=4096", "conv=fsync", "status=none"},
         out},
    };
    std::vector<Measured> compared;
    std::vector<bool> comparedIdentical;
    for (const Comparison& comparison : comparisons) {
        std::vector<double> times;
        long peak = 0;
        bool same = true;
        for (int run = 0; run < runs; ++run) {
            if (!comparison.output.empty()) fs::remove(comparison.output);
            const Measured measured = RunTimed(paths, comparison.command);
            times.push_back(measured.seconds);
            peak = std::max(peak, measured.peakKilobytes);
            if (!comparison.output.empty()) same = same && SameBytes(original, comparison.output);
        }
        compared.push_back({Median(times), peak});
        comparedIdentical.push_back(same);
    }

    if (failed) std::printf("!! %d of %d runs of the program failed; their times are left out\n", failed, 2 * runs);
    std::printf("bin/quillet FILE, start to first paint      %8.3f s   peak %s   (%.2fx vim open)\n",
                Median(real), realPeak.Text().c_str(), Median(real) / compared[kVimOpen].seconds);
    std::printf("in the bench, start to first paint          %8.3f s   peak %s   (main to paint %.3f s)\n",
                Median(startToPaint), paintPeak.Text().c_str(), Median(mainToPaint));
    std::printf("in the bench, Save (command 110)            %8.3f s   peak %s   identical: %s, "
                "unchanged after: %s   (%.2fx dd conv=fsync)\n",
                Median(saves), endPeak.Text().c_str(), identical ? "yes" : "NO", cleared ? "yes" : "NO",
                Median(saves) / compared[kDdFsync].seconds);
    std::printf("   text length in the control after the first paint: %ld to %ld\n", shortestText, longestText);
    for (std::size_t i = 0; i < comparisons.size(); ++i) {
        std::printf("%-42s  %8.3f s   peak %13.1f MB", comparisons[i].label, compared[i].seconds,
                    MB(compared[i].peakKilobytes));
        if (!comparisons[i].output.empty()) std::printf("   identical: %s", comparedIdentical[i] ? "yes" : "NO");
        std::printf("\n");
    }
    PrintLoad();
    fs::remove(original);
    fs::remove(document);
    fs::remove(out);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "--in-process") == 0) return RunProgramHere(argc >= 3 ? argv[2] : nullptr);

    std::vector<int> sizes;
    bool baseline = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--baseline") == 0)
            baseline = true;
        else
            sizes.push_back(std::atoi(argv[i]));
    }
    if (sizes.empty() && !baseline) sizes = {10, 50};
    const Paths paths = PrepareFolder();
    std::printf("display: %s, QT_QPA_PLATFORM=%s\n", std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "(none)",
                std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "(default)");
    if (baseline) Baseline(paths);
    for (int megabytes : sizes) RunSize(paths, megabytes);
    fs::remove_all(paths.folder);
    return 0;
}
