/*
 * Converts between code page 850 and UTF-8 and checks whether a stream of blocks is UTF-8. Both
 * directions share one table, built from Qt's converter on first use: bytes index it directly,
 * while characters go through the reverse list that ByteOf reads. ASCII bypasses the table and is
 * copied unchanged. Utf8Check needs no table; it relies on WholeUtf8Prefix to hold back a
 * character split between blocks, so its blocks must be fed in order and finish asked last.
 */
#include "text/code_page.h"

#include <QByteArrayView>
#include <QStringDecoder>
#include <QtGlobal>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace pm {

namespace {

struct Cp850Table {
    bool available = false;
    char16_t high[128] = {};        // the character of each byte 0x80-0xFF
    // Three bytes are enough, since Table() admits only single UTF-16 units that are not
    // surrogates.
    char utf8[128][3] = {};         // its UTF-8 form
    unsigned char utf8Length[128] = {};
    std::vector<unsigned char> byteOf;  // by character: its byte, 0 for none
};

const Cp850Table& Table()
{
    // Where the converter is missing or a byte gives no usable character, the early return leaves
    // byteOf empty, so ByteOf answers 0 for every character.
    static const Cp850Table table = [] {
        Cp850Table built;
        QStringDecoder decoder("IBM850");
        if (!decoder.isValid()) {
            qWarning("No converter for code page 850: files that are not UTF-8 are read as raw bytes");
            return built;
        }
        char16_t highest = 0;
        for (int byte = 0x80; byte < 0x100; ++byte) {
            const char in = static_cast<char>(byte);
            const QString character = decoder.decode(QByteArrayView(&in, 1));
            if (character.size() != 1 || character[0].isSurrogate() || character[0].unicode() < 0x80) {
                qWarning("The converter for code page 850 gives no single character for byte 0x%02x", byte);
                return built;
            }
            built.high[byte - 0x80] = character[0].unicode();
            highest = std::max(highest, built.high[byte - 0x80]);
            const QByteArray utf8 = character.toUtf8();
            built.utf8Length[byte - 0x80] = static_cast<unsigned char>(utf8.size());
            std::memcpy(built.utf8[byte - 0x80], utf8.constData(), static_cast<std::size_t>(utf8.size()));
        }
        built.byteOf.assign(static_cast<std::size_t>(highest) + 1, 0);
        for (int byte = 0x80; byte < 0x100; ++byte) {
            unsigned char& slot = built.byteOf[built.high[byte - 0x80]];
            // 0 can mean "none" because only bytes from 0x80 up are stored. Here byteOf is already
            // partly filled, so a fresh table is returned to keep ByteOf from using it.
            if (slot != 0) {
                qWarning("The converter for code page 850 gives one character to two bytes");
                return Cp850Table{};
            }
            slot = static_cast<unsigned char>(byte);
        }
        built.available = true;
        return built;
    }();
    return table;
}

// The byte of a character above ASCII, 0 for none.
unsigned char ByteOf(char32_t character)
{
    const auto& byteOf = Table().byteOf;
    return character < byteOf.size() ? byteOf[character] : 0;
}

bool IsAscii(const char* bytes, std::size_t length)
{
    std::size_t i = 0;
    // Tests the high bits of eight bytes at once; memcpy makes the read valid at any alignment.
    for (; i + 8 <= length; i += 8) {
        std::uint64_t word;
        std::memcpy(&word, bytes + i, 8);
        if (word & 0x8080808080808080ull) return false;
    }
    for (; i < length; ++i)
        if (static_cast<unsigned char>(bytes[i]) & 0x80) return false;
    return true;
}

// How many bytes the UTF-8 character that byte starts takes (1 for a byte
// that starts none: the validation rejects it).
std::size_t SequenceLength(unsigned char byte)
{
    if (byte >= 0xf0 && byte <= 0xf7) return 4;
    if (byte >= 0xe0) return byte <= 0xef ? 3 : 1;
    if (byte >= 0xc0) return 2;
    return 1;
}

bool IsContinuation(char byte) { return (static_cast<unsigned char>(byte) & 0xc0) == 0x80; }

}  // namespace

bool Cp850Available() { return Table().available; }

// Copies ASCII in whole runs, with run marking the first byte not yet copied. Call it only when
// Cp850Available(): in an empty table the high bytes have length 0 and would vanish from the
// output.
void AppendCp850AsUtf8(const char* bytes, std::size_t length, std::string& out)
{
    const Cp850Table& table = Table();
    out.reserve(out.size() + length + length / 4);
    std::size_t run = 0;
    for (std::size_t i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (byte < 0x80) continue;
        out.append(bytes + run, i - run);
        out.append(table.utf8[byte - 0x80], table.utf8Length[byte - 0x80]);
        run = i + 1;
    }
    out.append(bytes + run, length - run);
}

