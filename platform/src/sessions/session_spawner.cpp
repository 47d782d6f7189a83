#include "sessions/session_spawner.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <spawn.h>
#include <string_view>
#include <unistd.h>

extern char** environ;

namespace pm {

namespace {

std::vector<char*> PointersTo(const std::vector<std::string>& strings)
{
    std::vector<char*> pointers;
    pointers.reserve(strings.size() + 1);
    for (const std::string& text : strings)
        pointers.push_back(const_cast<char*>(text.c_str()));
    pointers.push_back(nullptr);
    return pointers;
}

// Qt and its libraries may ignore or block signals (SIGPIPE above all); an
// ignored signal stays ignored across exec, so the child resets them all.
void ResetSignals(posix_spawnattr_t& attributes)
{
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigdefault(&attributes, &all);
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
}

std::string_view NameOf(std::string_view assignment)
{
    return assignment.substr(0, assignment.find('='));
}

} // namespace

std::vector<std::string> SessionSpawner::Merge(const std::vector<std::string>& environment,
                                               const std::vector<std::string>& variables)
{
    std::vector<std::string> merged = environment;
    if (merged.empty()) {
        for (char** entry = environ; *entry != nullptr; ++entry)
            merged.emplace_back(*entry);
    }
    for (const std::string& variable : variables) {
        std::erase_if(merged, [&](const std::string& entry) { return NameOf(entry) == NameOf(variable); });
        merged.push_back(variable);
    }
    return merged;
}

SpawnResult SessionSpawner::Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                                  const std::vector<std::string>& variables)
{
    if (argv.empty())
        return {-1, EINVAL};
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setpgroup(&attributes, 0);
    ResetSignals(attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    // Descriptors of the window system, Qt's event loop and the caller's saved
    // handles are not the session's business.
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    // The session is a process group of its own, so the terminal that this
    // program may have been started from would stop it (SIGTTIN) at its first
    // read, and whoever waits for it would wait for ever. It reads nothing
    // instead.
    if (isatty(STDIN_FILENO))
        posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);

    std::vector<char*> arguments = PointersTo(argv);
    const std::vector<std::string> childEnvironment = variables.empty() ? environment : Merge(environment, variables);
    std::vector<char*> variablePointers = PointersTo(childEnvironment);
    pid_t pid = -1;
    // glibc's posix_spawn runs the child in a vfork-like clone and returns the
    // child's exec error itself, after reaping the failed child.
    const int error = posix_spawn(&pid, argv[0].c_str(), &actions, &attributes, arguments.data(),
                                  childEnvironment.empty() ? environ : variablePointers.data());
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    if (error != 0)
        return {-1, error};
    return {pid, 0};
}

} // namespace pm
