// Turns the book's source into HTML pages and the Qt Help project that
// qhelpgenerator compiles into the book file.
//
// bookgen OUTPUT-FOLDER STYLESHEET SOURCE...

#include "book_source.h"
#include "html_writer.h"

#include <filesystem>
#include <fstream>
#include <iostream>

namespace fs = std::filesystem;

namespace {

// The stream is closed before it is tested, so that a failure while the last buffered text is
// written is noticed too. A file that could not be opened is reported in the same way.
bool WriteFile(const fs::path& path, const std::string& text)
{
    std::ofstream out(path, std::ios::binary);
    out << text;
    out.close();
    if (!out) {
        std::cerr << "bookgen: cannot write " << path << "\n";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::cerr << "usage: bookgen OUTPUT-FOLDER STYLESHEET SOURCE...\n";
        return 2;
    }
    const fs::path output = argv[1];
    const std::vector<std::string> sources(argv + 3, argv + argc);
    const book::Book book = book::ReadBook(sources);
    book::HtmlWriter writer(book);
    std::vector<std::string> errors = book.errors;
    // The pages are held in memory until all of them are built, because dead links show up only in
    // Page. If there is an error, nothing has been written or overwritten yet.
    std::vector<std::pair<std::string, std::string>> pages;
    for (const book::Topic& topic : book.topics) pages.emplace_back(topic.id + ".html", writer.Page(topic));
    // Must follow the loop above, which fills the writer's list.
    errors.insert(errors.end(), writer.Errors().begin(), writer.Errors().end());
    if (!errors.empty()) {
        for (const std::string& error : errors) std::cerr << "bookgen: " << error << "\n";
        return 1;
    }
    std::error_code error;
    // The result is not tested here; if the folder is missing, the copy below fails and is
    // reported.
    fs::create_directories(output, error);
    fs::copy_file(argv[2], output / "book.css", fs::copy_options::overwrite_existing, error);
    if (error) {
        std::cerr << "bookgen: cannot copy the stylesheet: " << error.message() << "\n";
        return 1;
    }
    for (const auto& [name, text] : pages) {
        if (!WriteFile(output / name, text)) return 1;
    }
    return WriteFile(output / "rexx.qhp", writer.HelpProject()) ? 0 : 1;
}
