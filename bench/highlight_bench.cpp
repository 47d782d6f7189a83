// REXX highlighting on a large procedure, side by side with highlighting off.
//
//   highlight_bench [megabytes]     default: 50
//
// It writes a CR LF REXX-like procedure into a temporary folder and, through
// WinSendMsg on a real WC_MLE window as the program does, for each mode in
// turn (off, on, off, on, ...), each run with a new control:
//   - open: the option set on the empty control (as the program does before
//     it reads a file), the size announced, 4096-byte imports, and the first
//     repaint of the viewport, which styles what it shows;
//   - jump to the end: the cursor put at the end and the viewport repainted
//     (with highlighting, Scintilla styles everything from the top to there
//     once, since comments nest from any line before);
//   - a key at the end: real key events to the widget, each with its repaint,
//     the median of 40 presses;
//   - "/*" typed at the top: both keys and the repaint, with the text below
//     now inside a comment;
//   - the jump to the end again after that edit.
// Times are medians of the runs (3 unless HIGHLIGHT_BENCH_RUNS says): the
// time on the clock, and beside it the processor time of this process, which
// a machine busy with other work disturbs far less.
#include "procedure_file.h"

#include "window/wm.h"

#include "pm/mle.h"
#include "pm/testhooks.h"
#include "pm/win.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCoreApplication>
#include <QKeyEvent>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr ULONG kChunk = 4096;

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double ProcessorSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}

// Clock and processor seconds of one step.
struct Step {
    Step() : clock(Clock::now()), processor(ProcessorSeconds()) {}
    void done(std::vector<double>& wall, std::vector<double>& cpu) const
    {
        wall.push_back(Seconds(clock));
        cpu.push_back(ProcessorSeconds() - processor);
    }
    Clock::time_point clock;
    double processor;
};

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

struct Figures {
    std::vector<double> open, jump, key, comment, jumpAfter;
    std::vector<double> openCpu, jumpCpu, keyCpu, commentCpu, jumpAfterCpu;
};

class Bench {
public:
    Bench()
    {
        hab_ = WinInitialize(0);
        hmq_ = WinCreateMsgQueue(hab_, 0);
        WinRegisterClass(hab_, "HighlightBenchOwner", WinDefWindowProc, 0, 0);
        owner_ = WinCreateWindow(HWND_DESKTOP, "HighlightBenchOwner", "", WS_VISIBLE, 0, 0, 800, 600, 0, HWND_TOP, 1,
                                 nullptr, nullptr);
    }

    ~Bench()
    {
        WinDestroyWindow(owner_);
        WinDestroyMsgQueue(hmq_);
        WinTerminate(hab_);
    }

    void Run(const std::string& path, bool highlight, Figures& figures)
    {
        NewControl();
        Step open;
        Open(path, highlight);
        open.done(figures.open, figures.openCpu);
        Step jump;
        JumpToEnd();
        jump.done(figures.jump, figures.jumpCpu);
        KeyAtEnd(figures.key, figures.keyCpu);
        MoveTo(0);
        Widget()->viewport()->repaint();
        Step comment;
        CommentAtTop();
        comment.done(figures.comment, figures.commentCpu);
        Step jumpAfter;
        JumpToEnd();
        jumpAfter.done(figures.jumpAfter, figures.jumpAfterCpu);
    }

private:
    ULONG Send(ULONG msg, MPARAM mp1 = nullptr, MPARAM mp2 = nullptr)
    {
        return LONGFROMMR(WinSendMsg(mle_, msg, mp1, mp2));
    }

    QAbstractScrollArea* Widget() { return static_cast<QAbstractScrollArea*>(pm::WidgetOf(mle_)); }

    void NewControl()
    {
        if (mle_)
            WinDestroyWindow(mle_);
        PmPumpMessages();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        mle_ = WinCreateWindow(owner_, WC_MLE, "", WS_VISIBLE | MLS_HSCROLL | MLS_VSCROLL, 0, 0, 800, 600, owner_,
                               HWND_TOP, 257, nullptr, nullptr);
        PmPumpMessages();
        Widget()->setFocus();
    }

