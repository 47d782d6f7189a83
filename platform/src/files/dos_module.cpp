// Modules and full path names.
#include "files/modules.h"

#include "pm/dos.h"

#include <QByteArray>

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace pm {

namespace {

// One entry per library file in use. The path is stored as RealPath gave it, because DosLoadModule
// compares it to find a file that is already loaded. An entry starts with one reference, gains one
// for each repeated load, and DosFreeModule erases it at zero.
struct LoadedModule {
    std::string path;
    void* handle = nullptr;
    int references = 0;
};

// Built on the first call, so the table is ready whenever a caller first needs it.
std::map<HMODULE, LoadedModule>& Modules()
{
    static std::map<HMODULE, LoadedModule> modules;
    return modules;
}

// Handles count up from here and are not taken back, so a module freed and loaded again gets a new
// number. Zero stays out of the table because DosQueryModuleName reads it as the running program.
HMODULE nextModule = 0x0100;

// readlink writes no terminator, so one byte of the buffer is kept back for it. If the link cannot
// be read, the current directory stands in.
std::string ExecutableDirectory()
{
    char path[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return ".";
    path[n] = '\0';
    std::string result(path);
    auto slash = result.rfind('/');
    return slash == std::string::npos ? "." : result.substr(0, slash);
}

// The program's own directory comes first, then the LIBPATH entries in order. Both ':' and ';'
// separate entries and empty ones are dropped: "/a:;/b" adds "/a" and "/b".
std::vector<std::string> SearchDirectories()
{
    std::vector<std::string> directories{ExecutableDirectory()};
    if (const char* libpath = getenv("LIBPATH")) {
        std::string list(libpath);
        std::size_t start = 0;
        while (start <= list.size()) {
            std::size_t end = list.find_first_of(":;", start);
            if (end == std::string::npos) end = list.size();
            if (end > start) directories.push_back(list.substr(start, end - start));
            start = end + 1;
        }
    }
    return directories;
}

// The suffix is matched without regard to case, and the name as given is tried before its
// lower-case form. "Foo.DLL" yields Foo.so, libFoo.so, foo.so and libfoo.so; "foo" yields only two
// names.
std::vector<std::string> FileNamesFor(std::string name)
{
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    if (lower.size() > 4 && lower.compare(lower.size() - 4, 4, ".dll") == 0) {
        name.resize(name.size() - 4);
        lower.resize(lower.size() - 4);
    }
    std::vector<std::string> names{name + ".so", "lib" + name + ".so"};
    if (lower != name) {
        names.push_back(lower + ".so");
        names.push_back("lib" + lower + ".so");
    }
    return names;
}

// Cuts the text to fit and still ends it: with size 4, "HELLO" becomes "HEL".
void FillObjectName(PSZ buffer, ULONG size, const std::string& text)
{
    if (!buffer || size == 0) return;
    std::size_t n = std::min<std::size_t>(size - 1, text.size());
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
}

std::string RealPath(const std::string& path)
{
    char resolved[PATH_MAX];
    return realpath(path.c_str(), resolved) ? std::string(resolved) : path;
}

}  // namespace

std::string ModulePathOf(HMODULE hmod)
{
    auto it = Modules().find(hmod);
    return it == Modules().end() ? std::string() : it->second.path;
}

}  // namespace pm

using namespace pm;

APIRET DosLoadModule(PSZ pszObjectNameBuffer, ULONG cbObjectNameBuffer, PCSZ pszModuleName, HMODULE* phmod)
{
    if (phmod) *phmod = 0;
    if (!pszModuleName || !*pszModuleName || !phmod) return ERROR_INVALID_PARAMETER;
    std::string name(pszModuleName);
    // A name with a slash could lead outside the search directories.
    if (name.find('/') != std::string::npos) return ERROR_INVALID_NAME;
    for (const std::string& directory : SearchDirectories()) {
        for (const std::string& file : FileNamesFor(name)) {
            std::string path = directory + "/" + file;
            if (access(path.c_str(), F_OK) != 0) continue;
            std::string real = RealPath(path);
            // Compared after links are resolved, so two names for one file share a handle and a
            // count.
            for (auto& [handle, module] : Modules()) {
                if (module.path == real) {
                    ++module.references;
                    *phmod = handle;
                    return NO_ERROR;
                }
            }
            void* handle = dlopen(real.c_str(), RTLD_NOW | RTLD_LOCAL);
            // The first file that exists decides. If it does not load, the search stops here
            // instead of trying later directories.
            if (!handle) {
                FillObjectName(pszObjectNameBuffer, cbObjectNameBuffer, name);
                return ERROR_BAD_FORMAT;
            }
            HMODULE hmod = nextModule++;
            Modules()[hmod] = LoadedModule{real, handle, 1};
            *phmod = hmod;
            return NO_ERROR;
        }
    }
    FillObjectName(pszObjectNameBuffer, cbObjectNameBuffer, name);
    return ERROR_FILE_NOT_FOUND;
}

APIRET DosFreeModule(HMODULE hmod)
{
    auto it = Modules().find(hmod);
    if (it == Modules().end()) return ERROR_INVALID_HANDLE;
    // Libraries that registered window classes must stay; the module is
    // forgotten but not unloaded.
    if (--it->second.references == 0) Modules().erase(it);
    return NO_ERROR;
}

APIRET DosQueryModuleName(HMODULE hmod, ULONG cbName, PCHAR pch)
{
    // The size must include the terminator: a path of 10 characters needs cbName of at least 11.
    std::string path = hmod == 0 ? RealPath("/proc/self/exe") : ModulePathOf(hmod);
    if (path.empty()) return ERROR_INVALID_HANDLE;
    if (!pch || path.size() + 1 > cbName) return ERROR_BUFFER_OVERFLOW;
    std::memcpy(pch, path.c_str(), path.size() + 1);
    return NO_ERROR;
}

