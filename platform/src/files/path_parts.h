// The folder and the last name of a host path ('/' separated), as text.
#pragma once

#include <string>

namespace pm {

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
