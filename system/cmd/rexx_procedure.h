// Running a REXX procedure with Regina, in this process.
#pragma once

#include <string>

namespace cmd {

// Runs the procedure with the argument string, exactly as given, as the one
// argument of a REXX command (PARSE ARG sees it whole; no argument at all when
// it is empty), and ends the process with the procedure's exit code as the
// regina program gives it: the number the procedure returns, the negative
// REXX error number after an error, each taken modulo 256 by the system.
[[noreturn]] void RunRexxProcedure(const std::string& path, const std::string& arguments);

} // namespace cmd
