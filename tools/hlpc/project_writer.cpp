/*
 * Builds the project's files as strings in memory and leaves writing them to the caller.
 * WriteProject gathers the style sheet, a page for each panel from PageHtml, and the project,
 * whose contents tree comes from Section and whose index comes from Keywords. All page names come
 * from pm::help::PanelPage, so links, contents, index and file list agree. Text from the source
 * passes through Escaped once on its way into HTML or XML.
 */
#include "project_writer.h"

#include "help/help_library_names.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <set>

namespace hlpc {
namespace {

constexpr char kFolder[] = "help";
constexpr char kStyleSheet[] = "help.css";

// QTextBrowser shows the pages; it knows no borders around inline text, so a
// key cap is a tinted run.
constexpr char kStyle[] =
    "h1 { color: #1d3f66; font-size: x-large; margin-bottom: 10px; }\n"
    "h2 { color: #1d3f66; font-size: medium; margin-top: 14px; margin-bottom: 4px; }\n"
    "p { margin-top: 0px; margin-bottom: 9px; }\n"
    "li { margin-bottom: 4px; }\n"
    "a { color: #1a5fb4; text-decoration: none; }\n"
    ".key { background-color: #e3e6ec; font-weight: 600; white-space: pre; }\n"
    ".code { font-family: monospace; color: #6a2c00; }\n"
    "table.example { background-color: #f4f2ea; margin-bottom: 9px; }\n"
    "pre { font-family: monospace; margin: 0px; }\n";

// Quotes are replaced as well because the result also goes into attributes. Only ASCII characters
// change, so UTF-8 sequences pass through whole.
std::string Escaped(const std::string& text)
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

// Wraps from the inside out, so the link is outermost: a bold key name that links gives a, then b,
// then the key span around the text.
std::string SpanHtml(const Span& span)
{
    std::string html = Escaped(span.text);
    // Thin spaces keep the tint of a key cap off the letters.
    if (span.style & kKey) html = "<span class=\"key\">&#8201;" + html + "&#8201;</span>";
    if (span.style & kCode) html = "<span class=\"code\">" + html + "</span>";
    if (span.style & kItalic) html = "<i>" + html + "</i>";
    if (span.style & kBold) html = "<b>" + html + "</b>";
    if (span.link) html = "<a href=\"" + pm::help::PanelPage(span.link) + "\">" + html + "</a>";
    return html;
}

std::string SpansHtml(const std::vector<Span>& spans)
{
    std::string html;
    for (const Span& span : spans) html += SpanHtml(span);
    return html;
}

bool IsListItem(BlockKind kind) { return kind == BlockKind::Bullet || kind == BlockKind::Numbered; }

std::string BlockHtml(const Block& block)
{
    switch (block.kind) {
    case BlockKind::Heading: return "<h2>" + SpansHtml(block.spans) + "</h2>\n";
    case BlockKind::Example: {
        std::string text;
        // Only the text of the spans is used; styles and links have no effect in an example.
        for (const Span& span : block.spans) text += Escaped(span.text);
        return "<table class=\"example\" width=\"100%\" cellpadding=\"6\"><tr><td><pre>" + text +
               "</pre></td></tr></table>\n";
    }
    // Paragraphs end up here. List items do not, as PageHtml takes them out first to group them.
    default: return "<p>" + SpansHtml(block.spans) + "</p>\n";
    }
}

std::string PageHtml(const Panel& panel)
{
    std::string html = "<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>" + Escaped(panel.title) +
                       "</title><link rel=\"stylesheet\" type=\"text/css\" href=\"" + kStyleSheet +
                       "\"></head>\n<body>\n<h1>" + Escaped(panel.title) + "</h1>\n";
    const std::vector<Block>& blocks = panel.blocks;
    // The loop header does not advance i; each branch moves it past at least one block.
    for (std::size_t i = 0; i < blocks.size();) {
        if (!IsListItem(blocks[i].kind)) {
            html += BlockHtml(blocks[i++]);
            continue;
        }
        const BlockKind kind = blocks[i].kind;
        const std::string tag = kind == BlockKind::Bullet ? "ul" : "ol";
        html += "<" + tag + ">\n";
        // A change of kind ends the list: two Bullet blocks and then a Numbered one give a ul with
        // two items and an ol with one.
        for (; i < blocks.size() && blocks[i].kind == kind; ++i) html += "<li>" + SpansHtml(blocks[i].spans) + "</li>\n";
        html += "</" + tag + ">\n";
    }
    return html + "</body></html>\n";
}

std::string Folded(std::string text)
{
    // Works byte by byte, so in the C locale only ASCII letters fold. The unsigned char parameter
    // matters, as tolower is undefined for negative values other than EOF.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
    return text;
}

// Returns null for an unknown id. Keywords uses the result unchecked and so relies on index
// entries naming panels of the library, as BuildLibrary's do.
const Panel* FindPanel(const Library& library, std::uint16_t id)
{
    for (const Panel& panel : library.panels)
        if (panel.id == id) return &panel;
    return nullptr;
}

std::string Keyword(const std::string& name, const std::string& id, std::uint16_t panel)
{
    std::string keyword = "<keyword name=\"" + Escaped(name) + "\"";
    if (!id.empty()) keyword += " id=\"" + Escaped(id) + "\"";
    return keyword + " ref=\"" + pm::help::PanelPage(panel) + "\"/>\n";
}

// The index lists the keywords and the panel titles. A text that leads to
// several panels is listed once for each, named after its panel, so every
// entry leads to one page. Qt's index needs a name on every keyword, so the
// identifiers of a panel ride on entries of its title.
std::string Keywords(const Library& library)
{
    std::vector<std::pair<std::string, std::uint16_t>> entries;
    std::set<std::pair<std::string, std::uint16_t>> seen;
    auto add = [&](const std::string& text, std::uint16_t panel) {
        // A keyword that equals the title of its own panel is listed once and does not count as a
        // second use.
        if (seen.emplace(text, panel).second) entries.emplace_back(text, panel);
    };
    for (const IndexEntry& entry : library.index) add(entry.keyword, entry.panel);
    for (const Panel& panel : library.panels) add(panel.title, panel.id);
    std::map<std::string, int> uses;
    // Counted without regard to case: "Print" for one panel and "print" for another give 2, so
    // both entries are shown with their panel's title added.
    for (const auto& [text, panel] : entries) ++uses[Folded(text)];

    std::string xml;
    for (const auto& [text, panel] : entries) {
        const std::string shown = uses[Folded(text)] > 1 ? text + " \u2014 " + FindPanel(library, panel)->title : text;
        xml += Keyword(shown, "", panel);
    }
    for (const Panel& panel : library.panels) {
        // Must match the text the title got in the loop above, so a title used twice also appears
        // here with itself added.
        const std::string title = uses[Folded(panel.title)] > 1 ? panel.title + " \u2014 " + panel.title : panel.title;
        xml += Keyword(title, pm::help::PanelIdIdentifier(panel.id), panel.id);
        if (!panel.name.empty()) xml += Keyword(title, pm::help::PanelNameIdentifier(panel.name), panel.id);
        // Compares addresses, so exactly one panel, the first in the source, gets this identifier.
        if (&panel == &library.panels.front()) xml += Keyword(title, pm::help::kFirstPanelIdentifier, panel.id);
    }
    return xml;
}

// Finds the children by scanning all panels, which keeps them in source order, and recurses for
// each. A panel whose parents form a loop would never be reached from the top and would be missing
// from the contents; BuildLibrary refuses such sources.
std::string Section(const Library& library, const Panel& panel, int depth)
{
    const std::string indent(static_cast<std::size_t>(depth) * 2, ' ');
    std::string xml = indent + "<section title=\"" + Escaped(panel.title) + "\" ref=\"" + pm::help::PanelPage(panel.id) + "\"";
    std::string children;
    for (const Panel& child : library.panels)
        if (child.parent == panel.id) children += Section(library, child, depth + 1);
    // A panel without children closes its own tag.
    if (children.empty()) return xml + "/>\n";
    return xml + ">\n" + children + indent + "</section>\n";
}

std::string Project(const Library& library, const std::string& helpNamespace)
{
    std::string xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<QtHelpProject version=\"1.0\">\n";
    xml += "<namespace>" + Escaped(helpNamespace) + "</namespace>\n";
    xml += std::string("<virtualFolder>") + kFolder + "</virtualFolder>\n<filterSection>\n<toc>\n";
    // Only top-level panels start here; the others are written by Section under their parents.
    for (const Panel& panel : library.panels)
        if (!panel.parent) xml += Section(library, panel, 1);
    xml += "</toc>\n<keywords>\n" + Keywords(library) + "</keywords>\n<files>\n";
    xml += std::string("<file>") + kStyleSheet + "</file>\n";
    for (const Panel& panel : library.panels) xml += "<file>" + pm::help::PanelPage(panel.id) + "</file>\n";
    return xml + "</files>\n</filterSection>\n</QtHelpProject>\n";
}

}  // namespace

std::vector<ProjectFile> WriteProject(const Library& library, const std::string& helpNamespace)
{
    std::vector<ProjectFile> files;
    files.push_back({kStyleSheet, kStyle});
    for (const Panel& panel : library.panels) files.push_back({pm::help::PanelPage(panel.id), PageHtml(panel)});
    // Kept last because main writes the files in this order, so the project appears only after the
    // files it lists.
    files.push_back({kProjectFile, Project(library, helpNamespace)});
    return files;
}

}  // namespace hlpc
