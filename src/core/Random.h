// The game's random generator. Piece choice and the particles of cleared rows
// draw from it in a fixed order, so a seed replays a whole game; the sequence
// is our own and the same on every platform. Each Game owns one, so two games
// in one process (tests, benchmarks, a replay beside play) never disturb each
// other.
#pragma once

#include <cstdint>

namespace morvane {

inline constexpr int kRandomMax = 32767;

// Linear congruential generator: state * 214013 + 2531011 modulo 2^32, the
// result taken from bits 16..30.
class Random {
public:
    // Restarts the sequence, like the C library's srand.
    void seed(std::uint32_t seed) { state_ = seed; }

    // Next number in 0..kRandomMax, like the C library's rand.
    int next() {
        state_ = state_ * 214013u + 2531011u;
        return static_cast<int>((state_ >> 16) & 0x7FFFu);
    }

    // The whole state: what a replay needs to restart the sequence exactly.
    std::uint32_t state() const { return state_; }

    bool operator==(const Random&) const = default;

private:
    std::uint32_t state_ = 1;
};

}  // namespace morvane
