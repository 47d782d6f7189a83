// Search and replace in the real program, beside sed.
//
//   search_bench [--quick]
//
// The program's window is built in this process as main() builds it (the
// application objects, BPMCC, the settings in a temporary folder), with a
// procedure of CR LF REXX-like lines opened at start. The Search and Replace
// command (225) is sent as the menu sends it; the dialog and the questions
// are answered through the platform's modal hook, as a test script does.
//
// - Change All without the question, 100 000 matches of "x" replaced by "y",
//   in procedures of 10 and 50 MB: command to quiet queue, then the result is
//   exported and compared with what sed 's/x/y/g' makes of the same file.
//   Beside it: sed itself on the file, in the same run; the command with a
//   search text that is nowhere (the dialog's own cost); a key typed at the
//   end and an arrow key afterwards, each with its repaint (is the window
//   still responsive?), beside the first key typed at the end after opening;
//   Undo of the whole change (command 201) and its redo.
// - Change All with the question, answered No each time, on 2 500, 5 000 and
//   10 000 matches in procedures of 1 KB per match: the time per question
//   stays the same when the loop is linear.
// - Copy (command 203) of 10 MB, Paste (command 204) of what the program
//   copied itself, and of 10 MB with LF line ends that another program
//   (xclip) holds, when the bench runs on an X server.
//
// Times are medians of 5 runs (3 for the question loop and at 50 MB; --quick:
// one). Each run opens the file anew.
#include "framework/PMApp.h"
#include "mainwin/TMyWindow.h"
#include "resources/ids.h"
#include "state/EditorState.h"
#include "window/wm.h"

#include "pm/dos.h"
#include "pm/mle.h"
#include "pm/profile.h"
#include "pm/testhooks.h"
#include "pm/win.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QProcess>
#include <QTimer>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0.0 : values[values.size() / 2];
}

// REXX-like lines with CR LF, about `bytes` in all; `matches` of them, spread
// evenly, hold one "x" each, and no other line holds one.
void WriteProcedure(const std::string& path, std::size_t bytes, long matches)
{
    static const char* const kLines[] = {
        "/* compute the totals of line %ld */",
        "say 'processing record' %ld",
        "if total > %ld then do",
        "  total = total + value.%ld",
        "  call lineout log, 'record' %ld 'ok'",
        "end",
        "parse arg first rest /* %ld */",
        "do i = 1 to %ld; say i; end",
    };
    char line[128];
    auto format = [&line](long number, bool match) {
        const int length = match ? std::snprintf(line, sizeof line - 2, "  x.%ld = total", number)
                                 : std::snprintf(line, sizeof line - 2, kLines[number % 8], number);
        line[length] = '\r';
        line[length + 1] = '\n';
        return static_cast<std::size_t>(length) + 2;
    };
    long lines = 0;
    for (std::size_t size = 0; size < bytes; ++lines) size += format(lines, false);
    const long every = std::max(1L, lines / matches);
    auto isMatch = [every, matches](long number) { return number % every == 0 && number / every < matches; };
    // Lines with an "x" are shorter: more lines make up the size.
    std::size_t size = 0;
    for (long number = 0; number < lines; ++number) size += format(number, isMatch(number));
    for (; size < bytes; ++lines) size += format(lines, isMatch(lines));
    std::ofstream out(path, std::ios::binary);
    for (long number = 0; number < lines; ++number) {
        out.write(line, static_cast<std::streamsize>(format(number, isMatch(number))));
    }
}

double RunShell(const std::string& command)
{
    const auto start = Clock::now();
    const int status = std::system(command.c_str());
    const double seconds = Seconds(start);
    if (status != 0) std::fprintf(stderr, "command failed: %s\n", command.c_str());
    return seconds;
}

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

