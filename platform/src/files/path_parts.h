// Host paths as text: the path a caller's name stands for, its folder and its
// last name.
#pragma once

#include <string>

namespace pm {

// Callers may separate folders with '\\' as well as '/'; the host knows only '/'.
inline std::string NativePath(const char* name)
{
    std::string path(name);
    for (char& c : path)
        if (c == '\\')
            c = '/';
    return path;
}

// "." for a bare name, "/" for a name in the root folder.
inline std::string DirectoryOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

inline std::string NameOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

} // namespace pm