    void Open(const std::string& path, bool highlight)
    {
        Send(MLM_SETHIGHLIGHT, MPFROMLONG(highlight ? MLHL_REXX : MLHL_NONE));
        std::FILE* file = std::fopen(path.c_str(), "rb");
        std::fseek(file, 0, SEEK_END);
        Send(MLM_SETIMPORTSIZE, MPFROMLONG(static_cast<ULONG>(std::ftell(file))));
        std::fseek(file, 0, SEEK_SET);
        std::vector<char> buffer(kChunk);
        IPT point = -1;
        for (;;) {
            const std::size_t read = std::fread(buffer.data(), 1, kChunk, file);
            if (read == 0)
                break;
            Send(MLM_SETIMPORTEXPORT, buffer.data(), MPFROMLONG(static_cast<ULONG>(read)));
            Send(MLM_IMPORT, &point, MPFROMLONG(static_cast<ULONG>(read)));
        }
        std::fclose(file);
        Send(MLM_SETCHANGED, MPFROMLONG(FALSE));
        Send(MLM_SETSEL, 0, 0);
        PmPumpMessages();
        Widget()->viewport()->repaint();
    }

    void MoveTo(IPT point) { Send(MLM_SETSEL, MPFROMLONG(static_cast<ULONG>(point)), MPFROMLONG(static_cast<ULONG>(point))); }

    void JumpToEnd()
    {
        MoveTo(static_cast<IPT>(Send(MLM_QUERYTEXTLENGTH)));
        Widget()->viewport()->repaint();
    }

    void Press(int key, const QString& text)
    {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(Widget(), &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(Widget(), &up);
    }

    // The median of 40 presses.
    void KeyAtEnd(std::vector<double>& wall, std::vector<double>& cpu)
    {
        std::vector<double> times, processor;
        for (int press = 0; press < 40; ++press) {
            Step step;
            Press(Qt::Key_X, "x");
            Widget()->viewport()->repaint();
            step.done(times, processor);
        }
        wall.push_back(Median(times));
        cpu.push_back(Median(processor));
    }

    void CommentAtTop()
    {
        Press(Qt::Key_Slash, "/");
        Press(Qt::Key_Asterisk, "*");
        Widget()->viewport()->repaint();
    }

    HAB hab_ = 0;
    HMQ hmq_ = 0;
    HWND owner_ = 0;
    HWND mle_ = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    const int megabytes = argc > 1 ? std::atoi(argv[1]) : 50;
    const char* runsText = std::getenv("HIGHLIGHT_BENCH_RUNS");
    const int runs = runsText ? std::max(1, std::atoi(runsText)) : 3;
    char pattern[] = "/tmp/highlight_bench_XXXXXX";
    const char* folder = mkdtemp(pattern);
    if (!folder) {
        std::perror("mkdtemp");
        return 1;
    }
    const std::string path = std::string(folder) + "/procedure.cmd";
    WriteProcedure(path, static_cast<std::size_t>(megabytes) * 1024 * 1024);

    Bench bench;
    Figures off, on;
    for (int run = 0; run < runs; ++run) {
        bench.Run(path, false, off);
        bench.Run(path, true, on);
    }
    std::printf("%d MB, medians of %d runs: clock (processor)   highlighting off        highlighting on\n",
                megabytes, runs);
    auto row = [](const char* what, const std::vector<double>& offWall, const std::vector<double>& offCpu,
                  const std::vector<double>& onWall, const std::vector<double>& onCpu, double scale, const char* unit) {
        std::printf("%-34s %9.3f (%7.3f) %s   %9.3f (%7.3f) %s\n", what, Median(offWall) * scale,
                    Median(offCpu) * scale, unit, Median(onWall) * scale, Median(onCpu) * scale, unit);
    };
    row("open to first paint", off.open, off.openCpu, on.open, on.openCpu, 1.0, "s ");
    std::printf("%-34s clock %.2f, processor %.2f\n", "  ratio on/off", Median(on.open) / Median(off.open),
                Median(on.openCpu) / Median(off.openCpu));
    row("jump to the end + repaint", off.jump, off.jumpCpu, on.jump, on.jumpCpu, 1.0, "s ");
    row("key at the end + repaint", off.key, off.keyCpu, on.key, on.keyCpu, 1000.0, "ms");
    row("\"/*\" typed at the top + repaint", off.comment, off.commentCpu, on.comment, on.commentCpu, 1000.0, "ms");
    row("jump to the end after that", off.jumpAfter, off.jumpAfterCpu, on.jumpAfter, on.jumpAfterCpu, 1.0, "s ");
    unlink(path.c_str());
    rmdir(folder);
    return 0;
}
