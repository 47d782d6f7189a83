// How a help library names its panels: the help compiler (tools/hlpc) writes
// these names into the Qt help project, and the help manager looks panels up
// by them, so the two ends share this one definition.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace pm::help {

// The identifier of a panel's id, found through documentsForIdentifier.
inline std::string PanelIdIdentifier(std::uint16_t id) { return "panel:" + std::to_string(id); }
// The identifier of a panel's name, for HM_PANELNAME.
inline std::string PanelNameIdentifier(const std::string& name) { return "panel-name:" + name; }
// The identifier of the library's first panel, the top of its contents.
inline const char kFirstPanelIdentifier[] = "panel:first";
// The page that holds a panel, relative to the library's virtual folder.
inline std::string PanelPage(std::uint16_t id) { return std::to_string(id) + ".html"; }

// The panel whose page is file (a URL's file name), or nullopt.
inline std::optional<std::uint16_t> PanelOfPage(const std::string& file)
{
    const std::size_t dot = file.find('.');
    if (dot == 0 || dot > 5 || file.substr(dot) != ".html") return std::nullopt;
    unsigned value = 0;
    for (std::size_t i = 0; i < dot; ++i) {
        if (file[i] < '0' || file[i] > '9') return std::nullopt;
        value = value * 10 + static_cast<unsigned>(file[i] - '0');
    }
    if (value == 0 || value > 0xFFFF) return std::nullopt;
    return static_cast<std::uint16_t>(value);
}

}  // namespace pm::help
