#include "librarymodule.h"

#include "pmkit/controlkit.h"

#include "pm/dos.h"

#include <QtGlobal>

#include <dlfcn.h>

#include <climits>
#include <cstdlib>
#include <string>

namespace bpmcc {
namespace {

std::string OwnPath()
{
    Dl_info info{};
    if (!dladdr(reinterpret_cast<void*>(&LibraryModule), &info) || !info.dli_fname)
        return {};
    char resolved[PATH_MAX];
    return ::realpath(info.dli_fname, resolved) ? std::string(resolved) : std::string();
}

// "…/BPMCC.so" -> "BPMCC", the name the module is loaded by.
std::string ModuleNameOf(const std::string& path)
{
    std::string name = path.substr(path.find_last_of('/') + 1);
    const std::size_t dot = name.find('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

HMODULE FindLibraryModule()
{
    const std::string path = OwnPath();
    if (path.empty())
        return 0;
    // Loading a module that is loaded already hands out its handle; this
    // happens after the library is loaded, never from its initializers.
    char failedName[CCHMAXPATH] = {};
    HMODULE module = 0;
    if (DosLoadModule(failedName, sizeof failedName, ModuleNameOf(path).c_str(), &module) != NO_ERROR)
        return 0;
    if (pm::res::ModuleKey(module) != path) {
        qWarning("BPMCC: the module found by name is not %s; the library's own faces are not used", path.c_str());
        return 0;
    }
    return module;
}

}  // namespace

HMODULE LibraryModule()
{
    static const HMODULE module = FindLibraryModule();
    return module;
}

}  // namespace bpmcc
