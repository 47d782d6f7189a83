#include "run_report.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <deque>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace cmd {

namespace {

constexpr const char* kVariable = "QUILLET_RUN_REPORT";
// A report goes in one write of at most PIPE_BUF bytes, which the pipe takes
// whole or not at all, so the editor never reads half of one.
constexpr std::size_t kReportLimit = PIPE_BUF;
constexpr std::size_t kLineLimit = 1000;
constexpr std::size_t kLinesKept = 8;

std::string channel;
std::deque<std::string> traceLines;

// Regina reports an error in lines that begin at the margin; the traceback
// before them is indented. The report is the last lines at the margin.
std::string ErrorLines()
{
    std::string lines;
    auto first = traceLines.end();
    while (first != traceLines.begin() && !(first - 1)->empty() && (first - 1)->front() != ' ')
        --first;
    for (auto line = first; line != traceLines.end(); ++line)
        lines += *line + "\n";
    return lines;
}

}  // namespace

void TakeRunReportChannel()
{
    const char* value = std::getenv(kVariable);
    channel = value != nullptr ? value : "";
    unsetenv(kVariable);
}

void ForgetRunReportChannel()
{
    channel.clear();
}

bool HasRunReportChannel()
{
    return !channel.empty();
}

void NoteTraceLine(const std::string& line)
{
    traceLines.push_back(line.substr(0, kLineLimit));
    if (traceLines.size() > kLinesKept)
        traceLines.pop_front();
}

void SendRunReport(const std::string& path, bool withError)
{
    if (channel.empty())
        return;
    char real[PATH_MAX];
    std::string report = (realpath(path.c_str(), real) != nullptr ? std::string(real) : path) + "\n";
    if (withError)
        report += ErrorLines();
    if (report.size() > kReportLimit)
        report.resize(kReportLimit);
    // Only the editor's own pipe: never a file that might stand in its
    // place, and never a wait for a reader that has gone.
    const int fd = open(channel.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat info {};
    if (fstat(fd, &info) == 0 && S_ISFIFO(info.st_mode) && info.st_uid == getuid()) {
        // An editor that stops reading meanwhile must not end this process
        // with SIGPIPE: its exit code is the procedure's.
        struct sigaction ignore {};
        ignore.sa_handler = SIG_IGN;
        struct sigaction previous {};
        sigaction(SIGPIPE, &ignore, &previous);
        ssize_t written;
        do
            written = write(fd, report.data(), report.size());
        while (written < 0 && errno == EINTR);
        sigaction(SIGPIPE, &previous, nullptr);
    }
    close(fd);
}

}  // namespace cmd
