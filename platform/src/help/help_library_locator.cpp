/*
 * Builds the ordered list of paths at which a named library may lie; the disk is consulted only to
 * learn where the running executable is. LibraryCandidates puts the name itself first, and then
 * joins its bare file name to the folders from HelpPathFolders and to folders derived from the
 * executable's path. No path is tested for a file here, so callers must do that in list order.
 */
#include "help/help_library_locator.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace pm::help {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> HelpPathFolders()
{
    std::vector<std::string> folders;
    const char* value = std::getenv("HELP");
    if (!value) return folders;
    std::string current;
    // The loop also handles the terminating NUL, so the last folder is stored like the others;
    // empty entries are dropped.
    for (const char* c = value;; ++c) {
        if (*c == ';' || *c == ':' || *c == '\0') {
            if (!current.empty()) folders.push_back(current);
            current.clear();
            if (*c == '\0') break;
        } else {
            current += *c == '\\' ? '/' : *c;
        }
    }
    return folders;
}

}  // namespace

std::vector<std::string> LibraryCandidates(const std::string& name)
{
    std::string path = name;
    for (char& c : path)
        if (c == '\\') c = '/';
    std::vector<std::string> candidates{path};
    const std::string file = fs::path(path).filename().string();
    if (file.empty()) return candidates;
    for (const std::string& folder : HelpPathFolders()) candidates.push_back((fs::path(folder) / file).string());
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (!error) {
        const fs::path folder = executable.parent_path();
        candidates.push_back((folder / file).string());
        // For /opt/bin/view and a.hlp this gives /opt/share/view/a.hlp.
        candidates.push_back((folder.parent_path() / "share" / executable.filename() / file).string());
        // A program installed in a private folder <prefix>/lib/<name> keeps its
        // data in <prefix>/share/<name>.
        if (folder.parent_path().filename() == "lib")
            candidates.push_back((folder.parent_path().parent_path() / "share" / folder.filename() / file).string());
    }
    return candidates;
}

}  // namespace pm::help
