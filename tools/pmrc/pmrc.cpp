// pmrc, the resource compiler: compiles a resource script into a C++ source
// that embeds the resources and registers them with the platform layer.
//
//   pmrc [-o out.cpp] [-b out.bin] [-d out.d] [-I dir]... script.rc
//   pmrc --symbols
//
// -o writes the C++ source, -b the bare blob, -d a Make-style depfile for
// the file of -o (else -b) that lists the script and every file it read.
// --symbols lists the built-in names. Errors go to standard error as
// "file:line: error: message"; the exit code is 1 after an error in the
// script, 2 after a wrong command line.
#include "lexer.h"
#include "output.h"
#include "parser.h"
#include "symbols.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace {

struct Options {
    std::string script;
    std::string source;
    std::string blob;
    std::string depfile;
    std::vector<std::string> includeDirs;
    bool listSymbols = false;
};

bool ParseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        auto value = [&](std::string& target) {
            if (i + 1 >= argc) return false;
            target = argv[++i];
            return true;
        };
        if (argument == "-o") {
            if (!value(options.source)) return false;
        } else if (argument == "-b") {
            if (!value(options.blob)) return false;
        } else if (argument == "-d") {
            if (!value(options.depfile)) return false;
        } else if (argument == "-I") {
            std::string dir;
            if (!value(dir)) return false;
            options.includeDirs.push_back(dir);
        } else if (argument == "--symbols") {
            options.listSymbols = true;
        } else if (!argument.empty() && argument[0] == '-') {
            return false;
        } else if (options.script.empty()) {
            options.script = argument;
        } else {
            return false;
        }
    }
    if (!options.depfile.empty() && options.source.empty() && options.blob.empty()) return false;
    return options.listSymbols || !options.script.empty();
}

void ListSymbols()
{
    std::vector<pmrc::Symbol> symbols = pmrc::BuiltinSymbols();
    std::sort(symbols.begin(), symbols.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    for (const pmrc::Symbol& symbol : symbols) {
        switch (symbol.kind) {
        case pmrc::Symbol::Kind::Number:
            std::printf("%s %lld\n", symbol.name.c_str(), static_cast<long long>(symbol.number));
            break;
        case pmrc::Symbol::Kind::ClassAtom:
            std::printf("%s #%lld\n", symbol.name.c_str(), static_cast<long long>(symbol.number));
            break;
        case pmrc::Symbol::Kind::ClassName:
            std::printf("%s \"%s\"\n", symbol.name.c_str(), symbol.text.c_str());
            break;
        case pmrc::Symbol::Kind::Other:
            break;
        }
    }
}

void Compile(const Options& options)
{
    std::set<std::string> builtins;
    for (const pmrc::Symbol& symbol : pmrc::BuiltinSymbols()) {
        if (symbol.kind != pmrc::Symbol::Kind::Other) builtins.insert(symbol.name);
    }
    pmrc::Lexer lexer(options.script, options.includeDirs, std::move(builtins));
    pmrc::Parser parser(lexer);
    const std::vector<pmrc::Resource> resources = parser.Parse();
    const std::vector<std::uint8_t> blob = pmrc::BuildBlob(resources);
    if (!options.blob.empty()) pmrc::WriteBlob(options.blob, blob);
    if (!options.source.empty()) pmrc::WriteSource(options.source, blob, options.script);
    if (!options.depfile.empty()) {
        const std::string& target = options.source.empty() ? options.blob : options.source;
        pmrc::WriteDepfile(options.depfile, target, lexer.Files());
    }
}

}  // namespace

int main(int argc, char** argv)
{
    Options options;
    if (!ParseOptions(argc, argv, options)) {
        std::fprintf(stderr, "usage: pmrc [-o out.cpp] [-b out.bin] [-d out.d] [-I dir]... script.rc\n"
                             "       pmrc --symbols\n");
        return 2;
    }
    if (options.listSymbols) {
        ListSymbols();
        return 0;
    }
    try {
        Compile(options);
    } catch (const pmrc::CompileError& error) {
        std::fprintf(stderr, "%s\n", error.Describe().c_str());
        return 1;
    } catch (const std::exception& error) {
        std::fprintf(stderr, "error: %s\n", error.what());
        return 1;
    }
    return 0;
}
