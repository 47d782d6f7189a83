// Where cmd.exe finds the program that a command names.
#pragma once

#include <string>

namespace cmd {

struct FoundProgram {
    std::string path;            // empty when there is no such file
    bool systemProgram = false;  // found in cmd.exe's own folder
};

// A name with a '/' is a path (relative to the current folder). A bare name
// is looked for in cmd.exe's own folder, where the system's programs and
// procedures live (rexxtry.cmd), without regard to case, then along PATH; it
// is never looked for in the current folder, so a file that happens to bear
// a system program's name where the user stands cannot take its place. The
// path returned holds a '/' and does not begin with '-', so an interpreter
// takes it as a file and not as an option.
FoundProgram FindProgram(const std::string& name);

} // namespace cmd
