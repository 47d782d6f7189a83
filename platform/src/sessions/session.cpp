// Session manager calls.

#include "pm/session.h"
#include "pm/testhooks.h"

#include "sessions/session_command.h"
#include "sessions/session_reaping.h"
#include "sessions/session_spawner.h"
#include "sessions/session_table.h"

#include <QtGlobal>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

using pm::ProcessGroup;
using pm::Session;
using pm::SessionTable;

// How long a stopped session may take to end after SIGTERM, and then after
// SIGKILL. The caller is the user interface thread, so this stays short. A
// REXX procedure that waits for input takes the whole grace: Regina catches
// SIGHUP and SIGTERM as a HALT condition, which it acts on only once its read
// returns. SIGKILL cannot be refused, so its wait ends as soon as the kernel
// has ended the processes; the bound is generous because on a busy machine
// that takes longer than a tenth of a second, and a process that ends after
// the wait stays an unreaped zombie of ours.
constexpr auto kStopGrace = std::chrono::milliseconds(200);
constexpr auto kKillWait = std::chrono::milliseconds(2000);

APIRET ErrorOfSpawn(int error)
{
    switch (error) {
    case ENOENT: return ERROR_FILE_NOT_FOUND;
    case ENOTDIR: return ERROR_PATH_NOT_FOUND;
    case EACCES:
    case EPERM: return ERROR_ACCESS_DENIED;
    case ENOEXEC:
    case ELIBBAD:
    case ETXTBSY: return ERROR_BAD_FORMAT;
    case ENOMEM:
    case EAGAIN: return ERROR_NOT_ENOUGH_MEMORY;
    case EMFILE:
    case ENFILE: return ERROR_TOO_MANY_OPEN_FILES;
    default: return ERROR_OPEN_FAILED;
    }
}

void ReportFailedName(STARTDATA& data, const std::string& name)
{
    if (data.ObjectBuffer == nullptr || data.ObjectBuffLen == 0)
        return;
    const std::size_t length = std::min<std::size_t>(name.size(), data.ObjectBuffLen - 1);
    std::memcpy(data.ObjectBuffer, name.data(), length);
    data.ObjectBuffer[length] = '\0';
}

bool IsMark(const char* entry)
{
    const std::size_t length = std::strlen(ProcessGroup::kMarkName);
    return std::strncmp(entry, ProcessGroup::kMarkName, length) == 0 && entry[length] == '=';
}

// The caller's block ("NAME=value\0NAME=value\0\0"), or this process's
// environment, with the session's mark in place of any mark it carried.
std::vector<std::string> EnvironmentOf(const PBYTE block, const std::string& mark)
{
    std::vector<std::string> variables;
    if (block != nullptr) {
        for (const char* entry = reinterpret_cast<const char*>(block); *entry != '\0'; entry += std::strlen(entry) + 1) {
            if (!IsMark(entry))
                variables.emplace_back(entry);
        }
    } else {
        for (char** entry = environ; *entry != nullptr; ++entry) {
            if (!IsMark(*entry))
                variables.emplace_back(*entry);
        }
    }
    variables.push_back(mark);
    return variables;
}

void FillResult(const ProcessGroup& group, RESULTCODES* pres)
{
    if (pres == nullptr)
        return;
    const int status = group.LeaderStatus();
    if (WIFSIGNALED(status)) {
        const int signal = WTERMSIG(status);
        const bool fault = signal == SIGSEGV || signal == SIGBUS || signal == SIGFPE || signal == SIGILL
            || signal == SIGABRT || signal == SIGTRAP || signal == SIGSYS;
        pres->codeTerminate = fault ? TC_TRAP : TC_KILLPROCESS;
        pres->codeResult = static_cast<ULONG>(signal);
    } else {
        pres->codeTerminate = TC_EXIT;
        pres->codeResult = static_cast<ULONG>(WEXITSTATUS(status));
    }
}

// Ends the groups: SIGHUP as a closing terminal would send (interactive shells
// ignore SIGTERM), SIGTERM, and SIGCONT so a stopped process sees them; then
// SIGKILL for whatever is left when the grace runs out.
void StopSessions(const std::vector<Session*>& sessions)
{
    for (int signal : {SIGHUP, SIGTERM, SIGCONT}) {
        for (Session* session : sessions)
            session->group.Signal(signal);
    }
    for (int round = 0; round < 2; ++round) {
        const auto deadline = ProcessGroup::Clock::now() + (round == 0 ? kStopGrace : kKillWait);
        std::vector<Session*> left;
        for (Session* session : sessions) {
            if (!session->group.WaitFor(ProcessGroup::Goal::AllEnded, deadline, false))
                left.push_back(session);
        }
        for (Session* session : left) {
            if (round == 0)
                session->group.Signal(SIGKILL);
        }
        if (left.empty())
            break;
    }
    for (Session* session : sessions)
        SessionTable::IsAlive(*session);
    SessionTable::Instance().ReapOrphans();
}

} // namespace

