// hlpc, the help compiler: compiles a help source (README.md in this folder
// describes it) into a help library that the platform's help manager shows.
//
//   hlpc -o library.hlp source.hlps
//
// Errors go to standard error as "file:line: error: message", all of them in
// one run; the exit code is 1 after errors in the source, 2 after a wrong
// command line or when a file cannot be read or written. Nothing is written
// unless the whole source compiled.
#include "diagnostics.h"
#include "library_builder.h"
#include "source_reader.h"

#include "help/help_library_reader.h"
#include "help/help_library_writer.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

namespace {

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
// a library.
bool WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes)
{
    const std::string temporary = path + ".tmp";
    {
        std::ofstream file(temporary, std::ios::binary | std::ios::trunc);
        if (!file) return false;
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!file.flush()) return false;
    }
    std::error_code error;
    std::filesystem::rename(temporary, path, error);
    if (error) std::filesystem::remove(temporary, error);
    return !error;
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: hlpc -o library.hlp source.hlps\n");
        return 2;
    }
    std::string contents;
    if (!ReadFile(options.source, contents)) {
        std::fprintf(stderr, "%s: error: cannot read the file\n", options.source.c_str());
        return 2;
    }
    hlpc::Diagnostics diagnostics(options.source);
    std::optional<pm::help::Library> library = hlpc::BuildLibrary(hlpc::ReadSource(contents, diagnostics), diagnostics);
    if (!library) {
        std::fputs(diagnostics.Describe().c_str(), stderr);
        return 1;
    }
    std::string why;
    std::optional<std::vector<std::uint8_t>> bytes = pm::help::EncodeLibrary(*library, &why);
    // The help manager reads the library with the same reader; what it would
    // refuse is not written.
    if (bytes && !pm::help::DecodeLibrary(bytes->data(), bytes->size(), &why)) bytes.reset();
    if (!bytes) {
        std::fprintf(stderr, "%s: error: %s\n", options.source.c_str(), why.c_str());
        return 1;
    }
    if (!WriteFile(options.output, *bytes)) {
        std::fprintf(stderr, "%s: error: cannot write the file\n", options.output.c_str());
        return 2;
    }
    return 0;
}
