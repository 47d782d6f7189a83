/*
 * Loads a compiled library from disk and turns its bytes into a Library, or gives a reason for
 * refusing it. ReadLibraryFile opens the path, ReadWholeFile fills a buffer of bounded size, and
 * DecodeLibrary checks magic, version, length and checksum before DecodePayload parses anything.
 * CheckReferences runs last, once all panels and index entries are in memory. A failure at any
 * stage ends the load with load.library still empty.
 */
#include "help/help_library_reader.h"

#include "files/byte_stream.h"

#include "help/help_library_format.h"

#include <cerrno>
#include <cstring>
#include <set>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pm::help {
namespace {

bool ValidKind(std::uint8_t kind) { return kind >= 1 && kind <= static_cast<std::uint8_t>(BlockKind::Example); }

// Reads the fields in the order WritePanel writes them. The reader's state is tested after each
// block and once more at the end, not after each field, so on false the panel may be partly filled
// and must be dropped.
bool ReadPanel(ByteReader& in, Panel& panel)
{
    panel.id = in.u16();
    panel.parent = in.u16();
    panel.name = in.text();
    panel.title = in.text();
    // The count is 16 bits wide, so even a wrong one asks for at most 65535 blocks.
    panel.blocks.resize(in.u16());
    for (Block& block : panel.blocks) {
        const std::uint8_t kind = in.u8();
        if (!ValidKind(kind)) return false;
        block.kind = static_cast<BlockKind>(kind);
        block.spans.resize(in.u16());
        for (Span& span : block.spans) {
            span.style = in.u8();
            span.link = in.u16();
            span.text = in.text();
            if (span.style & ~kAllSpanStyles) return false;
        }
        if (!in.ok()) return false;
    }
    return in.ok();
}

// Returns false so that a check can record its reason and fail in one statement; why may be null.
bool Fail(std::string* why, const std::string& reason)
{
    if (why) *why = reason;
    return false;
}

// Everything a panel or index entry names must be in the library.
bool CheckReferences(const Library& library, std::string* why)
{
    // The ids are collected in a pass of their own because a panel may name a parent or link
    // target that comes later in the list.
    std::set<std::uint16_t> ids;
    for (const Panel& panel : library.panels) {
        if (panel.id == 0) return Fail(why, "a panel has id 0");
        if (!ids.insert(panel.id).second) return Fail(why, "panel " + std::to_string(panel.id) + " appears twice");
    }
    for (const Panel& panel : library.panels) {
        // Parent 0 and link 0 mean none, which is why no panel may have id 0.
        if (panel.parent && !ids.count(panel.parent))
            return Fail(why, "panel " + std::to_string(panel.id) + " is listed under a missing panel");
        for (const Block& block : panel.blocks)
            for (const Span& span : block.spans)
                if (span.link && !ids.count(span.link))
                    return Fail(why, "panel " + std::to_string(panel.id) + " links to missing panel " +
                                         std::to_string(span.link));
    }
    for (const IndexEntry& entry : library.index)
        if (!ids.count(entry.panel)) return Fail(why, "index entry '" + entry.keyword + "' names a missing panel");
    return true;
}

std::optional<Library> DecodePayload(const std::uint8_t* data, std::size_t size, std::string* why)
{
    ByteReader in(data, size);
    Library library;
    library.panels.resize(in.u16());
    for (Panel& panel : library.panels)
        if (!ReadPanel(in, panel)) {
            Fail(why, "a panel is cut short or malformed");
            return std::nullopt;
        }
    library.index.resize(in.u16());
    for (IndexEntry& entry : library.index) {
        entry.keyword = in.text();
        entry.panel = in.u16();
    }
    // The payload must be used up exactly: bytes left over mean that the counts and the contents
    // disagree, even if each read succeeded.
    if (!in.ok() || !in.atEnd()) {
        Fail(why, in.ok() ? "bytes follow the index" : "the index is cut short");
        return std::nullopt;
    }
    if (!CheckReferences(library, why)) return std::nullopt;
    return library;
}

enum class FileRead { Done, Failed, TooLarge };

FileRead ReadWholeFile(int fd, std::vector<std::uint8_t>& bytes, std::string& why)
{
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        why = S_ISDIR(info.st_mode) ? "a folder, not a file" : "not a regular file";
        return FileRead::Failed;
    }
    // Tested before the buffer is sized, so the file cannot make it larger than 16777216 + 16 =
    // 16777232 bytes.
    if (static_cast<std::uint64_t>(info.st_size) > kMaxPayloadSize + kLibraryHeaderSize) {
        why = "the file is larger than any help library";
        return FileRead::TooLarge;
    }
    bytes.resize(static_cast<std::size_t>(info.st_size));
    std::size_t done = 0;
    // A read may return less than was asked for, so it is repeated until the size seen by fstat is
    // reached; bytes added to the file after that are not read.
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            why = std::strerror(errno);
            return FileRead::Failed;
        }
        if (n == 0) break;  // shorter than at fstat: the checksum decides
        done += static_cast<std::size_t>(n);
    }
    // Cuts off the unfilled tail, so that DecodeLibrary compares the header with the bytes really
    // read.
    bytes.resize(done);
    return FileRead::Done;
}

}  // namespace