std::string EditText()
{
    std::string text;
    std::vector<char> chunk(1 << 20);
    IPT from = 0;
    WinSendMsg(hwndEdit, MLM_SETIMPORTEXPORT, MPFROMP(chunk.data()), MPFROMLONG(static_cast<ULONG>(chunk.size())));
    for (;;) {
        ULONG count = static_cast<ULONG>(chunk.size());
        const ULONG got = LONGFROMMR(WinSendMsg(hwndEdit, MLM_EXPORT, MPFROMP(&from), MPFROMP(&count)));
        if (got == 0) break;
        text.append(chunk.data(), got);
    }
    return text;
}

// What the modal hook does with the search dialog and the questions.
struct Script {
    const char* find = "x";
    const char* replacement = "y";
    bool prompt = false;
    long questions = 0;
};
Script script;

void Hook(HWND hwnd, void*)
{
    if (PmIsMessageBox(hwnd)) {
        ++script.questions;
        // Answered as the user's click arrives: through the event loop, whose
        // turn also deletes the box before.
        const HWND no = WinWindowFromID(hwnd, MBID_NO);
        QTimer::singleShot(0, [no] { PmPressButton(no); });
        return;
    }
    WinSetDlgItemText(hwnd, SEARCH_TEXT, script.find);
    WinSetDlgItemText(hwnd, SEARCH_REPLACE_TEXT, script.replacement);
    // Case sensitive, Change All, Forward, Entire scope.
    const std::pair<USHORT, USHORT> checks[] = {
        {SEARCH_CASE_SENSITIVE, 1}, {SEARCH_PROMPT_ON_REPLACE, script.prompt ? 1 : 0}, {SEARCH_CHANGE_ALL, 1},
        {SEARCH_FORWARD, 1},        {SEARCH_BACKWARD, 0},   {SEARCH_FROM_CURSOR, 0},   {SEARCH_ENTIRE_SCOPE, 1}};
    for (const auto& [id, state] : checks) WinSendDlgItemMsg(hwnd, id, BM_SETCHECK, MPFROMSHORT(state), nullptr);
    PmPressButton(WinWindowFromID(hwnd, BTN_CHANGE));
}

