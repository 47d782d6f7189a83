// The REXX book's source: chapters of topics, each topic with its syntax,
// its description and examples whose expected output is stored beside them.
//
// A source file is read line by line. A line that starts with '@' names what
// the following lines are:
//   @chapter ID Title      a chapter: a page of its own that lists its topics
//   @topic ID Title        a topic of the current chapter
//   @keywords A, B         index entries of the topic (default: its title)
//   @syntax                lines shown as they are, up to the next '@' line
//   @text                  description (also what follows @chapter/@topic)
//   @example               a REXX program, shown and run by the tests
//   @output                what that program writes to standard output
//   @errors                what it writes to the error output (trace lines);
//                          without it the error output must stay empty
// Lines starting with "#" outside @syntax, @example and @output are comments.
// Descriptions are paragraphs separated by blank lines; a line starting with
// "- " is a list item; `text` is code; {ID} or {ID|label} links to a topic.
#pragma once

#include <string>
#include <vector>

namespace book {

struct Example {
    std::string program;
    std::string output;
    std::string errors;
    std::string sourceFile;
    int line = 0;
};

struct Topic {
    std::string id;     // lower case; the page is ID.html
    std::string title;
    std::vector<std::string> keywords;
    std::string syntax;
    std::string text;   // the description in source markup
    std::vector<Example> examples;
    bool isChapter = false;
    std::vector<std::size_t> children;  // topics of a chapter, by index
};

struct Book {
    std::vector<Topic> topics;  // in source order; chapters are topics too
    std::vector<std::string> errors;

    const Topic* Find(const std::string& id) const;
};

// Reads the files in order; problems go to book.errors with file and line.
Book ReadBook(const std::vector<std::string>& files);

std::string Lowercase(std::string text);

} // namespace book
