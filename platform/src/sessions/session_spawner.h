// Creating the main process of a session.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace pm {

struct SpawnResult {
    pid_t pid = -1;
    int error = 0;  // errno of the failed start; 0 when started
};

class SessionSpawner {
public:
    // Starts argv[0] with argv as a new process group of its own, with the
    // standard handles of this process (but /dev/null for a standard input that
    // is a terminal) and no other, default signal handling and no blocked
    // signals. environment empty: this process's environment. variables
    // ("NAME=value") are set on top of it, replacing any of the same name.
    // A program that cannot be executed is reported here, not by the child's
    // exit, and leaves no process behind.
    static SpawnResult Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment,
                             const std::vector<std::string>& variables = {});

    // environment (or this process's, when empty) with variables set on top.
    static std::vector<std::string> Merge(const std::vector<std::string>& environment,
                                          const std::vector<std::string>& variables);
};

} // namespace pm
