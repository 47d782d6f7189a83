// Opening and saving large procedures the way a user does, beside vim and cp.
//
//   open_save_bench [--baseline] [--long-line MB] [--cp850] [megabytes ...]
//
// Each run of a program is a fresh process. The program and its peer run in
// turn in the same loop (program, peer, program, peer, ...), so that a change
// in the machine's load falls on both alike. Measured:
//
// - the real program, bin/quillet FILE, from the moment it is spawned to the
//   first frame it puts on the screen, beside vim -u NONE -es opening the
//   file. The binary is not changed: first_paint_probe.so, preloaded, stamps
//   the first QBackingStore::flush. The program loads the file while its
//   window is created, before the window is shown, so that frame shows the
//   text. Its peak memory (VmHWM) is read at that moment.
// - Save (command 110) in a process of this bench, which runs main() of the
//   program (compiled once more as QuilletMain) with the file as its argument
//   and sends the command once the edit control has been painted, beside cp
//   followed by sync of the copy (an fsync, as the save's). The saved file is
//   compared with the original.
// - --baseline: the program started without a file beside a bare Qt window
//   holding a QScintilla editor (bare_editor_window), to the first frame.
// - --long-line MB: a procedure of one line of MB megabytes, opened by the
//   real program to its first frame, and in the bench a key typed at the end
//   of that line with the repaint it causes.
// - --cp850: the procedures of the sizes given are in code page 850, not
//   UTF-8: every "record" is spelt "r\x82cord" (an e with an acute accent),
//   so the program reads every line through code page 850, and Save writes
//   it back through it.
//
// Times are medians (5 runs at 10 MB or less, 3 above, 1 at 1 GB and more;
// OPEN_SAVE_BENCH_RUNS overrides). All runs read from a warm page cache.
#include "procedure_file.h"

#include "window/wm.h"

#include "state/EditorState.h"

#include "pm/mle.h"
#include "pm/profile.h"
#include "pm/win.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QGuiApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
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
#include <iterator>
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

// The CPU time (user + system) all threads of a running process have had
// so far, from the scheduler's own count in nanoseconds: on a machine shared
// with other work it says more than the time on the clock.
double CpuSecondsOf(pid_t pid)
{
    double total = 0;
    std::error_code error;
    for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", error)) {
        std::ifstream schedstat(task.path() / "schedstat");
        long long runNs = 0;
        if (schedstat >> runNs) total += runNs / 1e9;
    }
    return total;
}

double ProcessCpuSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + now.tv_nsec / 1e9;
}

// ---------------------------------------------------------------------------
// The program's start-up inside this process.

class FirstPaintWatch : public QObject {
public:
    enum class Then { Save, KeyAtEnd, Nothing };
    explicit FirstPaintWatch(Then then) : then_(then) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint || painted_ || hwndEdit == 0) return false;
        auto* control = qobject_cast<QAbstractScrollArea*>(pm::WidgetOf(hwndEdit));
        if (!control || watched != control->viewport()) return false;
        // The window shows before the file is read, and paints while it
        // comes in under the wait pointer: the paint wanted shows it whole.
        if (QGuiApplication::overrideCursor() ||
            LONGFROMMR(WinSendMsg(hwndEdit, MLM_QUERYTEXTLENGTH, nullptr, nullptr)) == 0)
            return false;
        painted_ = true;
        // Queued, so it runs once this paint is drawn and flushed.
        QMetaObject::invokeMethod(this, [this] { AfterFirstPaint(); }, Qt::QueuedConnection);
        return false;
    }

    Clock::time_point paintDone{};
    double saveSeconds = -1;
    double saveCpuSeconds = -1;
    double keyMilliseconds = -1;
    long textLength = -1;
    long changedAfterSave = -1;
    long highWaterAtPaint = -1;

