// The one random generator of the process. Piece choice and the particles of
// cleared rows draw from it in a fixed order, so a seed replays a whole game;
// the sequence is our own and the same on every platform.
#pragma once

#include <cstdint>

namespace morvane {

inline constexpr int kRandomMax = 32767;

// Restarts the sequence, like the C library's srand.
void seedRandom(std::uint32_t seed);

// Next number in 0..kRandomMax, like the C library's rand.
int nextRandom();

}  // namespace morvane
