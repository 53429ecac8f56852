// Little-endian numbers and unsigned varints in a byte string, for the replay
// file. The reader never reads past the end: it reports running short instead.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace morvane {

class ByteWriter {
public:
    void u8(std::uint32_t value) { bytes_.push_back(static_cast<char>(value & 0xFFu)); }
    void u16(std::uint32_t value) { unsignedBytes(value, 2); }
    void u32(std::uint32_t value) { unsignedBytes(value, 4); }
    void u64(std::uint64_t value) { unsignedBytes(value, 8); }
    void i32(std::int32_t value) { u32(static_cast<std::uint32_t>(value)); }
    void i64(std::int64_t value) { u64(static_cast<std::uint64_t>(value)); }
    // Seven bits per byte, low first; the top bit says another byte follows.
    void varint(std::uint64_t value);

    std::string& bytes() { return bytes_; }

private:
    void unsignedBytes(std::uint64_t value, int count);
    std::string bytes_;
};

class ByteReader {
public:
    explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}

    std::uint8_t u8() { return static_cast<std::uint8_t>(unsignedBytes(1)); }
    std::uint16_t u16() { return static_cast<std::uint16_t>(unsignedBytes(2)); }
    std::uint32_t u32() { return static_cast<std::uint32_t>(unsignedBytes(4)); }
    std::uint64_t u64() { return unsignedBytes(8); }
    std::int32_t i32() { return static_cast<std::int32_t>(u32()); }
    std::int64_t i64() { return static_cast<std::int64_t>(u64()); }
    std::uint64_t varint();

    // True once a read wanted more bytes than there were (it then gave 0).
    bool overran() const { return overran_; }
    std::size_t position() const { return position_; }
    std::size_t remaining() const { return bytes_.size() - position_; }

private:
    std::uint64_t unsignedBytes(int count);
    std::string_view bytes_;
    std::size_t position_ = 0;
    bool overran_ = false;
};

}  // namespace morvane
