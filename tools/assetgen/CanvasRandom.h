// Deterministic randomness for the art: a small generator seeded with
// constants and a position hash, so every build draws the same pixels.
#pragma once

#include <cstdint>

namespace morvane::assetgen {

class ArtRandom {
public:
    explicit ArtRandom(std::uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}

    std::uint32_t next() {
        // xorshift32: plenty for scattering stars and glows.
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    float unit() { return static_cast<float>(next() >> 8) / 16777216.0f; }  // 0 <= value < 1
    float range(float low, float high) { return low + (high - low) * unit(); }
    int below(int count) { return static_cast<int>(next() % static_cast<std::uint32_t>(count)); }

private:
    std::uint32_t state_;
};

// A value 0 <= v < 1 that depends only on (x, y, seed): per-cell variation of
// patterns without keeping a table.
inline float hashUnit(int x, int y, std::uint32_t seed) {
    std::uint32_t h =
        static_cast<std::uint32_t>(x) * 0x8DA6B343u ^ static_cast<std::uint32_t>(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return static_cast<float>(h >> 8) / 16777216.0f;
}

}  // namespace morvane::assetgen
