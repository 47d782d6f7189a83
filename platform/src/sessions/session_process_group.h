// The processes of one session: its main process, which leads a process group,
// and everything in that group.
//
// This process is made a child subreaper when the first session starts, so a
// process of the group whose parent ends becomes our child rather than init's.
// Then every member that ends is either reaped here or by a parent that is
// itself a member, and waiting for the group means waiting on known pids,
// never waitpid(-1), which would take Qt's own children away from it.
#pragma once

#include <chrono>
#include <optional>
#include <sys/types.h>
#include <vector>

namespace pm {

class ProcessGroup {
public:
    using Clock = std::chrono::steady_clock;

    explicit ProcessGroup(pid_t leader);

    pid_t Leader() const { return leader_; }
    bool LeaderEnded() const { return leaderReaped_; }
    // The leader's wait status, once it has been reaped (or 0 if the system
    // reaped it for us).
    int LeaderStatus() const { return leaderStatus_; }

    // Reaps the members that are our children and have ended.
    void ReapEnded();
    // Whether a process of the group is still alive (reaps first).
    bool HasLiveMember();

    void Signal(int signal) const;

    enum class Goal { LeaderEnded, AllEnded };
    // Blocks until the goal is reached or the deadline passes; returns whether
    // it was reached. Pipes in drainPipes are read ahead while waiting.
    bool WaitFor(Goal goal, std::optional<Clock::time_point> deadline, bool drainPipes);

    // Makes this process the reaper of orphaned descendants (once).
    static void BecomeSubreaper();

private:
    bool Reached(Goal goal);
    std::vector<pid_t> LiveMembers() const;
    bool HasUnreapedChild();
    void Record(pid_t pid, int status);
    void WaitOnce(const std::vector<pid_t>& members, std::optional<Clock::time_point> deadline, bool drainPipes);

    pid_t leader_;
    bool leaderReaped_ = false;
    int leaderStatus_ = 0;
};

} // namespace pm
