// A small 64-bit generator (splitmix64) for what is not the game's own dice:
// the network simulation's delays and losses, room codes, match seeds. The
// game's pieces come from core/Random.h alone.
#pragma once

#include <cstdint>

namespace morvane {

class SplitMix {
public:
    explicit SplitMix(std::uint64_t seed) : state_(seed) {}

    std::uint64_t next() {
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }

private:
    std::uint64_t state_;
};

}  // namespace morvane
