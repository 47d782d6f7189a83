#include "procedure_search.h"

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
    return fs::is_regular_file(path, error);
}

std::string AsFileArgument(const fs::path& path)
{
    const std::string text = path.string();
    if (path.is_absolute() || text.rfind("./", 0) == 0)
        return text;
    return "./" + text;
}

fs::path OwnFolder()
{
    std::error_code error;
    const fs::path self = fs::read_symlink("/proc/self/exe", error);
    return error ? fs::path() : self.parent_path();
}

} // namespace

std::string FindProcedure(const std::string& name)
{
    if (name.empty())
        return {};
    if (name.find('/') != std::string::npos)
        return IsFile(name) ? AsFileArgument(name) : std::string();
    if (IsFile(name))
        return AsFileArgument(name);
    const fs::path own = OwnFolder();
    if (!own.empty() && IsFile(own / name))
        return (own / name).string();
    const char* path = std::getenv("PATH");
    std::string_view rest = path != nullptr ? path : "";
    while (!rest.empty()) {
        const std::size_t colon = rest.find(':');
        const std::string_view folder = rest.substr(0, colon);
        if (!folder.empty() && IsFile(fs::path(std::string(folder)) / name))
            return AsFileArgument(fs::path(std::string(folder)) / name);
        if (colon == std::string_view::npos)
            break;
        rest.remove_prefix(colon + 1);
    }
    return {};
}

} // namespace cmd
