/*
 * Encodes a Library into the bytes of a compiled library file, in memory only. The payload is
 * built first, since the header in front of it carries its length and checksum. Ids, parents and
 * links are written as given; DecodeLibrary is what refuses duplicates or missing targets.
 */
#include "help/help_library_writer.h"

#include "files/byte_stream.h"
#include "help/help_library_format.h"

namespace pm::help {
namespace {

// Field order and widths must stay in step with ReadPanel, or existing readers misparse the rest
// of the payload.
void WritePanel(ByteWriter& out, const Panel& panel)
{
    out.u16(panel.id);
    out.u16(panel.parent);
    out.text(panel.name);
    out.text(panel.title);
    out.u16(panel.blocks.size());
    for (const Block& block : panel.blocks) {
        out.u8(static_cast<std::uint8_t>(block.kind));
        out.u16(block.spans.size());
        for (const Span& span : block.spans) {
            out.u8(span.style);
            out.u16(span.link);
            out.text(span.text);
        }
    }
}

}  // namespace

std::optional<std::vector<std::uint8_t>> EncodeLibrary(const Library& library, std::string* why)
{
    ByteWriter payload;
    payload.u16(library.panels.size());
    for (const Panel& panel : library.panels) WritePanel(payload, panel);
    payload.u16(library.index.size());
    for (const IndexEntry& entry : library.index) {
        payload.text(entry.keyword);
        payload.u16(entry.panel);
    }
    // One test after all writes covers each count and text, so nothing is returned from a payload
    // that overflowed.
    if (payload.overflowed() || payload.bytes().size() > kMaxPayloadSize) {
        if (why) *why = "the library is too large for the help library format (a text or count beyond 65535)";
        return std::nullopt;
    }

    ByteWriter file;
    for (char c : kLibraryMagic) file.u8(static_cast<std::uint8_t>(c));
    file.u16(kLibraryVersion);
    file.u16(0);
    const std::vector<std::uint8_t>& body = payload.bytes();
    file.u32(static_cast<std::uint32_t>(body.size()));
    file.u32(Crc32(body.data(), body.size()));
    file.bytes().insert(file.bytes().end(), body.begin(), body.end());
    return std::move(file.bytes());
}

}  // namespace pm::help
