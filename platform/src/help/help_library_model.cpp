/*
 * Finds panels by linear search; the pointer returned points into the library's own panels, and
 * null means no match.
 */
#include "help/help_library_model.h"

namespace pm::help {

const Panel* Library::Find(std::uint16_t id) const
{
    for (const Panel& panel : panels)
        if (panel.id == id) return &panel;
    return nullptr;
}

const Panel* Library::FindByName(const std::string& name) const
{
    for (const Panel& panel : panels)
        if (panel.name == name) return &panel;
    return nullptr;
}

}  // namespace pm::help
