// hlpc, the help compiler: compiles a help source (README.md in this folder
// describes it) into a Qt help project, which qhelpgenerator turns into the
// help library that the platform's help manager shows.
//
//   hlpc -o folder source.hlps
//
// The folder receives a page for each panel, the style sheet and the project,
// help.qhp, written last. Errors go to standard error as "file:line: error:
// message", all of them in one run; the exit code is 1 after errors in the
// source, 2 after a wrong command line or when a file cannot be read or
// written. Nothing is written unless the whole source compiled.
#include "diagnostics.h"
#include "library_builder.h"
#include "project_writer.h"
#include "source_reader.h"

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <system_error>

namespace {

namespace fs = std::filesystem;

struct Options {
    std::string source;
    std::string output;
};

bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "-o" && i + 1 < argc) options.output = argv[++i];
        else if (!argument.empty() && argument[0] != '-' && options.source.empty()) options.source = argument;
        else return false;
    }
    return !options.source.empty() && !options.output.empty();
}

bool ReadFile(const std::string& path, std::string& contents)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    contents.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    return !file.bad();
}

// Written beside the target and renamed over it, so a build never sees half
// a file.
bool WriteFile(const fs::path& path, const std::string& contents)
{
    const fs::path temporary = path.string() + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file) return false;
        file.write(contents.data(), static_cast<std::streamsize>(contents.size()));
        if (!file.flush()) return false;
    }
    std::error_code error;
    fs::rename(temporary, path, error);
    if (error) fs::remove(temporary, error);
    return !error;
}

// The library's name in a help collection, from the source's file name:
// quillet.hlps gives pm.help.quillet.
std::string NamespaceOf(const std::string& source)
{
    std::string name;
    for (unsigned char c : fs::path(source).stem().string())
        name += std::isalnum(c) ? static_cast<char>(std::tolower(c)) : '_';
    return "pm.help." + (name.empty() ? std::string("library") : name);
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: hlpc -o folder source.hlps\n");
        return 2;
    }
    std::string contents;
    if (!ReadFile(options.source, contents)) {
        std::fprintf(stderr, "%s: error: cannot read the file\n", options.source.c_str());
        return 2;
    }
    hlpc::Diagnostics diagnostics(options.source);
    std::optional<hlpc::Library> library = hlpc::BuildLibrary(hlpc::ReadSource(contents, diagnostics), diagnostics);
    if (!library) {
        std::fputs(diagnostics.Describe().c_str(), stderr);
        return 1;
    }
    const fs::path folder = options.output;
    std::error_code error;
    fs::create_directories(folder, error);
    for (const hlpc::ProjectFile& file : hlpc::WriteProject(*library, NamespaceOf(options.source))) {
        if (error || !WriteFile(folder / file.name, file.contents)) {
            std::fprintf(stderr, "%s: error: cannot write the file\n", (folder / file.name).c_str());
            return 2;
        }
    }
    return 0;
}
