/*
 * Builds the HTML page of a topic and the Qt Help project that ties the pages together, both as
 * strings and without touching files. Page puts the fixed parts around Description, which splits
 * the text into blocks and sends what is not preformatted through Inline, which calls Link for
 * references. Link collects dead references in errors_, so Errors is complete only once the pages
 * have been built. Ids go into links and file names unescaped, which relies on the reader
 * reporting ids that are not plain names.
 */
#include "html_writer.h"

#include <sstream>

namespace book {

namespace {

constexpr const char* kNamespace = "quillet.book.rexx";
constexpr const char* kFolder = "rexx";

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::stringstream stream(text);
    std::string line;
    while (std::getline(stream, line)) lines.push_back(line);
    return lines;
}

bool IsBlankLine(const std::string& line)
{
    return line.find_first_not_of(" \t") == std::string::npos;
}

// The caller has checked that the row starts with "| ". From "| a | b" the first bar is cut off
// and the rest is split at " | ", giving " a" and "b". The bar in {ID|label} has no blanks around
// it and so does not split a cell.
std::vector<std::string> Cells(const std::string& row)
{
    std::vector<std::string> cells;
    std::string rest = row.substr(1);
    std::size_t bar;
    while ((bar = rest.find(" | ")) != std::string::npos) {
        cells.push_back(rest.substr(0, bar));
        rest = rest.substr(bar + 3);
    }
    cells.push_back(rest);
    return cells;
}

} // namespace

// Only a reference is kept, so the book must outlive the writer. Its topics must not move either,
// because they are compared by address.
HtmlWriter::HtmlWriter(const Book& book) : book_(book) {}

// Works character by character, so the '&' of an inserted entity is not escaped again. The
// apostrophe stays as it is, so attribute values have to stand in double quotes.
std::string HtmlWriter::Escape(const std::string& text)
{
    std::string escaped;
    for (char c : text) {
        switch (c) {
        case '&': escaped += "&amp;"; break;
        case '<': escaped += "&lt;"; break;
        case '>': escaped += "&gt;"; break;
        case '"': escaped += "&quot;"; break;
        default: escaped += c;
        }
    }
    return escaped;
}

std::string HtmlWriter::Link(const std::string& target, const std::string& label, const Topic& from)
{
    // "NAME()" names the function where an instruction has the same name.
    const Topic* topic = nullptr;
    if (target.ends_with("()")) {
        const std::string name = target.substr(0, target.size() - 2);
        // "TIME()" is looked up as "TIME-function" first and then as "TIME"; Find ignores case.
        topic = book_.Find(name + "-function");
        if (topic == nullptr) topic = book_.Find(name);
    } else {
        topic = book_.Find(target);
    }
    if (topic == nullptr) {
        // The page is still completed, with the bare label in place of the link, so that one run
        // finds the other dead links too.
        errors_.push_back("topic " + from.id + " links to " + target + ", which does not exist");
        return Escape(label);
    }
    // An empty label, as in {ID}, means that the topic's title is shown.
    return "<a href=\"" + topic->id + ".html\">" + Escape(label.empty() ? topic->title : label) + "</a>";
}

// `code` and {ID} or {ID|label}; everything else is escaped.
std::string HtmlWriter::Inline(const std::string& text, const Topic& from)
{
    std::string html;
    bool code = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '`') {
            html += code ? "</code>" : "<code>";
            // Within code a brace is literal, and so is a brace with no '}' after it in the text.
            code = !code;
        } else if (c == '{' && !code && text.find('}', i) != std::string::npos) {
            const std::size_t end = text.find('}', i);
            const std::string inner = text.substr(i + 1, end - i - 1);
            const std::size_t bar = inner.find('|');
            // "{say|the SAY instruction}" links to "say" with the rest as its label. The label is
            // only escaped, so backquotes in it are shown.
            html += bar == std::string::npos ? Link(inner, "", from) : Link(inner.substr(0, bar), inner.substr(bar + 1), from);
            // The loop's own increment then steps past the closing brace.
            i = end;
        } else {
            html += Escape(std::string(1, c));
        }
    }
    // Description passes in one line or cell at a time, so code cannot run on into the next; an
    // open element is closed here to keep the page well formed.
    if (code) html += "</code>";
    return html;
}

