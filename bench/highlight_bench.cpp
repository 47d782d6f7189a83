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
// Times are medians of the runs (3 unless HIGHLIGHT_BENCH_RUNS says).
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
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
constexpr ULONG kChunk = 4096;

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

struct Figures {
    std::vector<double> open, jump, key, comment, jumpAfter;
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
        figures.open.push_back(Open(path, highlight));
        figures.jump.push_back(JumpToEnd());
        figures.key.push_back(KeyAtEnd());
        figures.comment.push_back(CommentAtTop());
        figures.jumpAfter.push_back(JumpToEnd());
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

    double Open(const std::string& path, bool highlight)
    {
        const auto start = Clock::now();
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
        return Seconds(start);
    }

    void MoveTo(IPT point) { Send(MLM_SETSEL, MPFROMLONG(static_cast<ULONG>(point)), MPFROMLONG(static_cast<ULONG>(point))); }

    double JumpToEnd()
    {
        const auto start = Clock::now();
        MoveTo(static_cast<IPT>(Send(MLM_QUERYTEXTLENGTH)));
        Widget()->viewport()->repaint();
        return Seconds(start);
    }

    void Press(int key, const QString& text)
    {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(Widget(), &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(Widget(), &up);
    }

    // Milliseconds, the median of 40 presses.
    double KeyAtEnd()
    {
        std::vector<double> times;
        for (int press = 0; press < 40; ++press) {
            const auto start = Clock::now();
            Press(Qt::Key_X, "x");
            Widget()->viewport()->repaint();
            times.push_back(Seconds(start) * 1000.0);
        }
        return Median(times);
    }

    double CommentAtTop()
    {
        MoveTo(0);
        Widget()->viewport()->repaint();
        const auto start = Clock::now();
        Press(Qt::Key_Slash, "/");
        Press(Qt::Key_Asterisk, "*");
        Widget()->viewport()->repaint();
        return Seconds(start);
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
    std::printf("%d MB, medians of %d runs        highlighting off   highlighting on\n", megabytes, runs);
    std::printf("open to first paint              %10.3f s      %10.3f s   (ratio %.2f)\n", Median(off.open),
                Median(on.open), Median(on.open) / Median(off.open));
    std::printf("jump to the end + repaint        %10.3f s      %10.3f s\n", Median(off.jump), Median(on.jump));
    std::printf("key at the end + repaint         %10.3f ms     %10.3f ms\n", Median(off.key), Median(on.key));
    std::printf("\"/*\" typed at the top + repaint  %10.3f ms     %10.3f ms\n", Median(off.comment) * 1000.0,
                Median(on.comment) * 1000.0);
    std::printf("jump to the end after that       %10.3f s      %10.3f s\n", Median(off.jumpAfter),
                Median(on.jumpAfter));
    unlink(path.c_str());
    rmdir(folder);
    return 0;
}
