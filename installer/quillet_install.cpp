// The installer's profile step: the editor only reads where its settings and
// help live, so installing names that folder in the user profile and puts the
// help library there. Run again, it keeps a folder the user profile already
// names and refreshes the help library in it.
//
//   quillet-install [--if-needed] [--help-library FILE]
//
// The folder is $XDG_CONFIG_HOME/quillet (default ~/.config/quillet); the
// help library defaults to QUILLET.HLP beside this program, or, installed in
// <prefix>/lib/quillet, the one in <prefix>/share/quillet. With --if-needed
// it does nothing when the profile names a folder that already holds this
// help library: the installed command runs it at every start, so a new user
// is set up and an upgrade's help library reaches users who have one.
#include "pm/profile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace {

std::string QuilletFolder()
{
    const char* config = std::getenv("XDG_CONFIG_HOME");
    if (config && *config == '/') return (fs::path(config) / "quillet").string();
    const char* home = std::getenv("HOME");
    if (!home || !*home) return {};
    return (fs::path(home) / ".config" / "quillet").string();
}

// The editor joins the folder and its file names with '\', which the
// platform reads as a separator; the folder itself is stored as it is.
fs::path FolderPath(std::string folder)
{
    for (char& c : folder)
        if (c == '\\') c = '/';
    return folder;
}

std::string FileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Whether the folder the profile names already holds this very library. A
// library that cannot be read never counts as installed, so the full step
// runs and reports it.
bool AlreadyInstalled(const std::string& folder, const fs::path& library)
{
    std::error_code error;
    const fs::path installed = FolderPath(folder) / "QUILLET.HLP";
    if (!fs::is_regular_file(installed, error) || !fs::is_regular_file(library, error)) return false;
    return FileBytes(installed) == FileBytes(library);
}

}  // namespace

fs::path InstalledLibrary()
{
    std::error_code error;
    const fs::path folder = fs::read_symlink("/proc/self/exe", error).parent_path();
    const fs::path beside = folder / "QUILLET.HLP";
    const fs::path shared = folder.parent_path().parent_path() / "share" / folder.filename() / "QUILLET.HLP";
    return fs::exists(beside, error) || !fs::exists(shared, error) ? beside : shared;
}

int main(int argc, char* argv[])
{
    std::error_code error;
    fs::path library = InstalledLibrary();
    bool ifNeeded = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help-library") == 0 && i + 1 < argc) {
            library = argv[++i];
        } else if (std::strcmp(argv[i], "--if-needed") == 0) {
            ifNeeded = true;
        } else {
            std::fprintf(stderr, "usage: quillet-install [--if-needed] [--help-library FILE]\n");
            return 2;
        }
    }

    char named[260] = "";
    PrfQueryProfileString(HINI_USERPROFILE, "Quillet", "Directory", nullptr, named, sizeof named);
    if (ifNeeded && named[0] && AlreadyInstalled(named, library)) return 0;
    std::string folder = named[0] ? std::string(named) : QuilletFolder();
    if (folder.empty()) {
        std::fprintf(stderr, "quillet-install: no home folder to install into\n");
        return 1;
    }
    const fs::path folderPath = FolderPath(folder);
    fs::create_directories(folderPath, error);
    if (error) {
        std::fprintf(stderr, "quillet-install: cannot create %s: %s\n", folderPath.c_str(), error.message().c_str());
        return 1;
    }
    if (folder.size() + 13 > 255) {
        std::fprintf(stderr, "quillet-install: the folder name %s is too long\n", folder.c_str());
        return 1;
    }
    if (!named[0] && !PrfWriteProfileString(HINI_USERPROFILE, "Quillet", "Directory", folder.c_str())) {
        std::fprintf(stderr, "quillet-install: cannot write the user profile\n");
        return 1;
    }

    // Copied to a new name and renamed, so an editor starting meanwhile never
    // reads half a library.
    const fs::path target = folderPath / "QUILLET.HLP";
    const fs::path partial = folderPath / "QUILLET.HLP.new";
    fs::copy_file(library, partial, fs::copy_options::overwrite_existing, error);
    if (!error) fs::rename(partial, target, error);
    if (error) {
        fs::remove(partial);
        std::fprintf(stderr, "quillet-install: cannot install the help library %s: %s\n", library.c_str(),
                     error.message().c_str());
        return 1;
    }
    return 0;
}
