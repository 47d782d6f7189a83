/*
 * Turns the book's source files into one Book of topics, using a small state machine that goes
 * through the lines once. Reader gathers plain lines in pending_; at the next directive or the end
 * of the file, Close hands them to the part of the newest topic that block_ names. Problems are
 * added to the book's errors and reading goes on, so one run can report several. The current topic
 * and chapter carry over from file to file, so the order of the files matters. Finish must run
 * after the last file, because it compares topics across the whole book.
 */
#include "book_source.h"

#include <algorithm>
#include <cctype>
#include <fstream>
#include <set>
#include <sstream>

namespace book {

namespace {

enum class Block { Text, Syntax, Example, Output, Errors };

// Blanks alone give an empty string. In " a b\r" the first and last kept positions are 1 and 3, so
// the three characters "a b" remain.
std::string Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// Preformatted blocks lose the blank lines that end them, so that a block can
// be followed by a blank line in the source for readability.
std::string TrimTrailingLines(std::string text)
{
    while (!text.empty() && (text.back() == '\n' || text.back() == ' ')) text.pop_back();
    return text.empty() ? text : text + "\n";
}

// Empty entries are dropped, so "A, ,B" gives A and B. A keyword cannot contain a comma.
std::vector<std::string> SplitKeywords(const std::string& list)
{
    std::vector<std::string> keywords;
    std::stringstream stream(list);
    std::string keyword;
    while (std::getline(stream, keyword, ',')) {
        keyword = Trim(keyword);
        if (!keyword.empty()) keywords.push_back(keyword);
    }
    return keywords;
}

class Reader {
public:
    explicit Reader(Book& book) : book_(book) {}

    void Read(const std::string& file)
    {
        std::ifstream in(file);
        if (!in) {
            book_.errors.push_back(file + ": cannot be read");
            return;
        }
        file_ = file;
        std::string line;
        for (line_ = 1; std::getline(in, line); ++line_) {
            // In a file with CRLF line ends getline leaves the '\r', which would otherwise end up
            // in the preformatted blocks.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.starts_with('@'))
                Directive(line);
            else
                Content(line);
        }
        // The last block has no directive after it to close it; after the last file its lines
        // would be lost.
        Close();
    }

    void Finish()
    {
        std::set<std::string> ids;
        std::set<std::string> keywords;
        for (Topic& topic : book_.topics) {
            if (!ids.insert(topic.id).second) book_.errors.push_back("topic " + topic.id + " is defined twice");
            // The title used as a default entry takes part in the check below like any other. A
            // chapter is indexed only if it has @keywords.
            if (topic.keywords.empty() && !topic.isChapter) topic.keywords.push_back(topic.title);
            // The index must lead a keyword to one topic.
            for (const std::string& keyword : topic.keywords) {
                // Case is ignored, so "Say" and "SAY" clash, even within the same topic.
                if (!keywords.insert(Lowercase(keyword)).second)
                    book_.errors.push_back("index entry " + keyword + " of topic " + topic.id + " is used before");
            }
            for (const Example& example : topic.examples) {
                // This can be checked only now, because @output follows its @example. An output of
                // blank lines counts as missing, since trimming leaves nothing of it.
                if (example.output.empty())
                    book_.errors.push_back(example.sourceFile + ":" + std::to_string(example.line) + ": example without output");
            }
        }
    }

private:
    void Error(const std::string& message) { book_.errors.push_back(file_ + ":" + std::to_string(line_) + ": " + message); }

    Topic* Current() { return book_.topics.empty() ? nullptr : &book_.topics.back(); }