// The program's window with a procedure opened at start, as main() builds it.
class Program {
public:
    explicit Program(const std::string& path)
    {
        std::strcpy(fileName, path.c_str());
        HMODULE module;
        if (DosLoadModule(loadErrorBuffer, sizeof loadErrorBuffer, "BPMCC", &module) != NO_ERROR)
            std::fprintf(stderr, "BPMCC did not load\n");
        application = std::make_unique<PMApp>();
        hab = PMApp::hab;
        window = std::make_unique<TMyWindow>();
        PmPumpMessages();
    }
    ~Program()
    {
        WinSendMsg(hwndEdit, MLM_SETCHANGED, MPFROMSHORT(FALSE), nullptr);
        window.reset();
        application.reset();
    }
    // A command as the menu sends it, until everything it caused has settled.
    static double Command(USHORT id)
    {
        const auto start = Clock::now();
        WinPostMsg(hwndClient, WM_COMMAND, MPFROMSHORT(id), MPFROM2SHORT(CMDSRC_MENU, TRUE));
        PmPumpMessages();
        return Seconds(start);
    }
    static IPT TextLength() { return static_cast<IPT>(LONGFROMMR(WinSendMsg(hwndEdit, MLM_QUERYTEXTLENGTH, nullptr, nullptr))); }
    static void Select(IPT anchor, IPT cursor)
    {
        WinSendMsg(hwndEdit, MLM_SETSEL, MPFROMLONG(static_cast<ULONG>(anchor)), MPFROMLONG(static_cast<ULONG>(cursor)));
    }
    // A key at the end of the text as the user's key arrives, with its repaint; milliseconds.
    static double KeyAtEnd(int key, const QString& text)
    {
        const IPT end = TextLength();
        Select(end, end);
        auto* widget = static_cast<QAbstractScrollArea*>(pm::WidgetOf(hwndEdit));
        const auto start = Clock::now();
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(widget, &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
        QApplication::sendEvent(widget, &up);
        widget->viewport()->repaint();
        PmPumpMessages();
        return Seconds(start) * 1000.0;
    }

private:
    std::unique_ptr<PMApp> application;
    std::unique_ptr<TMyWindow> window;
};

struct ChangeAllFigures {
    std::vector<double> change, nothing, sed, openedKey, firstKey, arrowKey, undo, redo;
    bool identical = true;
    bool undone = true;
};

void MeasureChangeAll(const std::string& folder, int megabytes, long matches, int runs)
{
    const std::string source = folder + "/change" + std::to_string(megabytes) + ".cmd";
    const std::string sedOut = folder + "/sed.cmd";
    WriteProcedure(source, static_cast<std::size_t>(megabytes) << 20, matches);
    RunShell("sed 's/x/y/g' '" + source + "' > '" + sedOut + "'");
    const std::string expected = ReadAll(sedOut);
    const std::string original = ReadAll(source);
    ChangeAllFigures figures;
    for (int run = 0; run < runs; ++run) {
        figures.sed.push_back(RunShell("sed 's/x/y/g' '" + source + "' > '" + sedOut + "'"));
        Program program(source);
        figures.openedKey.push_back(Program::KeyAtEnd(Qt::Key_Z, "z"));
        Program::Command(CMD_UNDO);
        Program::Select(0, 0);
        script = Script{"no such text", "y", false, 0};
        figures.nothing.push_back(Program::Command(CMD_SEARCH));
        script = Script{"x", "y", false, 0};
        figures.change.push_back(Program::Command(CMD_SEARCH));
        figures.undo.push_back(Program::Command(CMD_UNDO));  // back to the file's text
        figures.undone = figures.undone && EditText() == original;
        figures.redo.push_back(Program::Command(CMD_UNDO));  // and the change again
        figures.identical = figures.identical && EditText() == expected;
        figures.firstKey.push_back(Program::KeyAtEnd(Qt::Key_Z, "z"));
        figures.arrowKey.push_back(Program::KeyAtEnd(Qt::Key_Left, QString()));
    }
    std::printf("\n== Change All, %d MB (%zu bytes), %ld matches of 'x', median of %d runs\n", megabytes,
                static_cast<std::size_t>(fs::file_size(source)), matches, runs);
    std::printf("Change All (command 225)          %8.3f s  (sed 's/x/y/g' %8.3f s, ratio %.2f)\n",
                Median(figures.change), Median(figures.sed), Median(figures.change) / Median(figures.sed));
    std::printf("  the same with nothing to change %8.3f s\n", Median(figures.nothing));
    std::printf("  result identical to sed's      %s\n", figures.identical ? "yes" : "NO");
    std::printf("typed key at end + repaint after  %8.3f ms  (the first after opening: %.3f ms)\n",
                Median(figures.firstKey), Median(figures.openedKey));
    std::printf("arrow key at end + repaint after  %8.3f ms\n", Median(figures.arrowKey));
    std::printf("Undo of the change (command 201)  %8.3f s, again (redo) %.3f s\n", Median(figures.undo),
                Median(figures.redo));
    std::printf("  one Undo gives the file's text  %s\n", figures.undone ? "yes" : "NO");
    fs::remove(source);
    fs::remove(sedOut);
}

void MeasureQuestions(const std::string& folder, long matches, int runs)
{
    const std::string source = folder + "/questions.cmd";
    WriteProcedure(source, static_cast<std::size_t>(matches) << 10, matches);
    std::vector<double> times;
    long asked = 0;
    for (int run = 0; run < runs; ++run) {
        Program program(source);
        script = Script{"x", "y", true, 0};
        times.push_back(Program::Command(CMD_SEARCH));
        asked = script.questions;
    }
    std::printf("%6ld matches, %5.1f MB: %8.3f s, %6.1f us a question (%ld asked)\n", matches,
                static_cast<double>(fs::file_size(source)) / (1 << 20), Median(times),
                Median(times) / static_cast<double>(matches) * 1e6, asked);
    fs::remove(source);
}

// Another program holds text on the clipboard until it is killed.
class OtherProgram {
public:
    explicit OtherProgram(const std::string& path)
    {
        QClipboard* clipboard = QGuiApplication::clipboard();
        QEventLoop loop;
        QObject::connect(clipboard, &QClipboard::dataChanged, &loop, &QEventLoop::quit);
        QTimer::singleShot(60000, &loop, [&loop] { loop.exit(1); });
        xclip.setStandardInputFile(QString::fromStdString(path));
        xclip.start("xclip", {"-i", "-selection", "clipboard", "-quiet"});
        ready = xclip.waitForStarted() && loop.exec() == 0;
    }
    ~OtherProgram()
    {
        xclip.kill();
        xclip.waitForFinished();
    }
    bool ready = false;

private:
    QProcess xclip;
};

// Paste of 10 MB the program copied itself, and, on an X server, of 10 MB
// with LF line ends that another program holds.
void MeasurePaste(const std::string& folder, int runs)
{
    const std::string source = folder + "/paste.cmd";
    const std::string lines = folder + "/paste.txt";
    WriteProcedure(source, 10u << 20, 100000);
    RunShell("sed 's/\\r$//' '" + source + "' > '" + lines + "'");
    const bool x11 = QGuiApplication::platformName() == "xcb";
    std::vector<double> copies, pastes, foreign;
    bool whole = true;
    for (int run = 0; run < runs; ++run) {
        Program program(source);
        const IPT length = Program::TextLength();
        Program::Select(0, length);
        copies.push_back(Program::Command(CMD_COPY));
        Program::Select(length, length);
        pastes.push_back(Program::Command(CMD_PASTE));
        whole = whole && Program::TextLength() == 2 * length;
        if (!x11) continue;
        OtherProgram other(lines);
        if (!other.ready) {
            std::fprintf(stderr, "xclip did not take the clipboard\n");
            continue;
        }
        Program::Select(0, 0);
        foreign.push_back(Program::Command(CMD_PASTE));
        whole = whole && Program::TextLength() == 3 * length;
    }
    std::printf("\n== Clipboard, 10 MB (%zu bytes), median of %d runs\n", static_cast<std::size_t>(fs::file_size(source)),
                runs);
    std::printf("Copy (command 203)                %8.3f s\n", Median(copies));
    std::printf("Paste of the program's copy (204) %8.3f s\n", Median(pastes));
    if (x11)
        std::printf("Paste of another program's text  %8.3f s\n", Median(foreign));
    else
        std::printf("Paste of another program's text   (needs an X server: run under xvfb-run)\n");
    std::printf("  all of the text pasted          %s\n", whole ? "yes" : "NO");
    fs::remove(source);
    fs::remove(lines);
}

}  // namespace

int main(int argc, char* argv[])
{
    const bool quick = argc > 1 && std::strcmp(argv[1], "--quick") == 0;
    const fs::path folder = fs::temp_directory_path() / ("search-bench-" + std::to_string(getpid()));
    fs::create_directories(folder);
    setenv("USER_INI", (folder / "user.ini").c_str(), 1);
    setenv("XDG_CONFIG_HOME", folder.c_str(), 1);
    PrfWriteProfileString(HINI_USERPROFILE, "Quillet", "Directory", folder.c_str());
    PmSetModalHook(&Hook, nullptr);

    MeasureChangeAll(folder, 10, 100000, quick ? 1 : 5);
    MeasureChangeAll(folder, 50, 100000, quick ? 1 : 3);
    std::printf("\n== Change All with the question, answered No each time, median of %d runs\n", quick ? 1 : 3);
    for (long matches : {2500L, 5000L, 10000L}) MeasureQuestions(folder, matches, quick ? 1 : 3);
    MeasurePaste(folder, quick ? 1 : 5);

    PmSetModalHook(nullptr, nullptr);
    fs::remove_all(folder);
    return 0;
}
