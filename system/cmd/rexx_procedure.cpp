#include "rexx_procedure.h"

#include <rexxsaa.h>

#include <cstdio>
#include <cstdlib>

namespace cmd {

// The interpreter is Regina's library, the one its regina program runs on, so
// external function packages such as RexxUtil load as they do there. Calling
// it here rather than starting regina saves the start of a second program,
// which costs as much as a short statement takes to run.
void RunRexxProcedure(const std::string& path, const std::string& arguments)
{
    RXSTRING argument;
    MAKERXSTRING(argument, const_cast<char*>(arguments.data()), arguments.size());
    RXSTRING result;
    MAKERXSTRING(result, nullptr, 0);
    SHORT returnCode = 0;
    // Commands go to the system's shell, as they do under the regina program
    // (and in every example of the REXX book). Without a name Regina would
    // take the file's extension, "cmd" in small letters, as the environment,
    // which no handler serves, and every command would fail with RC 30.
    char environment[] = "SYSTEM";
    const long started = static_cast<long>(RexxStart(arguments.empty() ? 0 : 1, &argument, path.c_str(), nullptr,
                                                     environment, RXCOMMAND, nullptr, &returnCode, &result));
    std::fflush(nullptr);
    if (started > 0) {
        std::fprintf(stderr, "cmd.exe: the REXX interpreter could not run %s (%ld)\n", path.c_str(), started);
        std::exit(127);
    }
    std::exit(started < 0 ? static_cast<int>(started) : returnCode);
}

} // namespace cmd
