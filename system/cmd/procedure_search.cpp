/*
 * Turns the program name of a command into the path of a regular file. FindProgram handles an
 * empty name and a name with a slash itself; a bare name goes through FindInOwnFolder, then
 * FindAlongPath. What is found passes through AsFileArgument, and an empty path reports a miss.
 * Nothing is cached, so a later call sees changed folders and a changed PATH.
 */
#include "procedure_search.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

namespace cmd {

namespace fs = std::filesystem;

namespace {

bool IsFile(const fs::path& path)
{
    std::error_code error;
    // With the error code given, a missing or unreachable path yields false instead of an
    // exception.
    return fs::is_regular_file(path, error);
}

std::string AsFileArgument(const fs::path& path)
{
    const std::string text = path.string();
    if (path.is_absolute() || text.rfind("./", 0) == 0)
        return text;
    // "-x/run.cmd" becomes "./-x/run.cmd", still the same file.
    return "./" + text;
}

fs::path OwnFolder()
{
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    // When the link cannot be read, the empty path makes FindInOwnFolder give up and the search go
    // on along PATH.
    return error ? fs::path() : self.parent_path();
}

bool EqualIgnoringCase(std::string_view left, std::string_view right)
{
    return left.size() == right.size()
        && std::equal(left.begin(), left.end(), right.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

fs::path FindInOwnFolder(const std::string& name)
{
    const fs::path own = OwnFolder();
    if (own.empty())
        return {};
    // The exact spelling wins over names that differ only in case, and spares the scan.
    if (IsFile(own / name))
        return own / name;
    std::error_code error;
    for (const fs::directory_entry& entry : fs::directory_iterator(own, error)) {
        if (EqualIgnoringCase(entry.path().filename().string(), name) && IsFile(entry.path()))
            return entry.path();
    }
    return {};
}

fs::path FindAlongPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string_view rest = path != nullptr ? path : "";
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string_view folder = rest.substr(0, colon);
        // An empty or relative entry would search the current folder: left out.
        if (!folder.empty() && folder.front() == '/' && IsFile(fs::path(std::string(folder)) / name))
            return fs::path(std::string(folder)) / name;
        if (colon == std::string_view::npos)
            break;
        rest.remove_prefix(colon + 1);
    }
    return {};
}

} // namespace

FoundProgram FindProgram(const std::string& name)
{
    if (name.empty())
        return {};
    // A path that misses ends here, with no second try along PATH.
    if (name.find('/') != std::string::npos)
        return {IsFile(name) ? AsFileArgument(name) : std::string(), false};
    if (const fs::path own = FindInOwnFolder(name); !own.empty())
        return {AsFileArgument(own), true};
    const fs::path along = FindAlongPath(name);
    return {along.empty() ? std::string() : AsFileArgument(along), false};
}

} // namespace cmd
