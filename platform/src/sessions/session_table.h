// The sessions this process has started, by session id.
//
// Entries are never removed: an id must keep answering "ended" after its
// processes are gone, and the number of sessions one run of the program starts
// is small.
#pragma once

#include "pm/types.h"
#include "sessions/session_process_group.h"

#include <map>
#include <string>

namespace pm {

struct Session {
    ProcessGroup group;
    // Set once the group has been seen empty; from then on the group id is
    // not looked at again, since the system may give it to a new process.
    bool ended = false;
};

class SessionTable {
public:
    static SessionTable& Instance();

    // The id that the next Add returns.
    ULONG NextId() const { return lastId_ + 1; }
    ULONG Add(pid_t leader, std::string mark, bool inTerminal);
    Session* Find(ULONG id);
    Session* FindByLeader(pid_t leader);
    std::map<ULONG, Session>& All() { return sessions_; }

    // Whether the session still has a live process; marks it ended if not.
    static bool IsAlive(Session& session);

    // Waits for the ended orphans of all sessions (ProcessGroup::ReapOrphans),
    // keeping every leader whose status its session has yet to take.
    void ReapOrphans();

private:
    std::map<ULONG, Session> sessions_;
    ULONG lastId_ = 0;
};

} // namespace pm
