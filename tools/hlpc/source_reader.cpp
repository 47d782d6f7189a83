/*
 * Turns the text of a help source into a list of panels in one pass over its lines. ReadSource
 * numbers the lines from 1 and hands each to a Reader, which drops comment lines, sends lines that
 * begin with '@' to Directive and gives other text to Body. Both work on the panel added last, and
 * an open flag tells Body whether the next line continues that panel's last block. Problems go to
 * the Diagnostics object with their line number, and reading carries on.
 */
#include "source_reader.h"

#include "utf8.h"

#include <cctype>
#include <charconv>
#include <optional>
#include <sstream>

namespace hlpc {
namespace {


std::string Trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t");
    // Without this return a blank text would make substr throw, as npos lies past its end.
    if (first == std::string::npos) return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Refuses 0 because StartPanel uses it for a panel without a usable id. The whole word must be
// digits: "12a" stops early at the 'a', and "70000" parses but is out of range.
std::optional<std::uint16_t> PanelNumber(const std::string& word)
{
    unsigned value = 0;
    const char* end = word.data() + word.size();
    auto [stop, error] = std::from_chars(word.data(), end, value);
    if (word.empty() || error != std::errc() || stop != end || value == 0 || value > 65535) return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

bool ValidName(const std::string& name)
{
    if (name.empty()) return false;
    // As plain char, bytes above 0x7f could reach isalnum as negative values, which it does not
    // accept.
    for (unsigned char c : name)
        if (!std::isalnum(c) && c != '-' && c != '_' && c != '.') return false;
    return true;
}

// "12. text": the length of the "12. " prefix, or 0.
std::size_t NumberedPrefix(const std::string& line)
{
    std::size_t digits = 0;
    while (digits < line.size() && std::isdigit(static_cast<unsigned char>(line[digits]))) ++digits;
    // "12. text" has 2 digits and gives 4; "3.5" lacks the space and gives 0. The length test
    // comes first so that neither index runs past a line such as "12".
    if (digits == 0 || digits + 1 >= line.size() || line[digits] != '.' || line[digits + 1] != ' ') return 0;
    return digits + 2;
}

// Invariant: open_ is true only while the last panel has a block, so Current() is valid wherever
// open_ is tested first.
class Reader {
public:
    explicit Reader(Diagnostics& diagnostics) : diagnostics_(diagnostics) {}

    void Line(const std::string& raw, int number);
    std::vector<SourcePanel> Finish()
    {
        EndBlock();
        return std::move(panels_);
    }

private:
    void Directive(const std::string& line, int number);
    void StartPanel(const std::string& arguments, int number);
    void Body(const std::string& line, int number);
    void StartBlock(BlockKind kind, const std::string& text, int number);
    void EndBlock() { open_ = false; }
    SourceBlock& Current() { return panels_.back().blocks.back(); }
    bool InPanel(int number);

    Diagnostics& diagnostics_;
    std::vector<SourcePanel> panels_;
    bool open_ = false;  // whether the last block takes continuation lines
    bool complainedAboutPreamble_ = false;
};

void Reader::Line(const std::string& raw, int number)
{
    std::string line = raw;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!ValidUtf8(line)) {
        diagnostics_.Error(number, "the line is not valid UTF-8");
        return;
    }
    // A comment does not close the block, so a paragraph continues across it. Only a '#' in the
    // first column counts; an indented one is text.
    if (!line.empty() && line[0] == '#') return;
    if (Trim(line).empty()) {
        EndBlock();
        return;
    }
    if (line[0] == '@') {
        EndBlock();
        Directive(line, number);
        return;
    }
    if (InPanel(number)) Body(line, number);
}

// Also guards panels_.back() for its callers. The complaint is made once, however many lines
// precede the first panel.
bool Reader::InPanel(int number)
{
    if (!panels_.empty()) return true;
    if (!complainedAboutPreamble_) diagnostics_.Error(number, "text before the first @panel");
    complainedAboutPreamble_ = true;
    return false;
}

void Reader::Directive(const std::string& line, int number)
{
    const auto space = line.find_first_of(" \t");
    const std::string word = line.substr(0, space);
    const std::string rest = space == std::string::npos ? std::string() : Trim(line.substr(space));
    if (word == "@panel") return StartPanel(rest, number);
    if (word != "@title" && word != "@under" && word != "@index") {
        diagnostics_.Error(number, "unknown directive '" + word + "' (known: @panel, @title, @under, @index)");
        return;
    }
    if (!InPanel(number)) return;
    SourcePanel& panel = panels_.back();
    if (rest.empty()) {
        diagnostics_.Error(number, word + " needs a value");
    } else if (word == "@title") {
        // Line numbers start at 1, so a nonzero titleLine means a title was already given. The
        // later title replaces the earlier one, whereas a second @under leaves the first parent in
        // place.
        if (panel.titleLine) diagnostics_.Error(number, "panel " + std::to_string(panel.id) + " has a second @title");
        panel.title = rest;
        panel.titleLine = number;
    } else if (word == "@under") {
        std::optional<std::uint16_t> parent = PanelNumber(rest);
        if (!parent) diagnostics_.Error(number, "@under needs a panel id from 1 to 65535, not '" + rest + "'");
        else if (panel.parentLine) diagnostics_.Error(number, "panel " + std::to_string(panel.id) + " has a second @under");
        else {
            panel.parent = *parent;
            panel.parentLine = number;
        }
    } else {
        panel.index.push_back({rest, number});
    }
}

// Adds a panel even when its arguments are wrong, with id 0 for a bad number, so that the lines
// below it do not land in the panel before.
void Reader::StartPanel(const std::string& arguments, int number)
{
    std::istringstream words(arguments);
    std::string idWord, name, extra;
    words >> idWord >> name >> extra;
    SourcePanel panel;
    panel.line = number;
    std::optional<std::uint16_t> id = PanelNumber(idWord);
    if (!id) diagnostics_.Error(number, "@panel needs a panel id from 1 to 65535, not '" + idWord + "'");
    else if (!ValidName(name))
        diagnostics_.Error(number, "@panel " + idWord + " needs a name of letters, digits, '-', '_' or '.'");
    else if (!extra.empty()) diagnostics_.Error(number, "@panel takes an id and a name; '" + extra + "' is too much");
    panel.id = id.value_or(0);
    panel.name = name;
    panels_.push_back(std::move(panel));
}

void Reader::StartBlock(BlockKind kind, const std::string& text, int number)
{
    panels_.back().blocks.push_back({kind, {}});
    Current().text.Append(text, number);
    // A heading is one line; text right after it starts a paragraph.
    open_ = kind != BlockKind::Heading;
}

void Reader::Body(const std::string& line, int number)
{
    // Markers count only in the first column, so "- one" followed by "  - two" is a single bullet
    // reading "one - two".
    const bool indented = line[0] == ' ' || line[0] == '\t';
    const std::string text = Trim(line);
    if (!indented && line.rfind("== ", 0) == 0) return StartBlock(BlockKind::Heading, Trim(line.substr(3)), number);
    if (!indented && line.rfind("- ", 0) == 0) return StartBlock(BlockKind::Bullet, Trim(line.substr(2)), number);
    if (std::size_t prefix = indented ? 0 : NumberedPrefix(line))
        return StartBlock(BlockKind::Numbered, Trim(line.substr(prefix)), number);
    if (!indented && line[0] == '|') {
        // Example lines keep their spacing; "| " is the margin, not content.
        const std::string verbatim = line.size() > 1 && line[1] == ' ' ? line.substr(2) : line.substr(1);
        if (open_ && Current().kind == BlockKind::Example) {
            // A newline keeps example lines apart where other blocks are joined with a space.
            Current().text.Append(verbatim, number, '\n');
            return;
        }
        panels_.back().blocks.push_back({BlockKind::Example, {}});
        Current().text.Append(verbatim, number);
        open_ = true;
        return;
    }
    // Plain text continues a paragraph, bullet or numbered item, but after an example it starts a
    // new paragraph.
    if (open_ && Current().kind != BlockKind::Example) {
        Current().text.Append(text, number);
        return;
    }
    StartBlock(BlockKind::Paragraph, text, number);
}

}  // namespace

std::vector<SourcePanel> ReadSource(const std::string& contents, Diagnostics& diagnostics)
{
    Reader reader(diagnostics);
    std::istringstream lines(contents);
    std::string line;
    int number = 0;
    while (std::getline(lines, line)) reader.Line(line, ++number);
    return reader.Finish();
}

}  // namespace hlpc
