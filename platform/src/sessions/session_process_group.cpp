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

using ProcessState = ProcessGroup::ProcessState;

// Fields 3 to 5 of /proc/<pid>/stat; the command name before them may hold
// blanks and parentheses, so the fields are counted from the last ')'.
bool ReadProcessState(const char* pidText, ProcessState& result)
{
    char path[300];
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
    result.pid = static_cast<pid_t>(std::atoi(pidText));
    result.parent = parent;
    result.group = group;
    return true;
}

std::vector<ProcessState> AllProcesses()
{
    std::vector<ProcessState> processes;
    DIR* folder = opendir("/proc");
    if (folder == nullptr)
        return processes;
    while (dirent* entry = readdir(folder)) {
        if (entry->d_name[0] < '1' || entry->d_name[0] > '9')
            continue;
        ProcessState process;
        if (ReadProcessState(entry->d_name, process))
            processes.push_back(process);
    }
    closedir(folder);
    return processes;
}

// Whether the environment the process was started with holds the entry.
bool CarriesMark(pid_t pid, const std::string& mark)
{
    char path[64];
    std::snprintf(path, sizeof path, "/proc/%d/environ", static_cast<int>(pid));
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    std::string environment;
    char chunk[8192];
    ssize_t got;
    while ((got = read(fd, chunk, sizeof chunk)) > 0)
        environment.append(chunk, static_cast<std::size_t>(got));
    close(fd);
    for (std::size_t start = 0; start < environment.size();) {
        const std::size_t end = environment.find('\0', start);
        const std::size_t length = (end == std::string::npos ? environment.size() : end) - start;
        if (environment.compare(start, length, mark) == 0)
            return true;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return false;
}

bool IsGone(char state)
{
    return state == 'Z' || state == 'X';
}

int MillisecondsUntil(std::optional<ProcessGroup::Clock::time_point> deadline)
{
    if (!deadline)
        return -1;
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - ProcessGroup::Clock::now());
    return static_cast<int>(std::max<long long>(0, left.count()));
}

} // namespace

std::vector<ProcessState> ProcessGroup::ListProcesses()
{
    return AllProcesses();
}

ProcessGroup::ProcessGroup(pid_t leader, std::string mark, bool outsideMembers)
    : leader_(leader), mark_(std::move(mark)), outsideMembers_(outsideMembers)
{
}

void ProcessGroup::BecomeSubreaper()
{
    static const bool done = prctl(PR_SET_CHILD_SUBREAPER, 1) == 0;
    (void)done;
}

int ProcessGroup::OpenProcessDescriptor(pid_t pid)
{
#ifdef SYS_pidfd_open
    return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
    errno = ENOSYS;
    return -1;
#endif
}

void ProcessGroup::ReapOrphans(const std::vector<pid_t>& keep)
{
    // Looking at every process costs as much as starting a small program, and
    // this runs for every session, RexxTry's statements included: look only
    // when some child has ended and is not waited for yet.
    siginfo_t ended {};
    if (waitid(P_ALL, 0, &ended, WEXITED | WNOHANG | WNOWAIT) != 0 || ended.si_pid == 0)
        return;
    const pid_t self = getpid();
    const pid_t ownGroup = getpgrp();
    for (const ProcessState& process : AllProcesses()) {
        if (process.parent != self || process.state != 'Z' || process.group == ownGroup)
            continue;
        if (std::find(keep.begin(), keep.end(), process.pid) != keep.end())
            continue;
        int status = 0;
        pid_t pid;
        do
            pid = waitpid(process.pid, &status, WNOHANG);
        while (pid < 0 && errno == EINTR);
    }
}

void ProcessGroup::Record(pid_t pid, int status)
{
    if (pid == leader_) {
        leaderReaped_ = true;
        leaderStatus_ = status;
    }
}

void ProcessGroup::ReapGroup()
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

bool ProcessGroup::GroupHasProcess() const
{
    return kill(-leader_, 0) == 0 || errno == EPERM;
}

