// The processes of one session: its main process, which leads a process
// group, everything in that group, and everything that any of them started,
// wherever it went since.
//
// A terminal window puts the program it runs into a session and process group
// of its own, and a program may leave its group on purpose; both stay members
// as descendants of a member. A descendant whose parent ended is adopted by
// this process (a child subreaper from the first session on) and no longer
// shows whose it was; it is known by the mark that every session's
// environment carries and that its descendants inherit. Members that are our
// children are reaped here, or by a parent that is itself a member, and
// waiting means waiting on known pids, never waitpid(-1), which would take
// Qt's own children away from it.
#pragma once

#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <sys/types.h>
#include <vector>

namespace pm {

class ProcessGroup {
public:
    using Clock = std::chrono::steady_clock;

    // mark: the "NAME=value" entry of the session's environment, or empty.
    // outsideMembers: whether the session is known to reach outside its
    // group from the start (a terminal window runs its program in a group of
    // its own); otherwise that is learnt when it is seen.
    ProcessGroup(pid_t leader, std::string mark, bool outsideMembers);

    pid_t Leader() const { return leader_; }
    bool LeaderEnded() const { return leaderReaped_; }
    // The leader's wait status, once it has been reaped (or 0 if the system
    // reaped it for us).
    int LeaderStatus() const { return leaderStatus_; }

    // Whether a process of the session is still alive (reaps first).
    bool HasLiveMember();

    void Signal(int signal);

    enum class Goal { LeaderEnded, AllEnded };
    // Blocks until the goal is reached or the deadline passes; returns whether
    // it was reached. Pipes that sessions write into are read ahead while
    // waiting when drainPipes is set.
    bool WaitFor(Goal goal, std::optional<Clock::time_point> deadline, bool drainPipes);

    // Whether the goal is reached (reaps first); if not, pending receives the
    // processes that still have to end, which may be none to watch while an
    // ended member waits for its parent to reap it.
    bool Reached(Goal goal, std::vector<pid_t>& pending);

    // Makes this process the reaper of orphaned descendants (once).
    static void BecomeSubreaper();

    // A descriptor that becomes readable when the process ends, or -1 with
    // errno set (ENOSYS before Linux 5.3, ESRCH when it is already gone).
    static int OpenProcessDescriptor(pid_t pid);

    // Waits for every ended child of this process outside its own process
    // group, except the leaders named in keep. These are descendants of
    // sessions, adopted as orphans, that ended after their session was last
    // looked at; nobody else will wait for them. The program's own children
    // stay in its group and are left to whoever started them.
    static void ReapOrphans(const std::vector<pid_t>& keep);

    // The name of the environment entry that marks a session's processes.
    static constexpr const char* kMarkName = "PM_SESSION";

    struct ProcessState {
        pid_t pid = 0;
        pid_t parent = 0;
        pid_t group = 0;
        char state = '\0';
    };

    // Every process of the system, as /proc shows it now.
    static std::vector<ProcessState> ListProcesses();

private:
    // Reaps the group's ended members and the leader.
    void ReapGroup();
    bool GroupHasProcess() const;
    // Looks through every process: reaps what ended and returns the members
    // still alive.
    std::vector<pid_t> ReapAndListLive();
    std::set<pid_t> MembersOf(const std::vector<ProcessState>& all);
    bool HasUnreapedChild();
    void Record(pid_t pid, int status);
    void WaitOnce(const std::vector<pid_t>& members, std::optional<Clock::time_point> deadline, bool drainPipes);

    pid_t leader_;
    std::string mark_;
    // The process groups that members were seen in.
    std::set<pid_t> knownGroups_;
    // Adopted children once seen with the mark. A process that is being
    // killed no longer shows its environment, yet is still ours to wait for
    // and reap; its pid cannot be reused before we reap it.
    std::set<pid_t> adoptedMembers_;
    bool outsideMembers_;
    bool leaderReaped_ = false;
    int leaderStatus_ = 0;
};

} // namespace pm
