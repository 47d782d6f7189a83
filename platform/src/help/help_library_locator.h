// Where the help manager looks for a library it is given by name.
#pragma once

#include <string>
#include <vector>

namespace pm::help {

// The paths to try, in order: the name itself with "\" read as "/", then its
// file name in the folders of the HELP environment variable, beside the
// executable and in ../share/<executable's name>. The first path with a file
// is the library, even when that file turns out unreadable or damaged.
std::vector<std::string> LibraryCandidates(const std::string& name);

}  // namespace pm::help
