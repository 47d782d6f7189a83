// The application's folders form layers: a folder may include its own files
// and those of the folders beneath it, never one above it, and no two files
// include each other, however indirectly. The source tree itself is read, so
// a new include that breaks the order fails here before it tangles the code.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Lower numbers lie beneath higher ones; folders of one rank may not include
// each other.
const std::map<std::string, int> kLayers = {
    {"resources", 0}, {"state", 1},       {"framework", 2}, {"editing", 3},
    {"settings", 3},  {"procedures", 4}, {"mainwin", 5},
};

struct SourceFile {
    std::string unit;  // folder/name without extension: a header and its source are one unit
    std::string folder;
    std::vector<std::string> includes;  // application paths only
};

std::vector<SourceFile> ReadApplicationSources()
{
    std::vector<SourceFile> files;
    const std::regex include(R"(^\s*#\s*include\s+"([a-z]+)/([^"]+)\")");
    for (const auto& [folder, rank] : kLayers) {
        const fs::path directory = fs::path(QUILLET_SOURCE_DIR) / folder;
        for (const auto& entry : fs::directory_iterator(directory)) {
            const std::string extension = entry.path().extension().string();
            if (extension != ".h" && extension != ".cpp") continue;
            SourceFile file;
            file.folder = folder;
            file.unit = folder + "/" + entry.path().stem().string();
            std::ifstream in(entry.path());
            std::string line;
            std::smatch match;
            while (std::getline(in, line)) {
                if (std::regex_search(line, match, include) && kLayers.count(match[1].str()) != 0)
                    file.includes.push_back(match[1].str() + "/" + fs::path(match[2].str()).stem().string());
            }
            files.push_back(std::move(file));
        }
    }
    return files;
}

std::string FolderOf(const std::string& unit)
{
    return unit.substr(0, unit.find('/'));
}

}  // namespace

TEST(Layering, NoFolderIncludesOneAboveOrBesideIt)
{
    const std::vector<SourceFile> files = ReadApplicationSources();
    ASSERT_FALSE(files.empty());
    for (const SourceFile& file : files) {
        for (const std::string& included : file.includes) {
            const std::string target = FolderOf(included);
            if (target == file.folder) continue;
            EXPECT_LT(kLayers.at(target), kLayers.at(file.folder))
                << file.unit << " includes " << included << ", which is not beneath it";
        }
    }
}

TEST(Layering, NoFilesIncludeEachOther)
{
    std::map<std::string, std::set<std::string>> edges;
    for (const SourceFile& file : ReadApplicationSources())
        for (const std::string& included : file.includes)
            if (included != file.unit) edges[file.unit].insert(included);

    // Depth-first search; a unit met again while it is on the path closes a circle.
    std::map<std::string, int> state;  // 0 unseen, 1 on the path, 2 done
    std::vector<std::string> path;
    std::function<void(const std::string&)> visit = [&](const std::string& unit) {
        state[unit] = 1;
        path.push_back(unit);
        for (const std::string& next : edges[unit]) {
            if (state[next] == 1) {
                std::string circle;
                for (auto it = std::find(path.begin(), path.end(), next); it != path.end(); ++it) circle += *it + " -> ";
                ADD_FAILURE() << "circle: " << circle << next;
            } else if (state[next] == 0) {
                visit(next);
            }
        }
        path.pop_back();
        state[unit] = 2;
    };
    for (const auto& [unit, targets] : edges)
        if (state[unit] == 0) visit(unit);
}

namespace {

// Every file of the application and of the tests, with its path from the
// source folder.
std::vector<std::pair<std::string, std::string>> ReadSourcesUnder(const std::vector<std::string>& folders)
{
    std::vector<std::pair<std::string, std::string>> files;
    for (const std::string& folder : folders) {
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(QUILLET_SOURCE_DIR) / folder)) {
            const std::string extension = entry.path().extension().string();
            if (extension != ".h" && extension != ".cpp") continue;
            std::ifstream in(entry.path());
            std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            files.emplace_back(fs::relative(entry.path(), QUILLET_SOURCE_DIR).string(), std::move(text));
        }
    }
    return files;
}

std::string WithoutComments(const std::string& text)
{
    return std::regex_replace(text, std::regex(R"(//[^\n]*)"), "");
}

}  // namespace

// A write into fileName: an element assigned, or the buffer filled by a copy.
const char* const kNameWrite = R"((\bfileName\s*\[[^\]]*\]\s*=[^=])|((strcpy|strncpy|strcat|strncat|memcpy|memmove|memset|snprintf|sprintf)\s*\(\s*(::)?fileName\b))";

// The document has one owner: only it writes the name, the changed mark and
// the title, and only it moves text between a file and the edit control.
// The tests go through it too.
TEST(Layering, OnlyTheDocumentWritesItsNameMarkTitleAndText)
{
    struct Rule {
        const char* what;
        std::regex pattern;
        std::vector<std::string> folders;
        std::set<std::string> allowed;
    };
    const std::vector<std::string> application = {"state", "framework", "editing", "settings", "procedures",
                                                  "mainwin"};
    std::vector<std::string> everywhere = application;
    everywhere.push_back("tests");
    const std::vector<Rule> rules = {
        {"writes fileName",
         std::regex(kNameWrite),
         everywhere,
         // The variable's initial value, given where it is defined; and this
         // file, which holds examples of what it looks for.
         {"state/Document.cpp", "state/EditorState.cpp", "tests/app/layering_test.cpp"}},
        {"sets the changed mark", std::regex(R"(\bMLM_SETCHANGED\b)"), application, {"state/Document.cpp"}},
        {"moves text between a file and the edit control",
         std::regex(R"(\bMLM_(IMPORT|EXPORT|SETIMPORTEXPORT|SETIMPORTSIZE|REPLACEBYIMPORT)\b)"), application, {"state/Document.cpp"}},
        {"sets the main window's title", std::regex(R"(WinSetWindowText\s*\(\s*(::)?hwndFrame\b)"), application,
         // A new frame starts with an empty title, before there is a document.
         {"state/Document.cpp", "framework/TWindow.cpp"}},
    };
    int filesRead = 0;
    for (const Rule& rule : rules) {
        for (const auto& [path, text] : ReadSourcesUnder(rule.folders)) {
            ++filesRead;
            if (rule.allowed.count(path) != 0) continue;
            EXPECT_FALSE(std::regex_search(WithoutComments(text), rule.pattern)) << path << " " << rule.what;
        }
    }
    EXPECT_GT(filesRead, 0);
}

// The check itself sees each kind of write it is there to catch.
TEST(Layering, TheOneWriterCheckSeesEachKindOfWrite)
{
    const std::regex name(R"((\bfileName\s*\[[^\]]*\]\s*=[^=])|((strcpy|strncpy|strcat|strncat|memcpy|memmove|memset|snprintf|sprintf)\s*\(\s*(::)?fileName\b))");
    for (const char* write : {"fileName[0] = '\\0';", "std::strcpy(fileName, path);", "memset(::fileName, 0, 9);",
                              "std::snprintf(fileName, 256, \"%s\", p);"})
        EXPECT_TRUE(std::regex_search(std::string(write), name)) << write;
    for (const char* read : {"if (fileName[0] == '\\0')", "std::strcpy(copy, fileName);", "note.fileName = x;"})
        EXPECT_FALSE(std::regex_search(std::string(read), name)) << read;
}
