// Every example of the REXX book runs on Regina and prints what the book
// says it prints, on standard output and on the error output. Each runs in a
// fresh folder of its own, with no input, as a procedure would in a terminal
// that nobody types into.
#include "book_source.h"
#include "../platform/session_test_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>


namespace {

namespace fs = std::filesystem;

std::vector<std::string> SourceFiles()
{
    std::vector<std::string> files;
    std::stringstream list(QUILLET_BOOK_SOURCES);
    std::string file;
    while (std::getline(list, file, ';')) files.push_back(file);
    return files;
}

const book::Book& TheBook()
{
    static const book::Book book = book::ReadBook(SourceFiles());
    return book;
}

struct NamedExample {
    std::string name;
    book::Example example;
};

void PrintTo(const NamedExample& example, std::ostream* out)
{
    *out << example.name;
}

std::vector<NamedExample> AllExamples()
{
    std::vector<NamedExample> examples;
    for (const book::Topic& topic : TheBook().topics) {
        for (std::size_t i = 0; i < topic.examples.size(); ++i) {
            std::string name = topic.id + (i == 0 ? "" : "_" + std::to_string(i + 1));
            for (char& c : name) {
                if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
            }
            examples.push_back({name, topic.examples[i]});
        }
    }
    return examples;
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

using session_test::TempFolder;

// Regina gives every semaphore made without a name the same system object, so
// two examples about semaphores that run at once (ctest runs in parallel) take
// each other's mutex. They take turns through a lock on a well-known file.
class SemaphoreTurn {
public:
    explicit SemaphoreTurn(const std::string& program)
    {
        if (program.find("Sem(") == std::string::npos && program.find("Sem ") == std::string::npos) return;
        const fs::path lock = fs::temp_directory_path() / "quillet-book-semaphores.lock";
        fd_ = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd_ >= 0) ::flock(fd_, LOCK_EX);
    }
    ~SemaphoreTurn()
    {
        if (fd_ >= 0) ::close(fd_);
    }
    SemaphoreTurn(const SemaphoreTurn&) = delete;
    SemaphoreTurn& operator=(const SemaphoreTurn&) = delete;

private:
    int fd_ = -1;
};

TEST(BookSource, ReadsWithoutErrors)
{
    const book::Book& book = TheBook();
    for (const std::string& error : book.errors) ADD_FAILURE() << error;
    EXPECT_FALSE(AllExamples().empty());
}

class BookExample : public ::testing::TestWithParam<NamedExample> {};

TEST_P(BookExample, PrintsWhatTheBookSays)
{
    const book::Example& example = GetParam().example;
    TempFolder folder;
    // The example works in a folder of its own, where the files it makes
    // cannot meet the program or its captured output.
    const fs::path work = folder.Path() / "work";
    fs::create_directory(work);
    const fs::path program = folder.Path() / "example.cmd";
    std::ofstream(program, std::ios::binary) << example.program;
    // Paths are ours (a fresh temporary folder), so the shell line is safe.
    const std::string command = "cd '" + work.string() + "' && timeout 30 regina '" + program.string() + "' > '"
        + (folder.Path() / "stdout").string() + "' 2> '" + (folder.Path() / "stderr").string() + "' < /dev/null";
    {
        SemaphoreTurn turn(example.program);
        std::system(command.c_str());
    }
    EXPECT_EQ(ReadFile(folder.Path() / "stdout"), example.output)
        << "example at " << example.sourceFile << ":" << example.line;
    EXPECT_EQ(ReadFile(folder.Path() / "stderr"), example.errors)
        << "example at " << example.sourceFile << ":" << example.line;
}

INSTANTIATE_TEST_SUITE_P(Book, BookExample, ::testing::ValuesIn(AllExamples()),
                         [](const ::testing::TestParamInfo<NamedExample>& info) { return info.param.name; });

} // namespace