// Paragraphs, "- " lists, "| a | b" tables and lines indented by four blanks
// shown as they are.
std::string HtmlWriter::Description(const std::string& text, const Topic& from)
{
    enum class Kind { None, Paragraph, List, Table, Pre };
    // At most one block is open at a time. Each branch below that starts another kind calls close
    // first, which keeps the tags properly nested.
    Kind open = Kind::None;
    std::string html;
    auto close = [&] {
        switch (open) {
        case Kind::Paragraph: html += "</p>\n"; break;
        case Kind::List: html += "</li></ul>\n"; break;
        case Kind::Table: html += "</table>\n"; break;
        case Kind::Pre: html += "</pre>\n"; break;
        case Kind::None: break;
        }
        open = Kind::None;
    };
    for (const std::string& line : Lines(text)) {
        if (IsBlankLine(line)) {
            // A blank line ends a paragraph, list or table, so items separated by blank lines
            // become separate lists. In preformatted text it is kept as an empty line.
            if (open != Kind::Pre) close();
            else html += "\n";
            continue;
        }
        // In an open list an indented line continues the item and falls through to the last
        // branch. After a paragraph it starts a preformatted block.
        if (line.starts_with("    ") && open != Kind::List) {
            if (open != Kind::Pre) {
                close();
                html += "<pre class=\"code\">";
                open = Kind::Pre;
            }
            html += Escape(line.substr(4)) + "\n";
        } else if (line.starts_with("- ")) {
            if (open == Kind::List) {
                // The item stays open after its first line, because later lines may continue it;
                // the next item or close ends it.
                html += "</li>\n<li>";
            } else {
                close();
                html += "<ul>\n<li>";
                open = Kind::List;
            }
            html += Inline(line.substr(2), from);
        } else if (line.starts_with("| ")) {
            if (open != Kind::Table) {
                close();
                html += "<table class=\"options\">\n";
                open = Kind::Table;
            }
            html += "<tr>";
            for (const std::string& cell : Cells(line)) html += "<td>" + Inline(cell, from) + "</td>";
            html += "</tr>\n";
        } else {
            // Drops the last line end before the closing tag. There is one to remove, since each
            // line in a preformatted block adds its own.
            if (open == Kind::Pre) html.pop_back();
            // A list item goes on over several lines; anything else ends here.
            if (open == Kind::Pre || open == Kind::Table) close();
            if (open == Kind::None) {
                html += "<p>";
                open = Kind::Paragraph;
            } else {
                // Stands for the line break, so that the words at the end of one line and the
                // start of the next do not run together.
                html += " ";
            }
            // The line is not blank here, so a character other than a blank is found.
            html += Inline(line.substr(line.find_first_not_of(' ')), from);
        }
    }
    close();
    return html;
}

// Gives nullptr for a chapter, since chapters are not entered as children. A copy of a topic would
// not be found either.
const Topic* HtmlWriter::ChapterOf(const Topic& topic) const
{
    for (const Topic& candidate : book_.topics) {
        for (std::size_t child : candidate.children) {
            if (&book_.topics[child] == &topic) return &candidate;
        }
    }
    return nullptr;
}

