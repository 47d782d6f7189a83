// Little-endian records in bytes: the resource blobs, the help library and
// the font record of the settings file all read and write them this way.
// A read past the end yields zeros and marks the reader as failed, so a
// damaged record is found by one check at the end, not by a crash.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace pm {

class ByteReader {
public:
    ByteReader(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    explicit ByteReader(const std::vector<std::uint8_t>& bytes) : ByteReader(bytes.data(), bytes.size()) {}

    bool ok() const { return ok_; }
    void fail() { ok_ = false; }
    bool atEnd() const { return offset_ == size_; }

    std::uint8_t u8() { return has(1) ? data_[offset_++] : 0; }

    std::uint16_t u16()
    {
        if (!has(2)) return 0;
        const auto value = static_cast<std::uint16_t>(data_[offset_] | (data_[offset_ + 1] << 8));
        offset_ += 2;
        return value;
    }

    std::uint32_t u32()
    {
        const std::uint32_t low = u16();
        return low | (static_cast<std::uint32_t>(u16()) << 16);
    }

    std::int16_t i16() { return static_cast<std::int16_t>(u16()); }

    std::vector<std::uint8_t> bytes(std::size_t count)
    {
        if (!has(count)) return {};
        std::vector<std::uint8_t> result(data_ + offset_, data_ + offset_ + count);
        offset_ += count;
        return result;
    }

    // A text stored as its 16-bit length and its bytes.
    std::string text()
    {
        const std::size_t length = u16();
        if (!has(length)) return {};
        std::string value(reinterpret_cast<const char*>(data_ + offset_), length);
        offset_ += length;
        return value;
    }

private:
    bool has(std::size_t count)
    {
        if (ok_ && size_ - offset_ >= count) return true;
        ok_ = false;
        return false;
    }

    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t offset_ = 0;
    bool ok_ = true;
};

class ByteWriter {
public:
    void u8(std::uint8_t value) { bytes_.push_back(value); }

    // A value beyond 16 bits is not written; overflowed() tells.
    void u16(std::size_t value)
    {
        if (value > std::numeric_limits<std::uint16_t>::max()) {
            overflow_ = true;
            return;
        }
        bytes_.push_back(static_cast<std::uint8_t>(value & 0xFF));
        bytes_.push_back(static_cast<std::uint8_t>(value >> 8));
    }

    void u32(std::uint32_t value)
    {
        u16(value & 0xFFFF);
        u16(value >> 16);
    }

    void bytes(const void* data, std::size_t count)
    {
        const auto* first = static_cast<const std::uint8_t*>(data);
        bytes_.insert(bytes_.end(), first, first + count);
    }

    // A text stored as its 16-bit length and its bytes.
    void text(const std::string& value)
    {
        u16(value.size());
        bytes(value.data(), value.size());
    }

    bool overflowed() const { return overflow_; }
    std::vector<std::uint8_t>& bytes() { return bytes_; }

private:
    std::vector<std::uint8_t> bytes_;
    bool overflow_ = false;
};

}  // namespace pm
