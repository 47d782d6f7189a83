/*
 * Turns a program name, which may use backslashes, into a file to start or an error code. Locate
 * is the way in: it normalises the slashes, then takes a name with a folder as a path, or tries
 * the system folder through FindInFolder and after that PATH through SearchPath. The first place
 * that has the name wins, so a program in the system folder hides one on PATH. Nothing is cached:
 * every call looks at the file system and the environment afresh.
 */
#include "sessions/session_program_locator.h"

#include "pm/dos.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string_view>
#include <system_error>
#include <unistd.h>

namespace pm {

namespace fs = std::filesystem;

namespace {

bool EqualIgnoringCase(std::string_view left, std::string_view right)
{
    return left.size() == right.size()
        && std::equal(left.begin(), left.end(), right.begin(), [](char a, char b) {
               return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
           });
}

bool IsExecutableFile(const fs::path& path)
{
    // access alone would accept a folder, where X_OK means that it may be entered.
    std::error_code error;
    return fs::is_regular_file(path, error) && access(path.c_str(), X_OK) == 0;
}

std::string WithForwardSlashes(std::string name)
{
    std::replace(name.begin(), name.end(), '\\', '/');
    return name;
}

} // namespace

fs::path ProgramLocator::SystemFolder()
{
    std::error_code error;
    const fs::path executable = fs::read_symlink("/proc/self/exe", error);
    if (error)
        return {};
    const fs::path folder = executable.parent_path();
    // For an executable in /usr/bin the second candidate is /usr/bin/../lib/quillet/system, which
    // lexically_normal shortens to /usr/lib/quillet/system.
    for (const fs::path& candidate : {folder / "system", folder / ".." / "lib" / "quillet" / "system"}) {
        if (fs::is_directory(candidate, error))
            return candidate.lexically_normal();
    }
    return {};
}

std::optional<fs::path> ProgramLocator::FindInFolder(const fs::path& folder, const std::string& name)
{
    std::error_code error;
    if (folder.empty() || !fs::is_directory(folder, error))
        return std::nullopt;
    // The exact spelling wins. Without it the folder is scanned, and of several names that differ
    // only in case the first one listed is taken.
    if (fs::exists(folder / name, error))
        return folder / name;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder, error)) {
        if (EqualIgnoringCase(entry.path().filename().string(), name))
            return entry.path();
    }
    return std::nullopt;
}

fs::path ProgramLocator::SearchPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    // An unset PATH gets this default list; an empty one is a single empty entry and finds
    // nothing.
    std::string_view rest = path != nullptr ? path : "/usr/local/bin:/usr/bin:/bin";
    while (true) {
        const std::size_t colon = rest.find(':');
        const std::string_view folder = rest.substr(0, colon);
        // An empty entry, ".", or any relative one would look in the current
        // folder, which is the procedure's: a file there named like the
        // terminal would run in its place. Only absolute entries are searched.
        if (!folder.empty() && folder.front() == '/') {
            const fs::path candidate = fs::path(std::string(folder)) / name;
            if (IsExecutableFile(candidate))
                return candidate;
        }
        if (colon == std::string_view::npos)
            return {};
        rest.remove_prefix(colon + 1);
    }
}

LocatedProgram ProgramLocator::Locate(const std::string& givenName)
{
    const std::string name = WithForwardSlashes(givenName.empty() ? std::string("cmd.exe") : givenName);
    std::error_code error;
    if (name.find('/') != std::string::npos) {
        const fs::path path(name);
        if (fs::exists(path, error))
            return {path, NO_ERROR, false};
        const fs::path folder = path.parent_path();
        // For bin\foo.exe, an existing bin gives ERROR_FILE_NOT_FOUND and a missing one
        // ERROR_PATH_NOT_FOUND.
        const bool folderExists = folder.empty() || fs::is_directory(folder, error);
        return {{}, folderExists ? ERROR_FILE_NOT_FOUND : ERROR_PATH_NOT_FOUND, false};
    }
    if (auto found = FindInFolder(SystemFolder(), name))
        return {*found, NO_ERROR, true};
    fs::path found = SearchPath(name);
    // PATH is matched with case, so XTERM.EXE is tried again as XTERM, not xterm. The length test
    // keeps a bare ".exe" from becoming an empty name.
    if (found.empty() && name.size() > 4 && EqualIgnoringCase(std::string_view(name).substr(name.size() - 4), ".exe"))
        found = SearchPath(name.substr(0, name.size() - 4));
    if (found.empty())
        return {{}, ERROR_FILE_NOT_FOUND, false};
    return {found, NO_ERROR, false};
}

} // namespace pm
