// Little-endian encoding of resource data.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pmrc {

// Grows one byte buffer in call order. Nothing is aligned or padded, so a data layout is simply
// the sequence of calls.
class ByteWriter {
public:
    void U16(std::uint16_t value)
    {
        // Low byte first: 0x1234 is stored as 34 12.
        bytes_.push_back(static_cast<std::uint8_t>(value & 0xff));
        bytes_.push_back(static_cast<std::uint8_t>(value >> 8));
    }

    void U32(std::uint32_t value)
    {
        // The low half goes first too, so 0x12345678 becomes 78 56 34 12.
        U16(static_cast<std::uint16_t>(value & 0xffff));
        U16(static_cast<std::uint16_t>(value >> 16));
    }

    void Bytes(const std::string& data) { bytes_.insert(bytes_.end(), data.begin(), data.end()); }
    void Bytes(const std::vector<std::uint8_t>& data) { bytes_.insert(bytes_.end(), data.begin(), data.end()); }

    // A 16-bit length and the bytes; callers keep texts below 64 KiB.
    void Text(const std::string& text)
    {
        U16(static_cast<std::uint16_t>(text.size()));
        Bytes(text);
    }

    const std::vector<std::uint8_t>& bytes() const { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
};

}  // namespace pmrc