private:
    void AfterFirstPaint()
    {
        paintDone = Clock::now();
        highWaterAtPaint = HighWaterKilobytes("/proc/self/status");
        if (then_ == Then::Save) {
            const auto start = Clock::now();
            const double cpuStart = ProcessCpuSeconds();
            WinSendMsg(hwndClient, WM_COMMAND, MPFROMSHORT(110), MPFROM2SHORT(CMDSRC_MENU, TRUE));
            saveSeconds = Seconds(start);
            saveCpuSeconds = ProcessCpuSeconds() - cpuStart;
            changedAfterSave = LONGFROMMR(WinSendMsg(hwndEdit, MLM_QUERYCHANGED, nullptr, nullptr));
        } else if (then_ == Then::KeyAtEnd) {
            keyMilliseconds = KeyAtEnd();
            // The program would ask at exit whether to save the typed keys.
            WinSendMsg(hwndEdit, MLM_SETCHANGED, MPFROMLONG(FALSE), nullptr);
        }
        // Asked last: nothing the program has not asked for itself runs
        // before the figures are taken.
        textLength = LONGFROMMR(WinSendMsg(hwndEdit, MLM_QUERYTEXTLENGTH, nullptr, nullptr));
        WinPostMsg(hwndClient, WM_COMMAND, MPFROMSHORT(199), MPFROM2SHORT(CMDSRC_MENU, TRUE));
    }

    // A key typed at the end of the text, delivered as the user's key is,
    // with the repaint it causes: the median of a few presses, in ms.
    static double KeyAtEnd()
    {
        const ULONG end = LONGFROMMR(WinSendMsg(hwndEdit, MLM_QUERYTEXTLENGTH, nullptr, nullptr));
        WinSendMsg(hwndEdit, MLM_SETSEL, MPFROMLONG(end), MPFROMLONG(end));
        auto* widget = static_cast<QAbstractScrollArea*>(pm::WidgetOf(hwndEdit));
        widget->setFocus();
        widget->viewport()->repaint();
        std::vector<double> times;
        for (int press = 0; press < 9; ++press) {
            const auto start = Clock::now();
            QKeyEvent down(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, "x");
            QApplication::sendEvent(widget, &down);
            QKeyEvent up(QEvent::KeyRelease, Qt::Key_X, Qt::NoModifier, "x");
            QApplication::sendEvent(widget, &up);
            widget->viewport()->repaint();
            times.push_back(Seconds(start) * 1000.0);
        }
        return Median(times);
    }

    Then then_;
    bool painted_ = false;
};

FirstPaintWatch* watch = nullptr;

// Runs as the program creates its application object, before any window.
void InstallWatch() { QCoreApplication::instance()->installEventFilter(watch); }

int RunProgramHere(const char* file, FirstPaintWatch::Then then)
{
    const auto mainStart = Clock::now();
    const char* spawnedAt = std::getenv(kSpawnedAtVariable);
    const long long spawnedNs = spawnedAt ? std::atoll(spawnedAt) : MonotonicNanoseconds();
    const double startToMain = (MonotonicNanoseconds() - spawnedNs) / 1e9;

    watch = new FirstPaintWatch(then);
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
    std::printf("start_to_main %.6f main_to_paint %.6f save %.6f save_cpu %.6f key_ms %.3f text_length %ld "
                "changed_after_save %ld hwm_paint_kb %ld hwm_end_kb %ld\n",
                startToMain, mainToPaint, watch->saveSeconds, watch->saveCpuSeconds, watch->keyMilliseconds,
                watch->textLength,
                watch->changedAfterSave, watch->highWaterAtPaint, HighWaterKilobytes("/proc/self/status"));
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
    std::string bareWindow;  // bin/bare_editor_window beside it
    std::string probe;       // bin/first_paint_probe.so beside it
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
    paths.bareWindow = (fs::path(paths.self).parent_path() / "bare_editor_window").string();
    paths.probe = (fs::path(paths.self).parent_path() / "first_paint_probe.so").string();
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
    double seconds = -1;      // to the first frame
    double textSeconds = -1;  // to the first frame with the whole text, when asked for
    double cpuSeconds = -1;   // user + system by then (for a command of its own: in all)
    long peakKilobytes = -1;
};

// A program until its first frame is on the screen, as first_paint_probe.so
// stamps it, or with withText until the frame that shows the whole file; its
// peak memory at that moment. Then it is killed.
std::optional<Measured> RunToFirstFrame(const Paths& paths, const std::vector<std::string>& args, bool withText = false)
{
    ResetSettings(paths);
    const long long spawnedNs = MonotonicNanoseconds();
    Child child = Spawn(args, {"LD_PRELOAD=" + paths.probe}, 2);
    if (child.pid < 0) return std::nullopt;
    long long flushedNs = -1;
    long long textNs = -1;
    const bool seen = ReadLines(child.output, [&](const std::string& line) {
        if (line.rfind("first_flush ", 0) == 0) flushedNs = std::atoll(line.c_str() + 12);
        if (line.rfind("text_flush ", 0) == 0) textNs = std::atoll(line.c_str() + 11);
        return flushedNs >= 0 && (!withText || textNs >= 0);
    });
    Measured measured;
    measured.peakKilobytes = HighWaterKilobytes("/proc/" + std::to_string(child.pid) + "/status");
    measured.cpuSeconds = CpuSecondsOf(child.pid);
    Finish(child, true);
    if (!seen) {
        std::fprintf(stderr, "no frame seen from %s\n", args[0].c_str());
        return std::nullopt;
    }
    measured.seconds = (flushedNs - spawnedNs) / 1e9;
    if (withText) measured.textSeconds = (textNs - spawnedNs) / 1e9;
    return measured;
}

