/*
 * Checks the panels against each other and turns each into a Panel with parsed text. CheckUnique
 * and CheckParents report faults between panels; BuildPanel then parses the blocks and resolves
 * links through byId. Work goes on after an error, so later panels are still checked. At the end,
 * any error in the shared Diagnostics, even one from an earlier pass, means that no library is
 * returned.
 */
#include "library_builder.h"

#include "inline_markup.h"

#include <map>
#include <set>
#include <string>

namespace hlpc {
namespace {


std::string Describe(const SourcePanel& panel) { return "panel " + std::to_string(panel.id); }

void CheckUnique(const std::vector<SourcePanel>& panels, Diagnostics& diagnostics)
{
    std::map<std::uint16_t, const SourcePanel*> ids;
    std::map<std::string, const SourcePanel*> names;
    for (const SourcePanel& panel : panels) {
        if (panel.id == 0) continue;  // already reported
        // emplace keeps the first panel with an id, so a third use is also reported against the
        // first.
        if (auto [it, fresh] = ids.emplace(panel.id, &panel); !fresh)
            diagnostics.Error(panel.line, "panel id " + std::to_string(panel.id) + " is already used by '" +
                                              it->second->name + "' at line " + std::to_string(it->second->line));
        // Panels without a name share the empty key, which is not an error.
        if (auto [it, fresh] = names.emplace(panel.name, &panel); !fresh && !panel.name.empty())
            diagnostics.Error(panel.line, "panel name '" + panel.name + "' is already used by panel " +
                                              std::to_string(it->second->id) + " at line " +
                                              std::to_string(it->second->line));
    }
}

void CheckParents(const std::vector<SourcePanel>& panels, const std::map<std::uint16_t, const SourcePanel*>& byId,
                  Diagnostics& diagnostics)
{
    for (const SourcePanel& panel : panels) {
        if (!panel.parent) continue;
        if (!byId.count(panel.parent)) {
            diagnostics.Error(panel.parentLine, "@under " + std::to_string(panel.parent) + ": no such panel");
            continue;
        }
        // Walking up from the panel must reach the top without meeting it again.
        std::set<std::uint16_t> seen{panel.id};
        // With 10 under 20 and 20 under 10, the walk from 10 adds 20, meets 10 again and reports
        // it. The set also ends the walk from a panel outside the loop that leads into it. An
        // unknown id further up ends the walk too, and is reported at the panel that names it.
        for (std::uint16_t up = panel.parent; up; up = byId.count(up) ? byId.at(up)->parent : 0) {
            if (!seen.insert(up).second) {
                diagnostics.Error(panel.parentLine, Describe(panel) + " is, through @under, listed under itself");
                break;
            }
        }
    }
}

std::optional<Panel> BuildPanel(const SourcePanel& source, const std::map<std::uint16_t, const SourcePanel*>& byId,
                                 Diagnostics& diagnostics)
{
    Panel panel{source.id, source.parent, source.name, source.title, {}};
    if (source.title.empty()) diagnostics.Error(source.line, Describe(source) + " has no @title");
    if (source.blocks.empty()) diagnostics.Error(source.line, Describe(source) + " has no text");
    // A missing title or text already decides the result, but the blocks are still parsed to
    // report their errors.
    bool ok = !source.title.empty() && !source.blocks.empty();
    for (const SourceBlock& sourceBlock : source.blocks) {
        // Example text skips the markup parser, so its braces and backslashes stay as written.
        if (sourceBlock.kind == BlockKind::Example) {
            panel.blocks.push_back(Block{BlockKind::Example, {{0, 0, sourceBlock.text.Text()}}});
            continue;
        }
        std::optional<InlineText> text = ParseInline(sourceBlock.text, diagnostics);
        if (!text) {
            ok = false;
            continue;
        }
        for (const LinkReference& link : text->links) {
            auto target = byId.find(link.panel);
            if (target == byId.end()) {
                diagnostics.Error(link.line, "link to panel " + std::to_string(link.panel) + ", which is not in this library");
                ok = false;
            } else if (link.takesTitle) {
                // The title is copied as it stands; markup in it is not parsed.
                text->spans[link.span].text = target->second->title;
            }
        }
        panel.blocks.push_back(Block{sourceBlock.kind, std::move(text->spans)});
    }
    if (!ok) return std::nullopt;
    return panel;
}

}  // namespace

std::optional<Library> BuildLibrary(const std::vector<SourcePanel>& panels, Diagnostics& diagnostics)
{
    CheckUnique(panels, diagnostics);
    // Points into panels, which must stay unchanged while the map is in use. Of panels that share
    // an id, the first is kept.
    std::map<std::uint16_t, const SourcePanel*> byId;
    for (const SourcePanel& panel : panels)
        if (panel.id) byId.emplace(panel.id, &panel);
    CheckParents(panels, byId, diagnostics);

    Library library;
    std::set<std::pair<std::string, std::uint16_t>> indexed;
    for (const SourcePanel& source : panels) {
        if (source.id == 0) continue;  // its @panel line was refused; more errors would be noise
        if (std::optional<Panel> panel = BuildPanel(source, byId, diagnostics)) library.panels.push_back(std::move(*panel));
        // A keyword repeated within one panel is indexed once, but the same keyword under two
        // panels gives two entries.
        for (const SourceIndexEntry& entry : source.index)
            if (indexed.emplace(entry.keyword, source.id).second) library.index.push_back({entry.keyword, source.id});
    }
    // Reported only if nothing else was: a source whose @panel lines were all refused already has
    // its errors.
    if (library.panels.empty() && diagnostics.Empty()) diagnostics.Error(1, "the source holds no @panel");
    if (!diagnostics.Empty()) return std::nullopt;
    return library;
}

}  // namespace hlpc
