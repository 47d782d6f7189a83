#include "rexx_procedure.h"

#include "run_report.h"

#define INCL_RXSYSEXIT
#include <rexxsaa.h>

#include <cstdio>
#include <cstdlib>

namespace cmd {

namespace {

constexpr const char* kTraceExit = "QUILLET_TRACE";
// Regina reports errors as trace output; HALT is the user's own stop (or
// the editor's), which is no error to lead anyone to.
constexpr long kHalted = -4;

// Sees each line of Regina's trace and error output on its way out and
// leaves the writing to Regina.
LONG APIENTRY WatchTrace(LONG function, LONG subfunction, PEXIT parameters)
{
    if (function == RXSIO && subfunction == RXSIOTRC) {
        const RXSTRING& line = reinterpret_cast<RXSIOTRC_PARM*>(parameters)->rxsio_string;
        if (line.strptr != nullptr)
            NoteTraceLine(std::string(line.strptr, line.strlength));
    }
    return RXEXIT_NOT_HANDLED;
}

} // namespace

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
    RXSYSEXIT exits[] = {{const_cast<char*>(kTraceExit), RXSIO}, {nullptr, RXENDLST}};
    const bool reporting = HasRunReportChannel()
        && RexxRegisterExitExe(kTraceExit, WatchTrace, nullptr) == RXEXIT_OK;
    const long started = static_cast<long>(RexxStart(arguments.empty() ? 0 : 1, &argument, path.c_str(), nullptr,
                                                     environment, RXCOMMAND, reporting ? exits : nullptr,
                                                     &returnCode, &result));
    std::fflush(nullptr);
    if (reporting && started <= 0)
        SendRunReport(path, started < 0 && started != kHalted);
    if (started > 0) {
        std::fprintf(stderr, "cmd.exe: the REXX interpreter could not run %s (%ld)\n", path.c_str(), started);
        std::exit(127);
    }
    std::exit(started < 0 ? static_cast<int>(started) : returnCode);
}

} // namespace cmd
