/*
 * Reads help tables from either of two sources into the same HelpTable. LoadHelpTable looks at the
 * pointer value first: null gives an empty table, a value that encodes a resource id goes to the
 * resource decoder, and the rest is read as records in memory. Resource bytes have a known length
 * and are checked against it, with failures reported through *error; memory records are read up to
 * their 0 terminator or the entry limit.
 */
#include "help/help_tables.h"

#include "resources/resources.h"

#include <QtGlobal>

#include <cstdint>

namespace pm::help {
namespace {

// A table in memory has no length; past this many entries it is taken as
// garbage rather than read on.
constexpr std::size_t kMaxEntries = 4096;

std::nullopt_t Refuse(ULONG* error, ULONG code)
{
    *error = code;
    return std::nullopt;
}

// Low byte first: the bytes 34 12 give 0x1234. Callers make sure that two bytes remain at offset.
std::uint16_t Word(const std::vector<BYTE>& bytes, std::size_t offset)
{
    return static_cast<std::uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

// The first word is the number of words in an item. The words 2, 100, 7, 0 decode to the one item
// (100, 7), closed by the 0.
std::optional<HelpSubtable> DecodeSubtable(const std::vector<BYTE>& bytes, ULONG* error)
{
    HelpSubtable subtable;
    if (bytes.size() < 4) return Refuse(error, HMERR_HELPTABLE_UNDEFINE);
    const std::size_t words = Word(bytes, 0);
    // Items may carry words of the application's own after (id, panel).
    if (words < 2) return Refuse(error, HMERR_INVALID_HELPSUBITEM_SIZE);
    std::size_t offset = 2;
    while (offset + 2 <= bytes.size()) {
        const USHORT id = Word(bytes, offset);
        if (id == 0) return subtable;
        // This comes after the test for 0 because the closing word stands alone and need not fill
        // a whole item.
        if (offset + 2 * words > bytes.size()) break;
        subtable.items.emplace_back(id, Word(bytes, offset + 2));
        offset += 2 * words;
    }
    *error = HMERR_HELPTABLE_UNDEFINE;  // not closed by 0
    return std::nullopt;
}

std::optional<HelpTable> LoadResourceTable(USHORT id, HMODULE hmod, ULONG* error)
{
    std::optional<std::vector<BYTE>> bytes = res::LoadRaw(hmod, RT_HELPTABLE, id);
    if (!bytes) {
        qWarning("help manager: module %u has no help table %u", hmod, id);
        return Refuse(error, HMERR_HELPTABLE_UNDEFINE);
    }
    HelpTable table;
    constexpr std::size_t kEntrySize = 8;
    std::size_t offset = 0;
    while (offset + 2 <= bytes->size()) {
        HelpTableEntry entry;
        entry.window = Word(*bytes, offset);
        if (entry.window == 0) return table;
        if (offset + kEntrySize > bytes->size()) break;
        // The low word comes first in the resource. It holds the subtable's id, while the mark is
        // tested on the combined value.
        const std::uint32_t subtable = Word(*bytes, offset + 2) | (std::uint32_t{Word(*bytes, offset + 4)} << 16);
        entry.extendedPanel = Word(*bytes, offset + 6);
        offset += kEntrySize;
        if ((subtable & res::kHelpSubtableMark) != res::kHelpSubtableMark) break;
        // An id of 0 leaves the subtable empty but still keeps the entry, so EntryFor finds the
        // window and its extended panel.
        if (const USHORT subtableId = subtable & 0xFFFF) {
            std::optional<std::vector<BYTE>> subtableBytes = res::LoadRaw(hmod, RT_HELPSUBTABLE, subtableId);
            std::optional<HelpSubtable> decoded = subtableBytes ? DecodeSubtable(*subtableBytes, error) : std::nullopt;
            if (!decoded) {
                qWarning("help manager: help subtable %u of help table %u is missing or malformed", subtableId, id);
                // DecodeSubtable has already set its own error for malformed bytes, so it is set
                // here just for a missing resource.
                if (!subtableBytes) *error = HMERR_HELPTABLE_UNDEFINE;
                return std::nullopt;
            }
            entry.subtable = std::move(*decoded);
        }
        table.entries.push_back(std::move(entry));
    }
    qWarning("help manager: help table %u is malformed", id);
    return Refuse(error, HMERR_HELPTABLE_UNDEFINE);
}

HelpSubtable MemorySubtable(const HELPSUBTABLE* words)
{
    HelpSubtable subtable;
    if (!words || words[0] < 2) return subtable;
    const std::size_t perItem = words[0];
    // Stepping by perItem skips extra words after the id and panel. At kMaxEntries the reading
    // stops and the items so far are kept.
    for (const HELPSUBTABLE* item = words + 1; item[0] != 0 && subtable.items.size() < kMaxEntries; item += perItem)
        subtable.items.emplace_back(item[0], item[1]);
    return subtable;
}

HelpTable MemoryTable(const HELPTABLE* entries)
{
    HelpTable table;
    for (const HELPTABLE* entry = entries; entry->idAppWindow != 0 && table.entries.size() < kMaxEntries; ++entry)
        table.entries.push_back({entry->idAppWindow, entry->idExtPanel, MemorySubtable(entry->phstHelpSubTable)});
    return table;
}

}  // namespace

std::optional<USHORT> HelpSubtable::PanelFor(USHORT itemId) const
{
    // When an id occurs twice, the first in table order wins.
    for (const auto& [id, panel] : items)
        if (id == itemId) return panel;
    return std::nullopt;
}

const HelpTableEntry* HelpTable::EntryFor(USHORT windowId) const
{
    for (const HelpTableEntry& entry : entries)
        if (entry.window == windowId) return &entry;
    return nullptr;
}

std::optional<USHORT> HelpTableResourceId(const HELPTABLE* table)
{
    const auto raw = reinterpret_cast<std::uintptr_t>(table);
    // Widened to 64 bits first, since shifting a 32-bit value by 32 is undefined. Id 5 may arrive
    // as 0xFFFF0005 or 0xFFFFFFFFFFFF0005, while 0x00007F12FFFF0010 has other high bits and counts
    // as a pointer.
    const std::uint64_t high = static_cast<std::uint64_t>(raw) >> 32;
    // 0xFFFF0000|id, whether the caller's cast kept it positive or sign-extended it.
    if ((raw & 0xFFFF0000u) != 0xFFFF0000u || (high != 0 && high != 0xFFFFFFFFu)) return std::nullopt;
    return static_cast<USHORT>(raw & 0xFFFF);
}

std::optional<HelpTable> LoadHelpTable(const HELPTABLE* table, HMODULE hmod, ULONG* error)
{
    *error = 0;
    if (!table) return HelpTable{};
    // This test has to precede MemoryTable, which dereferences the value; a resource id is no
    // readable address.
    if (std::optional<USHORT> id = HelpTableResourceId(table)) return LoadResourceTable(*id, hmod, error);
    return MemoryTable(table);
}

}  // namespace pm::help
