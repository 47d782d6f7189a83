// The output stage of the help compiler: a checked library becomes the HTML
// pages, the style sheet and the Qt help project (.qhp) that qhelpgenerator
// compiles into the library file the help manager reads.
#pragma once

#include "help_model.h"

#include <string>
#include <vector>

namespace hlpc {

struct ProjectFile {
    std::string name;  // relative to the project's folder
    std::string contents;
};

// The project's files; the project itself is the last, kProjectFile.
// helpNamespace names the library in a help collection ("pm.help.quillet").
std::vector<ProjectFile> WriteProject(const Library& library, const std::string& helpNamespace);

inline constexpr char kProjectFile[] = "help.qhp";

}  // namespace hlpc
