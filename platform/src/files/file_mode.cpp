/*
 * Scans the process's status text in /proc line by line until the umask entry turns up.
 */
#include "files/file_mode.h"

#include <cstdio>

namespace pm {

mode_t CurrentUmask()
{
    // Stays the answer when /proc cannot be opened or has no such line.
    mode_t mask = 022;
    if (FILE* status = std::fopen("/proc/self/status", "re")) {
        char line[256];
        unsigned int value = 0;
        while (std::fgets(line, sizeof line, status)) {
            if (std::sscanf(line, "Umask: %o", &value) == 1) {
                mask = static_cast<mode_t>(value);
                break;
            }
        }
        std::fclose(status);
    }
    return mask;
}

}  // namespace pm
