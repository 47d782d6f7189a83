// Finding the program file that a session starts.
//
// Programs carry OS/2 names ("cmd.exe", "view.exe"). A name without a folder is
// looked for in the system folder that ships beside the executable, without
// regard to case, then along PATH, where a trailing ".exe" may be left off
// ("xterm.exe" finds xterm). A name with a folder ('/' or '\') is taken as a
// path.
#pragma once

#include "pm/types.h"

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace pm {

struct LocatedProgram {
    std::filesystem::path path;   // empty when not found
    APIRET error = 0;             // why not, when not found
    bool inSystemFolder = false;
};

class ProgramLocator {
public:
    // The system folder: <executable's folder>/system, else the installed
    // <executable's folder>/../lib/quillet/system; empty if neither exists.
    static std::filesystem::path SystemFolder();

    static LocatedProgram Locate(const std::string& name);

    // The first executable file named name in an absolute folder of PATH, or
    // empty; relative and empty entries, which mean the current folder, are
    // never searched.
    static std::filesystem::path SearchPath(const std::string& name);

private:
    static std::optional<std::filesystem::path> FindInFolder(const std::filesystem::path& folder, const std::string& name);
};

} // namespace pm
