/*
 * Parses a block's text from left to right by recursive descent. Sequence reads plain characters
 * and hands each '{' to Markup, which comes back to Sequence for the text of b, i and link, or
 * goes to Verbatim for key and code. They share the cursor pos_, and all output passes through
 * Emit, which joins neighbouring runs of equal style and link. The first error is reported and
 * ends the parse, as false is handed up through every level.
 */
#include "inline_markup.h"

#include <cctype>
#include <optional>
#include <string>

namespace hlpc {
namespace {


bool IsBlank(char c) { return c == ' ' || c == '\t'; }

class InlineParser {
public:
    InlineParser(const SourceText& source, Diagnostics& diagnostics)
        : source_(source), text_(source.Text()), diagnostics_(diagnostics)
    {
    }

    std::optional<InlineText> Run()
    {
        if (!Sequence(0, 0, std::string::npos, {})) return std::nullopt;
        TrimEnd();
        return std::move(result_);
    }

private:
    bool Error(std::size_t at, const std::string& message)
    {
        diagnostics_.Error(source_.LineAt(at), message);
        return false;
    }

    // Text up to the '}' that closes the markup opened at openAt, or to the
    // end of the block at the top level (openAt npos).
    bool Sequence(std::uint8_t style, std::uint16_t link, std::size_t openAt, const std::string& tag)
    {
        while (pos_ < text_.size()) {
            const char c = text_[pos_];
            if (c == '}') {
                // Only the top level has no opening brace to match, so a '}' met there is an
                // error.
                if (openAt == std::string::npos) return Error(pos_, "'}' without a matching '{' (write \\} for a brace)");
                ++pos_;
                return true;
            }
            if (c == '{') {
                if (!Markup(style, link)) return false;
                continue;
            }
            Character(style, link);
        }
        if (openAt == std::string::npos) return true;
        return Error(openAt, "unterminated {" + tag + " ...}: no '}' before the end of the paragraph");
    }

    void Character(std::uint8_t style, std::uint16_t link)
    {
        char c = text_[pos_++];
        // An escaped character skips the blank test, so an escaped space is not collapsed. A
        // backslash that ends the text stands for itself.
        if (c == '\\' && pos_ < text_.size()) c = text_[pos_++];
        else if (IsBlank(c)) {
            // Collapsing reaches across markup: in "a {b  c}" the space after a has set
            // lastWasBlank_, so the second blank inside the braces is dropped.
            if (lastWasBlank_) return;
            c = ' ';
        }
        Emit(std::string(1, c), style, link);
    }

    bool Markup(std::uint8_t style, std::uint16_t link)
    {
        const std::size_t openAt = pos_++;
        std::string tag;
        while (pos_ < text_.size() && std::isalpha(static_cast<unsigned char>(text_[pos_]))) tag += text_[pos_++];
        // The tag must end at a blank or '}': "{b1 x}" gives the tag b followed by '1' and is
        // refused.
        const bool separated = pos_ < text_.size() && IsBlank(text_[pos_]);
        const bool closed = pos_ < text_.size() && text_[pos_] == '}';
        if ((tag != "b" && tag != "i" && tag != "key" && tag != "code" && tag != "link") || (!separated && !closed))
            return Error(openAt, "unknown markup '{" + tag + "': use {b ...}, {i ...}, {key ...}, {code ...} or {link N ...}");
        // Goes before the test for closed, so that "{link}" gets Link's message about the panel
        // id.
        if (tag == "link") return Link(style, link, openAt);
        if (closed) return Error(openAt, "empty {" + tag + "}");
        // Steps over one separating blank. Further blanks are collapsed by Character but kept by
        // Verbatim, so "{code  x}" holds " x".
        ++pos_;
        if (tag == "b") return Sequence(style | kBold, link, openAt, tag);
        if (tag == "i") return Sequence(style | kItalic, link, openAt, tag);
        return Verbatim(style | (tag == "key" ? kKey : kCode), link, openAt, tag);
    }

