// The byte layout of a compiled help library (".HLP"), shared by the help
// compiler (tools/hlpc), which writes it, and the help manager, which reads it.
//
// All numbers are little-endian; a text is UTF-8 without a NUL.
//
//   library := header payload
//   header  := "QHLP" u16:version u16:0 u32:payloadLength u32:payloadCrc32
//   payload := u16:panelCount panel*panelCount u16:indexCount index*indexCount
//   panel   := u16:id u16:parent text:name text:title u16:blockCount block*blockCount
//   block   := u8:kind u16:spanCount span*spanCount
//   span    := u8:style u16:link text:text
//   index   := text:keyword u16:panel
//   text    := u16:length byte*length
//
// kind is a BlockKind, style a set of SpanStyle bits, link a panel id or 0.
// The checksum is CRC-32 (the polynomial of zip and PNG) over the payload, so
// a library cut short or changed on disk is refused as a whole rather than
// shown with holes. A reader also refuses a payload whose links, parents or
// index entries name panels that it does not hold, and duplicate panel ids.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace pm::help {

inline constexpr char kLibraryMagic[4] = {'Q', 'H', 'L', 'P'};
constexpr std::uint16_t kLibraryVersion = 1;
constexpr std::size_t kLibraryHeaderSize = 16;
// Far above any real library; a header claiming more is damage, and the
// reader must not allocate what a damaged header claims.
constexpr std::uint32_t kMaxPayloadSize = 16u * 1024u * 1024u;

namespace detail {

constexpr std::array<std::uint32_t, 256> MakeCrcTable()
{
    std::array<std::uint32_t, 256> table{};
    for (std::uint32_t n = 0; n < 256; ++n) {
        std::uint32_t c = n;
        for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

inline constexpr std::array<std::uint32_t, 256> kCrcTable = MakeCrcTable();

}  // namespace detail

constexpr std::uint32_t Crc32(const std::uint8_t* data, std::size_t size)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 0; i < size; ++i) crc = detail::kCrcTable[(crc ^ data[i]) & 0xFF] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

}  // namespace pm::help
