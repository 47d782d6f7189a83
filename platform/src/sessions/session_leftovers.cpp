#include "sessions/session_leftovers.h"

#include "pm/session.h"
#include "sessions/session_process_group.h"
#include "sessions/session_table.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <poll.h>
#include <set>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace pm {

namespace {

// As long as a stopped session gets: first to end politely, then after SIGKILL.
constexpr auto kGrace = std::chrono::milliseconds(200);
constexpr auto kKillWait = std::chrono::milliseconds(2000);
constexpr std::size_t kMostWatched = 64;

bool IsGone(char state)
{
    return state == 'Z' || state == 'X';
}

// Orphans come to this process only because it reaps for the sessions it
// started (it is their subreaper), so a child outside the program's own
// process group is a session's, marked or not; so is all it started.
std::vector<pid_t> Leftovers()
{
    const pid_t self = getpid();
    const pid_t ownGroup = getpgrp();
    const std::vector<ProcessGroup::ProcessState> all = ProcessGroup::ListProcesses();
    std::set<pid_t> found;
    for (const auto& process : all) {
        if (process.parent == self && process.group != ownGroup)
            found.insert(process.pid);
    }
    for (bool grew = !found.empty(); grew;) {
        grew = false;
        for (const auto& process : all) {
            if (!found.count(process.pid) && found.count(process.parent))
                grew = found.insert(process.pid).second || grew;
        }
    }
    std::vector<pid_t> live;
    for (const auto& process : all) {
        if (found.count(process.pid) && !IsGone(process.state))
            live.push_back(process.pid);
    }
    return live;
}

// Sleeps until one of them ends or the deadline passes.
void WaitForAnyToEnd(const std::vector<pid_t>& pids, ProcessGroup::Clock::time_point deadline)
{
    std::vector<pollfd> watched;
    for (pid_t pid : pids) {
        if (watched.size() == kMostWatched)
            break;
        const int fd = ProcessGroup::OpenProcessDescriptor(pid);
        if (fd >= 0)
            watched.push_back({fd, POLLIN, 0});
        else if (errno == ESRCH)
            deadline = ProcessGroup::Clock::now();
    }
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - ProcessGroup::Clock::now());
    // Without process descriptors (before Linux 5.3) the list is looked at again shortly.
    const int timeout = static_cast<int>(std::clamp<long long>(left.count(), 0, watched.empty() ? 20 : left.count()));
    while (poll(watched.data(), watched.size(), timeout) < 0 && errno == EINTR) {
    }
    for (const pollfd& entry : watched)
        close(entry.fd);
}

// Signals what is left until nothing is, or the deadline passes.
bool SignalUntilGone(const std::vector<int>& signals, std::chrono::milliseconds wait)
{
    const auto deadline = ProcessGroup::Clock::now() + wait;
    std::vector<pid_t> live = Leftovers();
    std::set<pid_t> signalled;
    while (!live.empty()) {
        // Processes that appear meanwhile get the signals too.
        for (pid_t pid : live) {
            if (signalled.insert(pid).second) {
                for (int signal : signals)
                    kill(pid, signal);
            }
        }
        if (ProcessGroup::Clock::now() >= deadline)
            return false;
        WaitForAnyToEnd(live, deadline);
        SessionTable::Instance().ReapOrphans();
        live = Leftovers();
    }
    return true;
}

} // namespace

void EndSessionLeftovers()
{
    if (SessionTable::Instance().All().empty())
        return;
    DosStopSession(STOP_SESSION_ALL, 0);
    if (!SignalUntilGone({SIGHUP, SIGTERM, SIGCONT}, kGrace))
        SignalUntilGone({SIGKILL}, kKillWait);
    SessionTable::Instance().ReapOrphans();
}

} // namespace pm