    bool Verbatim(std::uint8_t style, std::uint16_t link, std::size_t openAt, const std::string& tag)
    {
        std::string content;
        // A '{' is plain text here and the first unescaped '}' ends the run, so a closing brace in
        // program text has to be written as \}.
        while (pos_ < text_.size() && text_[pos_] != '}') {
            char c = text_[pos_++];
            if (c == '\\' && pos_ < text_.size()) c = text_[pos_++];
            content += c;
        }
        if (pos_ >= text_.size())
            return Error(openAt, "unterminated {" + tag + " ...}: no '}' before the end of the paragraph");
        ++pos_;
        if (content.empty()) return Error(openAt, "empty {" + tag + "}");
        Emit(content, style, link);
        return true;
    }

    bool Link(std::uint8_t style, std::uint16_t outerLink, std::size_t openAt)
    {
        // 0 means no link, which works because an id of 0 is refused below.
        if (outerLink) return Error(openAt, "a link cannot hold another link");
        while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
        unsigned long target = 0;
        const std::size_t digitsAt = pos_;
        // The limit ends the loop before target can overflow: for 99999999 it stops at 99999,
        // which the range test below refuses.
        while (pos_ < text_.size() && std::isdigit(static_cast<unsigned char>(text_[pos_])) && target <= 65535)
            target = target * 10 + static_cast<unsigned long>(text_[pos_++] - '0');
        if (pos_ == digitsAt || target == 0 || target > 65535 ||
            (pos_ < text_.size() && !IsBlank(text_[pos_]) && text_[pos_] != '}'))
            return Error(openAt, "{link} needs a panel id from 1 to 65535, as in {link 2230 Opening a file}");
        const auto panel = static_cast<std::uint16_t>(target);
        while (pos_ < text_.size() && IsBlank(text_[pos_])) ++pos_;
        if (pos_ < text_.size() && text_[pos_] == '}') {
            ++pos_;
            // An empty run holds the place for the title. An earlier link left sealed_ set, so
            // this run is new even after a link to the same panel, and size() - 1 is its index.
            Emit({}, style, panel);
            result_.links.push_back({panel, source_.LineAt(openAt), result_.spans.size() - 1, true});
            sealed_ = true;  // the title goes in later; nothing may join this run
            return true;
        }
        const std::size_t first = result_.spans.size();
        if (!Sequence(style, panel, openAt, "link")) return false;
        result_.links.push_back({panel, source_.LineAt(openAt), first, false});
        sealed_ = true;  // the next link to the same panel is a link of its own
        return true;
    }

    void Emit(const std::string& text, std::uint8_t style, std::uint16_t link)
    {
        // Plain blanks at the start never get here; this drops an escaped space that would open
        // the text.
        if (text == " " && result_.spans.empty()) return;
        auto& spans = result_.spans;
        if (!sealed_ && !spans.empty() && spans.back().style == style && spans.back().link == link)
            spans.back().text += text;
        else
            spans.push_back(Span{style, link, text});
        sealed_ = false;
        // An empty title run counts as not blank, so the space after "{link 2230}" is kept.
        lastWasBlank_ = !text.empty() && IsBlank(text.back());
    }

    void TrimEnd()
    {
        auto& spans = result_.spans;
        // An emptied run that carries a link stays, because the link references hold indexes into
        // spans. It also ends the trimming.
        while (!spans.empty() && !spans.back().text.empty() && spans.back().text.back() == ' ') {
            spans.back().text.pop_back();
            if (spans.back().text.empty() && spans.back().link == 0) spans.pop_back();
        }
    }

    const SourceText& source_;
    const std::string& text_;
    Diagnostics& diagnostics_;
    std::size_t pos_ = 0;
    bool lastWasBlank_ = true;  // spaces at the start are dropped
    // Set after a link and cleared by the next Emit, which must start a new run.
    bool sealed_ = false;
    InlineText result_;
};

}  // namespace

std::optional<InlineText> ParseInline(const SourceText& text, Diagnostics& diagnostics)
{
    return InlineParser(text, diagnostics).Run();
}

}  // namespace hlpc
