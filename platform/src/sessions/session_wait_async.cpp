// Waiting for a session while the message loop runs: the processes still to
// end and the pipes that sessions write into are watched by Qt's event
// dispatcher, where the loop sleeps while its queue is empty, so the wait
// costs nothing until something happens.

#include "pm/session.h"
#include "pm/win.h"

#include "files/dos_pipe_reserve.h"
#include "sessions/session_reaping.h"
#include "sessions/session_table.h"

#include <QCoreApplication>
#include <QObject>
#include <QSocketNotifier>
#include <QTimer>
#include <QtGlobal>

#include <cerrno>
#include <map>
#include <memory>
#include <set>
#include <unistd.h>

namespace pm {

namespace {

// As in DosWaitChild: at most this many processes are watched at once; the
// rest are looked at again whenever one of those ends.
constexpr std::size_t kMostWatched = 64;
// Where the kernel has no pidfd_open (before Linux 5.3), and while an ended
// member waits for its parent to reap it, the session is looked at again
// after this long.
constexpr int kFallbackMs = 20;

// Tells hwnd with msg when the goal is reached; a watch without a window only
// reaps the session's processes as they end.
class ChildEndWatch : public QObject {
public:
    ChildEndWatch(ProcessGroup::Goal goal, PID pid, HWND hwnd, ULONG msg)
        : goal_(goal), pid_(pid), hwnd_(hwnd), msg_(msg)
    {
    }
    ~ChildEndWatch() override { ForgetProcesses(); }

    void Check();
    void WatchProcesses(const std::vector<pid_t>& pending);

private:
    void ForgetProcesses();
    void WatchPipes();
    void CheckSoon(int milliseconds);

    ProcessGroup::Goal goal_;
    PID pid_;
    HWND hwnd_;
    ULONG msg_;
    std::vector<std::pair<int, std::unique_ptr<QSocketNotifier>>> processes_;
    std::map<int, std::unique_ptr<QSocketNotifier>> pipes_;
    std::set<int> exhaustedPipes_;
    bool checkScheduled_ = false;
    bool done_ = false;
};

void ChildEndWatch::ForgetProcesses()
{
    for (auto& [fd, notifier] : processes_) {
        notifier.reset();
        close(fd);
    }
    processes_.clear();
}

void ChildEndWatch::CheckSoon(int milliseconds)
{
    if (checkScheduled_)
        return;
    checkScheduled_ = true;
    QTimer::singleShot(milliseconds, this, [this] {
        checkScheduled_ = false;
        Check();
    });
}

void ChildEndWatch::WatchProcesses(const std::vector<pid_t>& pending)
{
    bool watchable = !pending.empty();
    for (pid_t member : pending) {
        if (processes_.size() == kMostWatched)
            break;
        const int fd = ProcessGroup::OpenProcessDescriptor(member);
        if (fd < 0) {
            if (errno == ESRCH) // gone already: look again at once
                CheckSoon(0);
            else
                watchable = false;
            continue;
        }
        auto notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, this, [this] { CheckSoon(0); });
        processes_.emplace_back(fd, std::move(notifier));
    }
    if (!watchable)
        CheckSoon(kFallbackMs);
}

// A session that writes more than a pipe holds stops until someone reads;
// what arrives is kept in the reserve, which DosRead hands out first.
void ChildEndWatch::WatchPipes()
{
    for (int fd : PipeReserve::Instance().PipesFedBySessions()) {
        if (pipes_.count(fd) || exhaustedPipes_.count(fd))
            continue;
        auto notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        QObject::connect(notifier.get(), &QSocketNotifier::activated, this, [this, fd] {
            if (!PipeReserve::Instance().ReadAhead(fd)) {
                exhaustedPipes_.insert(fd);
                pipes_[fd]->setEnabled(false);
            }
        });
        pipes_.emplace(fd, std::move(notifier));
    }
}

void ChildEndWatch::Check()
{
    if (done_)
        return;
    ForgetProcesses();
    Session* session = SessionTable::Instance().FindByLeader(static_cast<pid_t>(pid_));
    std::vector<pid_t> pending;
    const bool reached = session == nullptr || session->ended || session->group.Reached(goal_, pending);
    if (reached) {
        if (session != nullptr && goal_ == ProcessGroup::Goal::AllEnded)
            session->ended = true;
        done_ = true;
        for (auto& [fd, notifier] : pipes_)
            notifier->setEnabled(false);
        if (hwnd_ != 0)
            WinPostMsg(hwnd_, msg_, MPFROMLONG(pid_), nullptr);
        deleteLater();
        return;
    }
    WatchProcesses(pending);
    // Reading ahead is for whoever waits for the session's output.
    if (hwnd_ != 0)
        WatchPipes();
}

} // namespace

// Nobody need wait for a session: a terminal window that the user closed
// would stay a zombie of this process until the next session started. Only
// the main process is watched until it ends, which costs one descriptor; the
// rest of the session is looked for then.
void ReapSessionAsItEnds(pid_t leader)
{
    // Without an application there is no loop to watch from.
    if (QCoreApplication::instance() == nullptr)
        return;
    auto* watch = new ChildEndWatch(ProcessGroup::Goal::AllEnded, static_cast<PID>(leader), 0, 0);
    watch->WatchProcesses({leader});
}

} // namespace pm

APIRET DosWaitChildAsync(ULONG action, PID pid, HWND hwnd, ULONG msg)
{
    if (action != DCWA_PROCESS && action != DCWA_PROCESSTREE) {
        qWarning("DosWaitChildAsync: unknown action %u", action);
        return ERROR_INVALID_PARAMETER;
    }
    if (pm::SessionTable::Instance().FindByLeader(static_cast<pid_t>(pid)) == nullptr)
        return ERROR_INVALID_PROCID;
    const auto goal = action == DCWA_PROCESSTREE ? pm::ProcessGroup::Goal::AllEnded : pm::ProcessGroup::Goal::LeaderEnded;
    auto* watch = new pm::ChildEndWatch(goal, pid, hwnd, msg);
    watch->Check();
    return NO_ERROR;
}