std::string HtmlWriter::Page(const Topic& topic)
{
    std::string html = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + Escape(topic.title)
        + "</title><link rel=\"stylesheet\" type=\"text/css\" href=\"book.css\"></head>\n<body>\n";
    const Topic& start = book_.topics.front();
    if (&topic != &start) {
        html += "<p class=\"path\"><a href=\"" + start.id + ".html\">" + Escape(start.title) + "</a>";
        const Topic* chapter = ChapterOf(topic);
        // The first chapter already opens the path, so its own topics do not show it twice.
        if (chapter != nullptr && chapter != &start)
            html += " &gt; <a href=\"" + chapter->id + ".html\">" + Escape(chapter->title) + "</a>";
        html += "</p>\n";
    }
    html += "<h1>" + Escape(topic.title) + "</h1>\n";
    if (!topic.syntax.empty()) html += "<h2>Syntax</h2>\n<pre class=\"syntax\">" + Escape(topic.syntax) + "</pre>\n";
    if (!topic.syntax.empty() && !topic.text.empty()) html += "<h2>Description</h2>\n";
    html += Description(topic.text, topic);
    for (const Example& example : topic.examples) {
        html += "<h2>Example</h2>\n<pre class=\"example\">" + Escape(example.program) + "</pre>\n";
        html += "<p class=\"label\">Output:</p>\n<pre class=\"output\">" + Escape(example.output) + "</pre>\n";
        if (!example.errors.empty())
            html += "<p class=\"label\">Error output:</p>\n<pre class=\"output\">" + Escape(example.errors) + "</pre>\n";
    }
    if (!topic.children.empty()) {
        html += "<h2>Topics</h2>\n<ul class=\"topics\">\n";
        for (std::size_t child : topic.children) {
            const Topic& entry = book_.topics[child];
            html += "<li><a href=\"" + entry.id + ".html\">" + Escape(entry.title) + "</a></li>\n";
        }
        html += "</ul>\n";
    }
    if (&topic == &start) {
        html += "<h2>Chapters</h2>\n<ul class=\"topics\">\n";
        for (const Topic& chapter : book_.topics) {
            if (chapter.isChapter && &chapter != &start)
                html += "<li><a href=\"" + chapter.id + ".html\">" + Escape(chapter.title) + "</a></li>\n";
        }
        html += "</ul>\n";
    }
    return html + "</body></html>\n";
}

// A topic with children encloses their entries one level deeper, and a topic without any closes
// itself. Depth affects only the indentation, two blanks a level.
std::string HtmlWriter::TocEntry(const Topic& topic, int depth) const
{
    const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
    std::string entry = indent + "<section title=\"" + Escape(topic.title) + "\" ref=\"" + topic.id + ".html\"";
    if (topic.children.empty()) return entry + "/>\n";
    entry += ">\n";
    for (std::size_t child : topic.children) entry += TocEntry(book_.topics[child], depth + 1);
    return entry + indent + "</section>\n";
}

std::string HtmlWriter::HelpProject() const
{
    std::string qhp = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QtHelpProject version=\"1.0\">\n";
    qhp += std::string("<namespace>") + kNamespace + "</namespace>\n<virtualFolder>" + kFolder + "</virtualFolder>\n";
    qhp += "<filterSection>\n<toc>\n";
    // The first chapter is the book's start; the other chapters hang below it.
    const Topic& start = book_.topics.front();
    qhp += "<section title=\"" + Escape(start.title) + "\" ref=\"" + start.id + ".html\">\n";
    // The first chapter's own topics come before the other chapters, and both stand at the same
    // level.
    for (std::size_t child : start.children) qhp += TocEntry(book_.topics[child], 1);
    for (const Topic& chapter : book_.topics) {
        if (chapter.isChapter && &chapter != &start) qhp += TocEntry(chapter, 1);
    }
    qhp += "</section>\n</toc>\n<keywords>\n";
    for (const Topic& topic : book_.topics) {
        for (const std::string& keyword : topic.keywords)
            qhp += "<keyword name=\"" + Escape(keyword) + "\" ref=\"" + topic.id + ".html\"/>\n";
    }
    qhp += "</keywords>\n<files>\n<file>book.css</file>\n";
    // These names must match the files main writes, which are also named after the id.
    for (const Topic& topic : book_.topics) qhp += "<file>" + topic.id + ".html</file>\n";
    return qhp + "</files>\n</filterSection>\n</QtHelpProject>\n";
}

} // namespace book