std::vector<pid_t> ProcessGroup::ReapAndListLive()
{
    ReapGroup();
    int status = 0;
    const std::vector<ProcessState> all = AllProcesses();
    const std::set<pid_t> members = MembersOf(all);
    const pid_t self = getpid();
    std::vector<pid_t> live;
    for (const ProcessState& process : all) {
        const bool member = members.count(process.pid) != 0;
        if (!IsGone(process.state)) {
            if (member) {
                live.push_back(process.pid);
                if (process.group != leader_)
                    outsideMembers_ = true;
            }
            continue;
        }
        // An adopted orphan that ended has no environment left to show its
        // mark; the process group it shared with members still shows it.
        if (process.parent == self && (member || knownGroups_.count(process.group))) {
            pid_t pid;
            do
                pid = waitpid(process.pid, &status, WNOHANG);
            while (pid < 0 && errno == EINTR);
            if (pid == process.pid) {
                Record(pid, status);
                adoptedMembers_.erase(pid);
            }
        }
    }
    return live;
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

std::set<pid_t> ProcessGroup::MembersOf(const std::vector<ProcessState>& all)
{
    const pid_t self = getpid();
    std::set<pid_t> members;
    for (const ProcessState& process : all) {
        if ((process.pid == leader_ && !leaderReaped_) || process.group == leader_
            || (process.parent == self && adoptedMembers_.count(process.pid))) {
            members.insert(process.pid);
        } else if (process.parent == self && !mark_.empty() && !IsGone(process.state)
                   && CarriesMark(process.pid, mark_)) {
            members.insert(process.pid);
            adoptedMembers_.insert(process.pid);
        }
    }
    // An adopted member that is gone and was reaped elsewhere frees its pid.
    for (auto it = adoptedMembers_.begin(); it != adoptedMembers_.end();) {
        const bool stillOurs = std::any_of(all.begin(), all.end(), [&](const ProcessState& process) {
            return process.pid == *it && process.parent == self;
        });
        it = stillOurs ? std::next(it) : adoptedMembers_.erase(it);
    }
    // Descendants of members, however deep: one pass per generation.
    for (bool grew = !members.empty(); grew;) {
        grew = false;
        for (const ProcessState& process : all) {
            if (!members.count(process.pid) && members.count(process.parent))
                grew = members.insert(process.pid).second || grew;
        }
    }
    for (const ProcessState& process : all) {
        if (members.count(process.pid) && !IsGone(process.state))
            knownGroups_.insert(process.group);
    }
    return members;
}

// Looking through every process of the system costs as much as starting a
// small program, so it is done only when the cheap answers run out: while the
// leader lives, the session lives; once the leader and its group are gone,
// only a session known to reach outside its group is looked for further.
bool ProcessGroup::HasLiveMember()
{
    ReapGroup();
    if (!leaderReaped_ || GroupHasProcess())
        return true;
    if (!outsideMembers_)
        return false;
    return !ReapAndListLive().empty() || HasUnreapedChild();
}

void ProcessGroup::Signal(int signal)
{
    kill(-leader_, signal);
    // Members outside the group, and a leader that left it, each on its own.
    for (pid_t member : ReapAndListLive())
        kill(member, signal);
}

bool ProcessGroup::Reached(Goal goal, std::vector<pid_t>& pending)
{
    ReapGroup();
    pending.clear();
    if (!leaderReaped_) {
        pending.push_back(leader_);
        return false;
    }
    if (goal == Goal::LeaderEnded || (!GroupHasProcess() && !outsideMembers_))
        return true;
    pending = ReapAndListLive();
    // An ended member that is not reaped yet still counts; its parent, a
    // member too, will reap it.
    return pending.empty() && !HasUnreapedChild();
}

bool ProcessGroup::WaitFor(Goal goal, std::optional<Clock::time_point> deadline, bool drainPipes)
{
    std::vector<pid_t> pending;
    for (;;) {
        if (Reached(goal, pending))
            return true;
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
