// Where cmd.exe finds the procedure that a command names.
#pragma once

#include <string>

namespace cmd {

// A name with a '/' is a path (relative to the current folder). A bare name is
// looked for in the current folder, then in cmd.exe's own folder (where the
// system's procedures, such as rexxtry.cmd, live), then along PATH. Returns a
// path that holds a '/' and does not begin with '-', so the interpreter takes
// it as a file and not as an option, or empty if there is no such file.
std::string FindProcedure(const std::string& name);

} // namespace cmd