APIRET DosStartSession(STARTDATA* psd, ULONG* pidSession, PID* ppid)
{
    if (psd == nullptr) {
        qWarning("DosStartSession: no start data");
        return ERROR_INVALID_PARAMETER;
    }
    if (psd->TermQ != nullptr) {
        qWarning("DosStartSession: termination queues are not supported");
        return ERROR_INVALID_PARAMETER;
    }
    // FIXME: SSF_FGBG_BACK is not honoured: whether a new window takes the
    // focus is the window manager's decision. Related and independent sessions
    // are alike, and SSF_INHERTOPT_SHELL inherits this process's environment.
    pm::SessionCommand command = pm::SessionCommandBuilder::Build(*psd);
    if (command.error != NO_ERROR) {
        ReportFailedName(*psd, command.failedName);
        return command.error;
    }
    ProcessGroup::BecomeSubreaper();
    SessionTable::Instance().ReapOrphans();
    // Whatever the session starts carries this mark, so it is found again
    // after it left the session's process group and lost its parent.
    SessionTable& table = SessionTable::Instance();
    const std::string mark = std::string(ProcessGroup::kMarkName) + "=" + std::to_string(getpid()) + "." + std::to_string(table.NextId());
    const pm::SpawnResult started = pm::SessionSpawner::Spawn(command.argv, EnvironmentOf(psd->Environment, mark),
                                                                  command.variables);
    if (started.error != 0) {
        ReportFailedName(*psd, command.argv.front());
        return ErrorOfSpawn(started.error);
    }
    const ULONG id = table.Add(started.pid, mark, command.inTerminal);
    pm::ReapSessionAsItEnds(started.pid);
    if (pidSession != nullptr)
        *pidSession = id;
    if (ppid != nullptr)
        *ppid = static_cast<PID>(started.pid);
    return NO_ERROR;
}

APIRET DosSetSession(ULONG idSession, STATUSDATA* psd)
{
    if (psd == nullptr) {
        qWarning("DosSetSession: no status data");
        return ERROR_INVALID_PARAMETER;
    }
    Session* session = SessionTable::Instance().Find(idSession);
    if (session == nullptr)
        return ERROR_SMG_INVALID_SESSION_ID;
    if (!SessionTable::IsAlive(*session))
        return ERROR_SMG_SESSION_NOT_FOUND;
    // FIXME: selectability and binding have no meaning for a terminal window.
    if (psd->SelectInd != SET_SESSION_UNCHANGED || psd->BondInd != SET_SESSION_UNCHANGED)
        qWarning("DosSetSession: SelectInd and BondInd are ignored");
    return NO_ERROR;
}

APIRET DosStopSession(ULONG scope, ULONG idSession)
{
    SessionTable& table = SessionTable::Instance();
    std::vector<Session*> sessions;
    if (scope == STOP_SESSION_ALL) {
        for (auto& [id, session] : table.All()) {
            if (SessionTable::IsAlive(session))
                sessions.push_back(&session);
        }
    } else if (scope == STOP_SESSION_SPECIFIED) {
        Session* session = table.Find(idSession);
        if (session == nullptr)
            return ERROR_SMG_INVALID_SESSION_ID;
        if (!SessionTable::IsAlive(*session))
            return ERROR_SMG_SESSION_NOT_FOUND;
        sessions.push_back(session);
    } else {
        qWarning("DosStopSession: unknown scope %u", scope);
        return ERROR_INVALID_PARAMETER;
    }
    StopSessions(sessions);
    return NO_ERROR;
}

APIRET DosWaitChild(ULONG action, ULONG option, RESULTCODES* pres, PID* ppidEnded, PID pid)
{
    if ((action != DCWA_PROCESS && action != DCWA_PROCESSTREE) || (option != DCWW_WAIT && option != DCWW_NOWAIT)) {
        qWarning("DosWaitChild: unknown action %u or option %u", action, option);
        return ERROR_INVALID_PARAMETER;
    }
    Session* session = SessionTable::Instance().FindByLeader(static_cast<pid_t>(pid));
    if (session == nullptr)
        return ERROR_INVALID_PROCID;
    if (!session->ended) {
        const auto goal = action == DCWA_PROCESSTREE ? ProcessGroup::Goal::AllEnded : ProcessGroup::Goal::LeaderEnded;
        if (option == DCWW_NOWAIT) {
            if (!session->group.WaitFor(goal, ProcessGroup::Clock::now(), false))
                return ERROR_CHILD_NOT_COMPLETE;
        } else {
            session->group.WaitFor(goal, std::nullopt, true);
        }
        if (goal == ProcessGroup::Goal::AllEnded) {
            session->ended = true;
            SessionTable::Instance().ReapOrphans();
        }
    }
    FillResult(session->group, pres);
    if (ppidEnded != nullptr)
        *ppidEnded = pid;
    return NO_ERROR;
}

PID PmQuerySessionProcess(ULONG idSession)
{
    Session* session = SessionTable::Instance().Find(idSession);
    return session != nullptr ? static_cast<PID>(session->group.Leader()) : 0;
}