std::size_t Utf8ToCp850InPlace(char* text, std::size_t length)
{
    // out never overtakes in, because each step writes at most as many bytes as it reads; that is
    // what allows working in place.
    std::size_t out = 0;
    for (std::size_t in = 0; in < length;) {
        const auto byte = static_cast<unsigned char>(text[in]);
        if (byte < 0x80) {
            text[out++] = text[in++];
            continue;
        }
        std::size_t size = SequenceLength(byte);
        char32_t character = 0xfffd;
        if (in + size <= length && size > 1) {
            // The mask keeps the payload bits of the lead byte. For C3 A9, size is 2 and the mask
            // 0x1f, leaving 3; adding the six bits 0x29 gives U+00E9.
            character = byte & (0xff >> (size + 1));
            for (std::size_t k = 1; k < size; ++k) {
                if (!IsContinuation(text[in + k])) {
                    // Only the bytes before the break are consumed. In E2 82 41 size becomes 2,
                    // and 41 is then read as ASCII.
                    size = k;
                    character = 0xfffd;
                    break;
                }
                character = (character << 6) | (static_cast<unsigned char>(text[in + k]) & 0x3f);
            }
        } else {
            // A stray byte, or a character cut by the end of the text, passes one byte at a time.
            size = 1;
        }
        if (const unsigned char mapped = ByteOf(character); mapped != 0) {
            text[out++] = static_cast<char>(mapped);
            in += size;
            continue;
        }
        qWarning("A character without a byte in code page 850 goes out as UTF-8");
        // Source and target may overlap once earlier characters have shrunk, hence memmove.
        std::memmove(text + out, text + in, size);
        out += size;
        in += size;
    }
    return out;
}

char32_t FirstCharOutsideCp850(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i].unicode();
        if (unit < 0x80) continue;
        // The table holds single units only, so a surrogate pair is outside without a lookup. A
        // lone surrogate has no byte either and is returned as it is.
        if (QChar::isHighSurrogate(unit) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            return QChar::surrogateToUcs4(unit, text[i + 1].unicode());
        if (ByteOf(unit) == 0) return unit;
    }
    return 0;
}

char32_t FirstCharOutsideCp850(const char* utf8, std::size_t length)
{
    if (IsAscii(utf8, length)) return 0;
    return FirstCharOutsideCp850(QString::fromUtf8(utf8, static_cast<qsizetype>(length)));
}

std::size_t WholeUtf8Prefix(const char* bytes, std::size_t length)
{
    // Three steps back suffice, since a cut character has at most three of its four bytes here. A
    // block ending in E2 82 finds E2 at back 2, needs 3, and so leaves out both bytes.
    for (std::size_t back = 1; back <= 3 && back <= length; ++back) {
        const char byte = bytes[length - back];
        if (IsContinuation(byte)) continue;
        return SequenceLength(static_cast<unsigned char>(byte)) > back ? length - back : length;
    }
    return length;
}

// Once a block fails, valid_ stays false and later blocks are ignored.
void Utf8Check::feed(const char* bytes, std::size_t length)
{
    if (!valid_) return;
    if (carried_ > 0) {
        const std::size_t needed = SequenceLength(static_cast<unsigned char>(carry_[0]));
        // With E2 carried and 82 AC arriving, needed is 3 and take is 2, which completes the
        // character. A shorter block is used up entirely and the wait goes on.
        const std::size_t take = std::min(needed - carried_, length);
        std::memcpy(carry_ + carried_, bytes, take);
        carried_ += take;
        bytes += take;
        length -= take;
        if (carried_ < needed) return;
        valid_ = QByteArrayView(carry_, static_cast<qsizetype>(needed)).isValidUtf8();
        carried_ = 0;
        if (!valid_) return;
    }
    // A character cut by the end of the block waits for the next.
    const std::size_t cut = WholeUtf8Prefix(bytes, length);
    // Qt's check goes through ASCII many bytes at a time.
    valid_ = QByteArrayView(bytes, static_cast<qsizetype>(cut)).isValidUtf8();
    // At most three bytes are carried, starting with a lead byte, from which the next call works
    // out needed.
    if (valid_ && cut < length) {
        carried_ = length - cut;
        std::memcpy(carry_, bytes + cut, carried_);
    }
}

}  // namespace pm
