// The application's folders form layers: a folder may include its own files
// and those of the folders beneath it, never one above it, and no two files
// include each other, however indirectly. The source tree itself is read, so
// a new include that breaks the order fails here before it tangles the code.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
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