std::optional<Library> DecodeLibrary(const std::uint8_t* data, std::size_t size, std::string* why)
{
    // The size test comes first: it keeps memcmp and the header reads inside the buffer, and the
    // subtraction of the header size below from wrapping around.
    if (size < kLibraryHeaderSize || std::memcmp(data, kLibraryMagic, sizeof kLibraryMagic) != 0) {
        Fail(why, "not a help library");
        return std::nullopt;
    }
    ByteReader header(data + sizeof kLibraryMagic, kLibraryHeaderSize - sizeof kLibraryMagic);
    const std::uint16_t version = header.u16();
    header.u16();
    const std::uint32_t payloadLength = header.u32();
    const std::uint32_t checksum = header.u32();
    if (version != kLibraryVersion) {
        Fail(why, "help library version " + std::to_string(version) + " is not known");
        return std::nullopt;
    }
    // The length must match exactly, not just fit: a 100-byte file has to claim a payload of 84.
    if (payloadLength != size - kLibraryHeaderSize) {
        Fail(why, "the file is " + std::to_string(size) + " bytes, its header promises " +
                      std::to_string(payloadLength + kLibraryHeaderSize));
        return std::nullopt;
    }
    const std::uint8_t* payload = data + kLibraryHeaderSize;
    if (Crc32(payload, payloadLength) != checksum) {
        Fail(why, "the checksum does not match");
        return std::nullopt;
    }
    return DecodePayload(payload, payloadLength, why);
}

LibraryLoad ReadLibraryFile(const std::string& path)
{
    LibraryLoad load;
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // Saved at once, since a later library call may change errno.
        const int error = errno;
        load.error = (error == ENOENT || error == ENOTDIR) ? LibraryError::NotFound : LibraryError::Unreadable;
        load.detail = std::strerror(error);
        return load;
    }
    std::vector<std::uint8_t> bytes;
    const FileRead result = ReadWholeFile(fd, bytes, load.detail);
    ::close(fd);
    if (result != FileRead::Done) {
        // An oversized file counts as damaged because it could be opened but cannot be a library;
        // other failures here are about reading it.
        load.error = result == FileRead::TooLarge ? LibraryError::Damaged : LibraryError::Unreadable;
        return load;
    }
    std::optional<Library> library = DecodeLibrary(bytes.data(), bytes.size(), &load.detail);
    if (!library) {
        load.error = LibraryError::Damaged;
        return load;
    }
    load.library = std::move(*library);
    return load;
}

}  // namespace pm::help