    void Directive(const std::string& line)
    {
        // This has to come first: the gathered lines belong to the block before this directive,
        // and StartTopic would make another topic the current one.
        Close();
        std::stringstream stream(line.substr(1));
        std::string name;
        stream >> name;
        std::string rest;
        std::getline(stream, rest);
        rest = Trim(rest);
        if (name == "chapter" || name == "topic") {
            StartTopic(name == "chapter", rest);
            return;
        }
        if (Current() == nullptr) {
            Error("@" + name + " before the first topic");
            return;
        }
        if (name == "keywords") {
            // A second @keywords replaces the first list. Lines that follow it become description,
            // because Close has set the block back to text.
            Current()->keywords = SplitKeywords(rest);
        } else if (name == "syntax") {
            block_ = Block::Syntax;
        } else if (name == "text") {
            block_ = Block::Text;
        } else if (name == "example") {
            // Program, output and errors start empty and are filled by Close as their blocks end.
            // File and line are kept so that Finish can say where the example stands.
            Current()->examples.push_back({{}, {}, {}, file_, line_});
            block_ = Block::Example;
        } else if (name == "output") {
            if (Current()->examples.empty() || !Current()->examples.back().output.empty())
                Error("@output without its @example");
            block_ = Block::Output;
        } else if (name == "errors") {
            if (Current()->examples.empty()) Error("@errors without its @example");
            block_ = Block::Errors;
        } else {
            Error("unknown directive @" + name);
        }
    }

    void StartTopic(bool chapter, const std::string& rest)
    {
        // "SAY Write a line" gives the id "say" and the title "Write a line". Without a blank the
        // whole rest is the id, and the missing title is reported.
        const auto blank = rest.find(' ');
        Topic topic;
        topic.id = Lowercase(rest.substr(0, blank));
        topic.title = blank == std::string::npos ? std::string() : Trim(rest.substr(blank));
        topic.isChapter = chapter;
        if (topic.id.empty() || topic.title.empty()) Error("a topic needs an id and a title");
        if (!std::all_of(topic.id.begin(), topic.id.end(), [](unsigned char c) { return std::isalnum(c) || c == '-' || c == '_'; }))
            Error("topic id " + topic.id + " is not a plain name");
        // The topic is added even after an error, so that the lines below it still have a topic
        // and do not cause further messages.
        book_.topics.push_back(std::move(topic));
        // The chapter is remembered by index, since a pointer into the vector would dangle when
        // more topics are added.
        const std::size_t index = book_.topics.size() - 1;
        if (chapter)
            chapter_ = index;
        else if (chapter_ != kNone)
            book_.topics[chapter_].children.push_back(index);
        else
            Error("a topic before the first chapter");
        block_ = Block::Text;
    }

    void Content(const std::string& line)
    {
        // Elsewhere a '#' line is content, for example in a program. A line with '@' in front does
        // not get here in any block.
        if (block_ == Block::Text && line.starts_with('#')) return;
        if (Current() == nullptr) {
            if (!Trim(line).empty()) Error("text before the first topic");
            return;
        }
        pending_ += line;
        pending_ += '\n';
    }

    // Hands the lines gathered since the last directive to their block.
    void Close()
    {
        Topic* topic = Current();
        if (topic != nullptr) {
            // Description and syntax are appended to, so a topic may have several such blocks. The
            // parts of an example are replaced instead.
            switch (block_) {
            case Block::Text: topic->text += pending_; break;
            case Block::Syntax: topic->syntax += TrimTrailingLines(pending_); break;
            case Block::Example: topic->examples.back().program = TrimTrailingLines(pending_); break;
            case Block::Output: topic->examples.back().output = TrimTrailingLines(pending_); break;
            case Block::Errors: topic->examples.back().errors = TrimTrailingLines(pending_); break;
            }
        }
        pending_.clear();
        block_ = Block::Text;
    }

    static constexpr std::size_t kNone = static_cast<std::size_t>(-1);
    Book& book_;
    std::string file_;
    int line_ = 0;
    Block block_ = Block::Text;
    std::string pending_;
    std::size_t chapter_ = kNone;
};

} // namespace

std::string Lowercase(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Ids are stored in lower case, so only the wanted id needs converting. The pointer leads into
// topics and is valid only while that vector does not change; nullptr means there is no such
// topic.
const Topic* Book::Find(const std::string& id) const
{
    const std::string wanted = Lowercase(id);
    for (const Topic& topic : topics) {
        if (topic.id == wanted) return &topic;
    }
    return nullptr;
}

Book ReadBook(const std::vector<std::string>& files)
{
    Book book;
    Reader reader(book);
    for (const std::string& file : files) reader.Read(file);
    reader.Finish();
    return book;
}

} // namespace book
