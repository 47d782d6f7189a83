// Help tables: which panel F1 shows for a window and for the items (menu
// commands, controls) inside it. A table comes from a resource (RT_HELPTABLE
// naming RT_HELPSUBTABLE resources, layout in resources.h) or from HELPTABLE
// records in the application's memory.
#pragma once

#include "pm/help.h"

#include <optional>
#include <utility>
#include <vector>

namespace pm::help {

struct HelpSubtable {
    std::vector<std::pair<USHORT, USHORT>> items;  // (item id, panel id), in table order

    std::optional<USHORT> PanelFor(USHORT itemId) const;
};

struct HelpTableEntry {
    USHORT window = 0;  // the window id (QWS_ID) of a frame or dialog
    USHORT extendedPanel = 0;
    HelpSubtable subtable;
};

struct HelpTable {
    std::vector<HelpTableEntry> entries;

    const HelpTableEntry* EntryFor(USHORT windowId) const;
};

// The table that phtHelpTable names; nullopt with *error set (an HMERR_*
// value) when it is missing or malformed.
std::optional<HelpTable> LoadHelpTable(const HELPTABLE* table, HMODULE hmod, ULONG* error);

// The resource id in a phtHelpTable value, or nullopt when it is a pointer.
std::optional<USHORT> HelpTableResourceId(const HELPTABLE* table);

}  // namespace pm::help
