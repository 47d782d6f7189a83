// What a help source says once it is read and checked: panels of formatted
// text and an index of keywords, from which the project writer makes the
// pages and the Qt help project of the library.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace hlpc {

// Style bits of a run of text; they combine (a bold key name is kBold|kKey).
enum SpanStyle : std::uint8_t {
    kBold = 0x01,
    kItalic = 0x02,
    kKey = 0x04,   // the name of a key, shown as a key cap
    kCode = 0x08,  // program text, shown in a fixed-pitch font
};
constexpr std::uint8_t kAllSpanStyles = kBold | kItalic | kKey | kCode;

// A run of text with one style; link names the panel it leads to, 0 for none.
struct Span {
    std::uint8_t style = 0;
    std::uint16_t link = 0;
    std::string text;  // UTF-8

    bool operator==(const Span&) const = default;
};

enum class BlockKind : std::uint8_t {
    Paragraph = 1,
    Heading = 2,   // a subheading inside a panel
    Bullet = 3,    // one item of a bulleted list; consecutive items form a list
    Numbered = 4,  // one item of a numbered list
    Example = 5,   // lines shown as they are, in a fixed-pitch font; "\n" between lines
};

struct Block {
    BlockKind kind = BlockKind::Paragraph;
    std::vector<Span> spans;

    bool operator==(const Block&) const = default;
};

struct Panel {
    std::uint16_t id = 0;      // 1..65535
    std::uint16_t parent = 0;  // the panel it is listed under in the contents, 0 at the top
    std::string name;          // a second identifier, for looking a panel up by name
    std::string title;
    std::vector<Block> blocks;

    bool operator==(const Panel&) const = default;
};

struct IndexEntry {
    std::string keyword;
    std::uint16_t panel = 0;

    bool operator==(const IndexEntry&) const = default;
};

struct Library {
    std::vector<Panel> panels;  // in the order of the source, which is the contents order
    std::vector<IndexEntry> index;

    bool operator==(const Library&) const = default;
};

}  // namespace hlpc
