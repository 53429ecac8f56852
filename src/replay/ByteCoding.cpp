/*
 * Writes and reads little-endian fixed-width integers and seven-bit varints. The reader's overrun
 * flag stays set once raised, so a caller can read a whole record and test overran() once.
 */
#include "replay/ByteCoding.h"

namespace morvane {

namespace {

constexpr int kVarintBits = 7;
constexpr std::uint64_t kVarintMore = 0x80;
constexpr int kMaxVarintBytes = 10;  // 64 bits in sevens

}  // namespace

void ByteWriter::unsignedBytes(std::uint64_t value, int count) {
    // Low byte first; u8 keeps only the low eight bits of each shift.
    for (int i = 0; i < count; ++i) u8(static_cast<std::uint32_t>(value >> (8 * i)));
}

void ByteWriter::varint(std::uint64_t value) {
    // For 300: the first byte is (300 | 0x80) & 0xFF = 0xAC; 300 >> 7 = 2 is below 0x80, so 0x02
    // ends it.
    while (value >= kVarintMore) {
        u8(static_cast<std::uint32_t>(value | kVarintMore));
        value >>= kVarintBits;
    }
    u8(static_cast<std::uint32_t>(value));
}

std::uint64_t ByteReader::unsignedBytes(int count) {
    if (remaining() < static_cast<std::size_t>(count)) {
        overran_ = true;
        // Jumping to the end makes every later read overrun too.
        position_ = bytes_.size();
        return 0;
    }
    std::uint64_t value = 0;
    for (int i = 0; i < count; ++i)
        value |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes_[position_ + i])) << (8 * i);
    position_ += count;
    return value;
}

// A varint longer than 64 bits can hold marks the reader as overrun too:
// nothing sound is that long.
std::uint64_t ByteReader::varint() {
    std::uint64_t value = 0;
    // Ten bytes hold 64 bits (9 × 7 + 1). If the bytes run out mid-varint, u8 gives 0 and the bits
    // gathered so far are returned, with overran() already true.
    for (int i = 0; i < kMaxVarintBytes && !overran_; ++i) {
        const std::uint64_t byte = u8();
        value |= (byte & (kVarintMore - 1)) << (kVarintBits * i);
        if ((byte & kVarintMore) == 0) return value;
    }
    overran_ = true;
    return 0;
}

}  // namespace morvane
