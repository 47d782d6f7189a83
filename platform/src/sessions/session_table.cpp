#include "sessions/session_table.h"

namespace pm {

SessionTable& SessionTable::Instance()
{
    static SessionTable table;
    return table;
}

ULONG SessionTable::Add(pid_t leader, std::string mark, bool inTerminal)
{
    const ULONG id = ++lastId_;
    sessions_.emplace(id, Session {ProcessGroup(leader, std::move(mark), inTerminal)});
    return id;
}

Session* SessionTable::Find(ULONG id)
{
    auto it = sessions_.find(id);
    return it == sessions_.end() ? nullptr : &it->second;
}

Session* SessionTable::FindByLeader(pid_t leader)
{
    // The newest first: the system may have given an ended session's process id
    // to a later one.
    for (auto it = sessions_.rbegin(); it != sessions_.rend(); ++it) {
        if (it->second.group.Leader() == leader)
            return &it->second;
    }
    return nullptr;
}

bool SessionTable::IsAlive(Session& session)
{
    if (session.ended)
        return false;
    if (session.group.HasLiveMember())
        return true;
    session.ended = true;
    // A terminal may end before the program it ran has been waited for; that
    // program then comes to us, ended, after the session's last look.
    Instance().ReapOrphans();
    return false;
}

void SessionTable::ReapOrphans()
{
    std::vector<pid_t> leaders;
    for (const auto& [id, session] : sessions_) {
        if (!session.group.LeaderEnded())
            leaders.push_back(session.group.Leader());
    }
    ProcessGroup::ReapOrphans(leaders);
}

} // namespace pm
