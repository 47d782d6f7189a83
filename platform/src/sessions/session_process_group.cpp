#include "sessions/session_process_group.h"

#include "files/dos_pipe_reserve.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <set>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

namespace pm {

namespace {

// poll() takes this many process descriptors at once; more members are waited
// for in later rounds, since every round ends with a fresh look at the group.
constexpr std::size_t kMostWatched = 64;

// Used only where the kernel has no pidfd_open (before Linux 5.3): then the
// wait looks at the group again after this long.
constexpr int kFallbackPollMs = 20;

struct ProcessState {
    char state = '\0';
    pid_t group = 0;
};

// Fields 3 and 5 of /proc/<pid>/stat; the command name before them may hold
// blanks and parentheses, so the fields are counted from the last ')'.
bool ReadProcessState(const char* pidText, ProcessState& result)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%s/stat", pidText);
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    char text[512];
    const ssize_t got = read(fd, text, sizeof text - 1);
    close(fd);
    if (got <= 0)
        return false;
    text[got] = '\0';
    const char* close = std::strrchr(text, ')');
    if (close == nullptr)
        return false;
    int parent = 0;
    int group = 0;
    if (std::sscanf(close + 1, " %c %d %d", &result.state, &parent, &group) != 3)
        return false;
    result.group = group;
    return true;
}

int OpenProcessDescriptor(pid_t pid)
{
#ifdef SYS_pidfd_open
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
    errno = ENOSYS;
    return -1;
#endif
}

int MillisecondsUntil(std::optional<ProcessGroup::Clock::time_point> deadline)
{
    if (!deadline)
        return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - ProcessGroup::Clock::now());
    return static_cast<int>(std::max<long long>(0, left.count()));
}

} // namespace

ProcessGroup::ProcessGroup(pid_t leader)
    : leader_(leader)
{
}

void ProcessGroup::BecomeSubreaper()
{
    static const bool done = prctl(PR_SET_CHILD_SUBREAPER, 1) == 0;
    (void)done;
}

void ProcessGroup::Record(pid_t pid, int status)
{
    if (pid == leader_) {
        leaderReaped_ = true;
        leaderStatus_ = status;
    }
}

void ProcessGroup::ReapEnded()
{
    int status = 0;
    for (;;) {
        const pid_t pid = waitpid(-leader_, &status, WNOHANG);
        if (pid > 0)
            Record(pid, status);
        else if (!(pid < 0 && errno == EINTR))
            break;
    }
    // The leader may have left its own group (setsid) and so escaped the wait above.
    if (!leaderReaped_) {
        pid_t pid;
        do
            pid = waitpid(leader_, &status, WNOHANG);
        while (pid < 0 && errno == EINTR);
        if (pid == leader_)
            Record(pid, status);
        else if (pid < 0 && errno == ECHILD)
            Record(leader_, 0); // reaped elsewhere (SIGCHLD ignored): the status is lost
    }
}

bool ProcessGroup::HasUnreapedChild()
{
    // waitid can look without reaping; waitpid cannot.
    for (;;) {
        siginfo_t info {};
        const int result = waitid(P_PGID, static_cast<id_t>(leader_), &info, WEXITED | WNOHANG | WNOWAIT);
        if (result < 0 && errno == EINTR)
            continue;
        return result == 0;
    }
}

std::vector<pid_t> ProcessGroup::LiveMembers() const
{
    std::vector<pid_t> members;
    DIR* folder = opendir("/proc");
    if (folder == nullptr)
        return members;
    while (dirent* entry = readdir(folder)) {
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9')
            continue;
        ProcessState process;
        if (ReadProcessState(entry->d_name, process) && process.group == leader_ && process.state != 'Z' && process.state != 'X')
            members.push_back(static_cast<pid_t>(std::atoi(entry->d_name)));
    }
    closedir(folder);
    return members;
}

bool ProcessGroup::HasLiveMember()
{
    ReapEnded();
    return !leaderReaped_ || HasUnreapedChild() || !LiveMembers().empty();
}

void ProcessGroup::Signal(int signal) const
{
    kill(-leader_, signal);
    // A leader that left its group is still the session's main process.
    if (!leaderReaped_)
        kill(leader_, signal);
}

bool ProcessGroup::WaitFor(Goal goal, std::optional<Clock::time_point> deadline, bool drainPipes)
{
    for (;;) {
        ReapEnded();
        std::vector<pid_t> pending;
        if (!leaderReaped_)
            pending.push_back(leader_);
        if (goal == Goal::AllEnded) {
            for (pid_t member : LiveMembers()) {
                if (member != leader_)
                    pending.push_back(member);
            }
            if (pending.empty() && !HasUnreapedChild())
                return true;
        } else if (pending.empty()) {
            return true;
        }
        if (deadline && Clock::now() >= *deadline)
            return false;
        WaitOnce(pending, deadline, drainPipes);
    }
}

// Sleeps in poll() until one of the processes ends (its pidfd becomes
// readable), the deadline passes, or the processes cannot be watched. Output
// arriving in the drained pipes is read ahead without ending the sleep.
void ProcessGroup::WaitOnce(const std::vector<pid_t>& members, std::optional<Clock::time_point> deadline, bool drainPipes)
{
    std::vector<pollfd> watched;
    bool watchable = !members.empty();
    for (pid_t member : members) {
        if (watched.size() == kMostWatched)
            break;
        const int fd = OpenProcessDescriptor(member);
        if (fd >= 0) {
            watched.push_back({fd, POLLIN, 0});
            continue;
        }
        watchable = false;
        if (errno == ESRCH) // already gone: look at the group again at once
            deadline = Clock::now();
    }
    const std::size_t processCount = watched.size();
    std::set<int> exhausted;
    const auto refillPipes = [&] {
        watched.resize(processCount);
        if (drainPipes) {
            for (int fd : PipeReserve::Instance().PipesFedBySessions()) {
                if (!exhausted.count(fd))
                    watched.push_back({fd, POLLIN, 0});
            }
        }
    };
    refillPipes();
    for (;;) {
        int timeout = MillisecondsUntil(deadline);
        if (!watchable && (timeout < 0 || timeout > kFallbackPollMs))
            timeout = kFallbackPollMs;
        const int ready = poll(watched.data(), watched.size(), timeout);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        const bool processEnded = std::any_of(watched.begin(), watched.begin() + processCount,
                                              [](const pollfd& entry) { return entry.revents != 0; });
        for (std::size_t i = processCount; i < watched.size(); ++i) {
            if (watched[i].revents != 0 && !PipeReserve::Instance().ReadAhead(watched[i].fd))
                exhausted.insert(watched[i].fd);
        }
        if (processEnded)
            break;
        refillPipes();
    }
    for (std::size_t i = 0; i < processCount; ++i)
        close(watched[i].fd);
}

} // namespace pm
