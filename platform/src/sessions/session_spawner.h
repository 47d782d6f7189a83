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
    // signals. environment empty: this process's environment.
    // A program that cannot be executed is reported here, not by the child's
    // exit, and leaves no process behind.
    static SpawnResult Spawn(const std::vector<std::string>& argv, const std::vector<std::string>& environment);
};

} // namespace pm
