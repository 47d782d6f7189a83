// Decoding of the structured resources (strings, menus, accelerator tables,
// dialog templates) from the bytes the registry holds. A malformed resource
// is refused with a warning, never read past its end.
#include "files/byte_stream.h"
#include "resources/resources.h"

#include <QtGlobal>

#include <charconv>
#include <utility>

namespace pm::res {
namespace {

// Deeper menus or dialogs than this are taken as a malformed resource rather
// than risking the stack on a corrupt blob.
constexpr int kMaxNesting = 32;

// Turns the bytes of one resource into strings, menu trees, accelerator tables and dialog trees.
// Strings and messages are an entry's bytes unchanged. The structured kinds go through Decode,
// which fetches the bytes, runs a read function over them and keeps its result only if the reader
// is still good and stands exactly at the end. The read functions may therefore return half-filled
// values on failure. The order of their reads is the layout itself, so it has to stay in step with
// the blob format.
std::optional<std::string> LoadText(HMODULE hmod, ULONG type, ULONG id)
{
    std::optional<std::vector<BYTE>> raw = LoadRaw(hmod, type, id);
    if (!raw) return std::nullopt;
    return std::string(raw->begin(), raw->end());
}

// Reads depth first: a pull-down's bytes follow its parent item directly, before the next sibling.
// An empty result is also what a menu of zero items gives, so failure shows in the reader, not in
// the return value.
std::vector<MenuItem> ReadMenu(ByteReader& reader, int depth)
{
    // The count is 16 bits wide, so even a corrupt one allocates at most 65535 items before the
    // first check.
    std::vector<MenuItem> items(reader.u16());
    for (MenuItem& item : items) {
        item.style = reader.u16();
        item.attribute = reader.u16();
        item.id = reader.u16();
        item.text = reader.text();
        if (!reader.ok()) return {};
        if (item.style & MIS_SUBMENU) {
            // The top menu has depth 0, so a menu at depth 32 is still read but may not open
            // another.
            if (depth >= kMaxNesting) {
                reader.fail();
                return {};
            }
            item.submenu = ReadMenu(reader, depth + 1);
        }
    }
    return items;
}

// Reads the item's own fields, then its children by recursion. On failure it returns what it has
// so far, which Decode discards.
DialogItem ReadDialogItem(ByteReader& reader, int depth)
{
    DialogItem item;
    item.className = reader.text();
    item.text = reader.text();
    item.id = reader.u16();
    item.x = reader.i16();
    item.y = reader.i16();
    item.cx = reader.i16();
    item.cy = reader.i16();
    item.style = reader.u32();
    item.frameFlags = reader.u32();
    item.presParams.resize(reader.u16());
    for (PresParam& param : item.presParams) {
        param.id = reader.u32();
        // The length has to be read before the bytes it measures, here and for the control data.
        param.value = reader.bytes(reader.u16());
    }
    item.controlData = reader.bytes(reader.u16());
    const std::uint16_t childCount = reader.u16();
    // Checked before the children, so that a count from a failed read starts no recursion.
    if (!reader.ok()) return item;
    // Unlike a menu, which is refused for the submenu flag alone, an item at the depth limit is
    // accepted as long as it has no children.
    if (childCount > 0 && depth >= kMaxNesting) {
        reader.fail();
        return item;
    }
    for (std::uint16_t i = 0; i < childCount && reader.ok(); ++i) {
        // Children are added as they are read, so a corrupt count reserves nothing in advance and
        // the loop ends at the first failure.
        item.children.push_back(ReadDialogItem(reader, depth + 1));
    }
    return item;
}

void WarnMalformed(const char* what, HMODULE hmod, ULONG id)
{
    qWarning("resources: %s %u of module %u is malformed", what, unsigned(id), unsigned(hmod));
}

}  // namespace

std::optional<std::string> LoadString(HMODULE hmod, ULONG id)
{
    return LoadText(hmod, RT_STRING, id);
}

std::optional<std::string> LoadMessage(HMODULE hmod, ULONG id)
{
    return LoadText(hmod, RT_MESSAGE, id);
}

// Reads one resource whole with read; a resource that read does not consume
// exactly, or overruns, is malformed.
template <typename Read>
auto Decode(HMODULE hmod, ULONG type, ULONG id, const char* what, Read read)
    -> std::optional<decltype(read(std::declval<ByteReader&>()))>
{
    std::optional<std::vector<BYTE>> raw = LoadRaw(hmod, type, id);
    // A missing resource is no error and gives no warning, unlike a malformed one.
    if (!raw) return std::nullopt;
    ByteReader reader(*raw);
    auto result = read(reader);
    // Left-over bytes count as malformed too: they mean that some count or length did not match
    // the data.
    if (!reader.ok() || !reader.atEnd()) {
        WarnMalformed(what, hmod, id);
        return std::nullopt;
    }
    return result;
}

std::optional<std::vector<MenuItem>> LoadMenu(HMODULE hmod, ULONG id)
{
    return Decode(hmod, RT_MENU, id, "menu", [](ByteReader& reader) { return ReadMenu(reader, 0); });
}

// Two entries take 4 + 2 * 6 = 16 bytes; with a count of 2, a resource of 15 or 17 bytes is
// refused.
std::optional<AccelTable> LoadAccelTable(HMODULE hmod, ULONG id)
{
    return Decode(hmod, RT_ACCELTABLE, id, "accelerator table", [](ByteReader& reader) {
        AccelTable table;
        // The count precedes the codepage in the bytes, so these two reads must not change places.
        table.entries.resize(reader.u16());
        table.codepage = reader.u16();
        for (AccelEntry& entry : table.entries) {
            entry.fs = reader.u16();
            entry.key = reader.u16();
            entry.cmd = reader.u16();
        }
        return table;
    });
}

std::optional<DialogTemplate> LoadDialog(HMODULE hmod, ULONG id)
{
    return Decode(hmod, RT_DIALOG, id, "dialog template", [](ByteReader& reader) {
        DialogTemplate dialog;
        dialog.codepage = reader.u16();
        dialog.frame = ReadDialogItem(reader, 0);
        return dialog;
    });
}

// "#5" gives atom 5. "#", "#5x" and "#70000" stay names, because the digits must fill the rest of
// the text and fit in 16 bits.
PCSZ DialogItem::ClassParameter() const
{
    unsigned atom = 0;
    if (className.size() > 1 && className[0] == '#') {
        const char* first = className.data() + 1;
        const char* last = className.data() + className.size();
        auto [end, error] = std::from_chars(first, last, atom);
        if (error == std::errc() && end == last && atom <= 0xffff) {
            return MAKEINTATOM(static_cast<USHORT>(atom));
        }
    }
    return className.c_str();
}

// The first parameter with this id decides: if its value is not four bytes long, a later one with
// the same id is not tried. The bytes are little-endian, so 10 20 30 00 in hex gives 0x00302010.
std::optional<ULONG> DialogItem::PresParamULong(ULONG ppId) const
{
    for (const PresParam& param : presParams) {
        if (param.id != ppId) continue;
        if (param.value.size() != 4) return std::nullopt;
        return static_cast<ULONG>(param.value[0]) | (static_cast<ULONG>(param.value[1]) << 8) |
               (static_cast<ULONG>(param.value[2]) << 16) | (static_cast<ULONG>(param.value[3]) << 24);
    }
    return std::nullopt;
}

}  // namespace pm::res
