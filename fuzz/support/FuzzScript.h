// Reads a fuzzer's input as a script of small numbers and byte strings, so
// that the fuzzer's mutations turn into plausible steps: every read succeeds,
// an exhausted input reads as zeros.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace morvane::fuzz {

class FuzzScript {
public:
    explicit FuzzScript(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    bool done() const { return at_ >= bytes_.size(); }
    std::uint8_t byte() { return done() ? 0 : bytes_[at_++]; }
    std::uint32_t u32() {
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value = value << 8 | byte();
        return value;
    }
    // A length byte, then that many bytes (fewer where the input ends).
    std::vector<std::uint8_t> chunk() {
        const std::size_t length = byte();
        std::vector<std::uint8_t> out;
        while (out.size() < length && !done()) out.push_back(byte());
        return out;
    }

private:
    std::span<const std::uint8_t> bytes_;
    std::size_t at_ = 0;
};

}  // namespace morvane::fuzz
