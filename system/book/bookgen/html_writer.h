// The book's pages and its Qt Help project, written from the source model.
#pragma once

#include "book_source.h"

#include <string>
#include <vector>

namespace book {

class HtmlWriter {
public:
    explicit HtmlWriter(const Book& book);

    std::string Page(const Topic& topic);
    std::string HelpProject() const;
    // Links to topics that do not exist, found while writing pages.
    const std::vector<std::string>& Errors() const { return errors_; }

    static std::string Escape(const std::string& text);

private:
    std::string Inline(const std::string& text, const Topic& from);
    std::string Description(const std::string& text, const Topic& from);
    std::string Link(const std::string& target, const std::string& label, const Topic& from);
    const Topic* ChapterOf(const Topic& topic) const;
    std::string TocEntry(const Topic& topic, int depth) const;

    const Book& book_;
    std::vector<std::string> errors_;
};

} // namespace book