struct InProcessRun {
    double startToPaint = -1;
    double mainToPaint = -1;
    double save = -1;
    double saveCpu = -1;
    double keyMilliseconds = -1;
    long textLength = -1;
    long changedAfterSave = -1;
    long peakAtPaintKilobytes = -1;
    long peakKilobytes = -1;
};

std::optional<InProcessRun> RunProgramInBench(const Paths& paths, const std::string& file, const char* then)
{
    ResetSettings(paths);
    std::vector<std::string> args{paths.self, then, file};
    const long long spawnedNs = MonotonicNanoseconds();
    Child child = Spawn(args, {std::string(kSpawnedAtVariable) + "=" + std::to_string(spawnedNs)}, 1);
    if (child.pid < 0) return std::nullopt;
    InProcessRun run;
    double startToMain = -1;
    const bool answered = ReadLines(child.output, [&](const std::string& line) {
        return std::sscanf(line.c_str(),
                           "start_to_main %lf main_to_paint %lf save %lf save_cpu %lf key_ms %lf text_length %ld "
                           "changed_after_save %ld hwm_paint_kb %ld hwm_end_kb %ld",
                           &startToMain, &run.mainToPaint, &run.save, &run.saveCpu, &run.keyMilliseconds,
                           &run.textLength, &run.changedAfterSave, &run.peakAtPaintKilobytes,
                           &run.peakKilobytes) == 9;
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
    std::vector<std::string> args{"/usr/bin/time", "-f", "%M %U %S", "-o", peakFile};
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
    while (std::getline(peak, line)) {
        double user = 0, system = 0;
        if (std::sscanf(line.c_str(), "%ld %lf %lf", &measured.peakKilobytes, &user, &system) == 3)
            measured.cpuSeconds = user + system;
    }
    return measured;
}

void PrintLoad()
{
    std::fflush(stdout);
    if (std::system("uptime") != 0) std::printf("(uptime failed)\n");
    std::fflush(stdout);
}

int RunsFor(int megabytes)
{
    const char* runsOverride = std::getenv("OPEN_SAVE_BENCH_RUNS");
    if (runsOverride) return std::max(1, std::atoi(runsOverride));
    return megabytes <= 10 ? 5 : megabytes < 1024 ? 3 : 1;
}

// Times of a program and its peer, taken in turn.
struct Pair {
    std::vector<double> program, peer;
    std::vector<double> programCpu, peerCpu;  // user + system
    PeakRange programPeak;
    long peerPeak = -1;
    int failed = 0;
    double Ratio() const { return Median(program) / Median(peer); }
};

long emptyProgramPeak = -1;  // kilobytes, from --baseline
bool cp850 = false;          // --cp850

// Every "record" of a procedure spelt with code page 850's e acute, in place.
void AccentRecords(const std::string& path)
{
    std::string text;
    {
        std::ifstream in(path, std::ios::binary);
        text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    for (std::size_t at = text.find("record"); at != std::string::npos; at = text.find("record", at + 6))
        text[at + 1] = '\x82';
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(text.data(), static_cast<std::streamsize>(text.size()));
}

void Baseline(const Paths& paths)
{
    const int runs = std::max(RunsFor(0), 9);
    std::printf("\n== start-up, no file, median of %d runs in turn\n", runs);
    PrintLoad();
    Pair pair;
    PeakRange barePeak;
    for (int run = 0; run < runs; ++run) {
        if (auto measured = RunToFirstFrame(paths, {paths.program})) {
            pair.program.push_back(measured->seconds);
            pair.programPeak.Add(measured->peakKilobytes);
        } else {
            ++pair.failed;
        }
        if (auto measured = RunToFirstFrame(paths, {paths.bareWindow})) {
            pair.peer.push_back(measured->seconds);
            barePeak.Add(measured->peakKilobytes);
        }
    }
    emptyProgramPeak = pair.programPeak.high;
    if (pair.failed) std::printf("!! %d runs of the program failed\n", pair.failed);
    std::printf("bin/quillet, start to first frame           %8.3f s   peak %s   (%.2fx the bare window)\n",
                Median(pair.program), pair.programPeak.Text().c_str(), pair.Ratio());
    std::printf("bare Qt window with QScintilla              %8.3f s   peak %s\n", Median(pair.peer),
                barePeak.Text().c_str());
    PrintLoad();
}

void RunSize(const Paths& paths, int megabytes, bool save)
{
    const std::string original = paths.folder + "/procedure.cmd";
    const std::string document = paths.folder + "/document.cmd";
    const std::string out = paths.folder + "/out.cmd";
    const std::size_t bytes = static_cast<std::size_t>(megabytes) * 1024 * 1024;
    WriteProcedure(original, bytes);
    if (cp850) AccentRecords(original);
    const std::size_t size = fs::file_size(original);
    const int runs = RunsFor(megabytes);
    std::printf("\n== %d MB procedure%s (%zu bytes), median of %d runs in turn\n", megabytes,
                cp850 ? " in code page 850" : "", size, runs);
    PrintLoad();

    Pair open;
    std::vector<double> windowFrames;
    for (int run = 0; run < runs; ++run) {
        if (auto measured = RunToFirstFrame(paths, {paths.program, original}, true)) {
            open.program.push_back(measured->textSeconds);
            open.programCpu.push_back(measured->cpuSeconds);
            windowFrames.push_back(measured->seconds);
            open.programPeak.Add(measured->peakKilobytes);
        } else {
            ++open.failed;
        }
        const Measured vim = RunTimed(paths, {"vim", "-u", "NONE", "-es", "-c", "q", original});
        open.peer.push_back(vim.seconds);
        open.peerCpu.push_back(vim.cpuSeconds);
        open.peerPeak = std::max(open.peerPeak, vim.peakKilobytes);
    }
    if (open.failed) std::printf("!! %d of %d runs of the program failed\n", open.failed, runs);
    const double sizeMiB = static_cast<double>(size) / (1024.0 * 1024.0);
    std::printf("bin/quillet FILE, start to the window       %8.3f s\n", Median(windowFrames));
    std::printf("bin/quillet FILE, start to the whole text   %8.3f s   (%.2fx vim open)\n", Median(open.program),
                open.Ratio());
    std::printf("vim -u NONE -es -c q FILE                   %8.3f s   peak %13.1f MB\n", Median(open.peer),
                MB(open.peerPeak));
    std::printf("CPU (user + system): program to the whole text %.3f s, vim %.3f s   (%.2fx)\n",
                Median(open.programCpu), Median(open.peerCpu), Median(open.programCpu) / Median(open.peerCpu));
    std::printf("program peak at first frame            %s   (file + empty program: %.1f MB, ratio %.2f)\n",
                open.programPeak.Text().c_str(), sizeMiB + MB(emptyProgramPeak),
                emptyProgramPeak > 0 ? MB(open.programPeak.high) / (sizeMiB + MB(emptyProgramPeak)) : -1.0);

    if (save) {
        Pair saving;
        bool identical = true, cleared = true, copiesIdentical = true;
        for (int run = 0; run < runs; ++run) {
            // Saving replaces the document, so each run saves a fresh copy.
            fs::copy_file(original, document, fs::copy_options::overwrite_existing);
            if (auto measured = RunProgramInBench(paths, document, "--save")) {
                saving.program.push_back(measured->save);
                saving.programCpu.push_back(measured->saveCpu);
                cleared = cleared && measured->changedAfterSave == 0;
                identical = identical && SameBytes(original, document);
            } else {
                identical = false;
                ++saving.failed;
            }
            fs::remove(out);
            const Measured copy = RunTimed(
                paths, {"sh", "-c", "cp '" + original + "' '" + out + "' && sync '" + out + "'"});
            saving.peer.push_back(copy.seconds);
            saving.peerCpu.push_back(copy.cpuSeconds);
            copiesIdentical = copiesIdentical && SameBytes(original, out);
        }
        if (saving.failed) std::printf("!! %d of %d saves failed\n", saving.failed, runs);
        std::printf("in the bench, Save (command 110)            %8.3f s   (%.2fx cp + sync)   identical: %s, "
                    "unchanged after: %s\n",
                    Median(saving.program), saving.Ratio(), identical ? "yes" : "NO", cleared ? "yes" : "NO");
        std::printf("cp FILE OUT && sync OUT                     %8.3f s   identical: %s\n", Median(saving.peer),
                    copiesIdentical ? "yes" : "NO");
        std::printf("CPU (user + system): Save %.3f s, cp + sync %.3f s\n", Median(saving.programCpu),
                    Median(saving.peerCpu));
    }
    PrintLoad();
    fs::remove(original);
    fs::remove(document);
    fs::remove(out);
}

// One line of plausible REXX clauses, without a line break.
void WriteLongLine(const std::string& path, std::size_t bytes)
{
    std::ofstream file(path, std::ios::binary);
    std::size_t written = 0;
    char clause[64];
    for (int number = 0; written < bytes; ++number) {
        const int length = std::snprintf(clause, sizeof clause, "say 'item %d'; total = total + %d; ", number,
                                         number % 97);
        file.write(clause, length);
        written += static_cast<std::size_t>(length);
    }
}

void LongLine(const Paths& paths, int megabytes)
{
    const std::string path = paths.folder + "/line.cmd";
    WriteLongLine(path, static_cast<std::size_t>(megabytes) * 1024 * 1024);
    const int runs = RunsFor(megabytes);
    std::printf("\n== one line of %d MB (%zu bytes), median of %d runs in turn\n", megabytes,
                static_cast<std::size_t>(fs::file_size(path)), runs);
    PrintLoad();
    Pair open;
    std::vector<double> keys;
    std::vector<double> windowFrames;
    for (int run = 0; run < runs; ++run) {
        if (auto measured = RunToFirstFrame(paths, {paths.program, path}, true)) {
            open.program.push_back(measured->textSeconds);
            windowFrames.push_back(measured->seconds);
            open.programPeak.Add(measured->peakKilobytes);
        } else {
            ++open.failed;
        }
        open.peer.push_back(RunTimed(paths, {"vim", "-u", "NONE", "-es", "-c", "q", path}).seconds);
        if (auto measured = RunProgramInBench(paths, path, "--key-at-end")) keys.push_back(measured->keyMilliseconds);
    }
    if (open.failed) std::printf("!! %d of %d runs of the program failed\n", open.failed, runs);
    std::printf("bin/quillet FILE, start to the window       %8.3f s\n", Median(windowFrames));
    std::printf("bin/quillet FILE, start to the whole text   %8.3f s   peak %s   (%.2fx vim open)\n",
                Median(open.program), open.programPeak.Text().c_str(), open.Ratio());
    std::printf("vim -u NONE -es -c q FILE                   %8.3f s\n", Median(open.peer));
    std::printf("in the bench, key typed at the end + repaint %7.1f ms\n", Median(keys));
    PrintLoad();
    fs::remove(path);
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--save") == 0)
        return RunProgramHere(argv[2], FirstPaintWatch::Then::Save);
    if (argc >= 3 && std::strcmp(argv[1], "--key-at-end") == 0)
        return RunProgramHere(argv[2], FirstPaintWatch::Then::KeyAtEnd);

    std::vector<int> sizes;
    bool baseline = false;
    int longLine = 0;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--baseline") == 0)
            baseline = true;
        else if (std::strcmp(argv[i], "--cp850") == 0)
            cp850 = true;
        else if (std::strcmp(argv[i], "--long-line") == 0 && i + 1 < argc)
            longLine = std::atoi(argv[++i]);
        else
            sizes.push_back(std::atoi(argv[i]));
    }
    if (sizes.empty() && !baseline && longLine == 0) sizes = {10, 50};
    const Paths paths = PrepareFolder();
    std::printf("display: %s, QT_QPA_PLATFORM=%s\n", std::getenv("DISPLAY") ? std::getenv("DISPLAY") : "(none)",
                std::getenv("QT_QPA_PLATFORM") ? std::getenv("QT_QPA_PLATFORM") : "(default)");
    if (baseline) Baseline(paths);
    for (int megabytes : sizes) RunSize(paths, megabytes, megabytes == 10 || megabytes == 50);
    if (longLine > 0) LongLine(paths, longLine);
    fs::remove_all(paths.folder);
    return 0;
}
