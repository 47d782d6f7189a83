/*
 * Finds a place for the two profiles by falling back step by step: the profile's own variable,
 * then the configuration directory, then the home directory from HOME or the password database.
 * Nothing is remembered, so each call reads the environment again.
 */
#include "profiles/profile_location.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>
#include <vector>

namespace pm {

namespace {

// Unset and empty variables look the same, so both fall through to the next place.
std::string Environment(const char* name)
{
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

std::string HomeDirectory()
{
    std::string home = Environment("HOME");
    if (!home.empty())
        return home;
    // pw_dir points into this buffer, so it is copied into the returned string before the buffer
    // goes.
    std::vector<char> buffer(16384);
    passwd entry {};
    passwd* found = nullptr;
    if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_dir)
        return found->pw_dir;
    return {};
}

// A relative XDG_CONFIG_HOME is invalid and ignored, as the XDG base
// directory rules say.
std::string ConfigHome()
{
    std::string configured = Environment("XDG_CONFIG_HOME");
    if (!configured.empty() && configured.front() == '/')
        return configured;
    std::string home = HomeDirectory();
    return home.empty() ? std::string() : home + "/.config";
}

ProfileLocation Locate(const char* variable, const char* fileName)
{
    std::string named = Environment(variable);
    if (!named.empty())
        return {HostProfilePath(named), false};
    std::string configHome = ConfigHome();
    if (configHome.empty())
        return {std::string(), false};
    return {configHome + "/pm/" + fileName, true};
}

} // namespace

ProfileLocation UserProfileLocation()
{
    return Locate("USER_INI", "user.ini");
}

ProfileLocation SystemProfileLocation()
{
    return Locate("SYSTEM_INI", "system.ini");
}

std::string HostProfilePath(std::string_view name)
{
    std::string path(name);
    // Done before the test for an absolute path, so "\a.ini" counts as absolute.
    std::replace(path.begin(), path.end(), '\\', '/');
    if (path.empty() || path.front() == '/')
        return path;
    std::vector<char> directory(4096);
    // The buffer doubles while the directory does not fit; when getcwd fails for another reason,
    // or the size has passed 1 MiB, the name stays relative.
    while (!getcwd(directory.data(), directory.size())) {
        if (errno != ERANGE || directory.size() > (1u << 20))
            return path;
        directory.resize(directory.size() * 2);
    }
    return std::string(directory.data()) + "/" + path;
}

} // namespace pm
