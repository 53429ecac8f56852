// Linear congruential generator: state * 214013 + 2531011 modulo 2^32, the
// result taken from bits 16..30.
#include "core/Random.h"

namespace morvane {

namespace {
std::uint32_t state = 1;
}

void seedRandom(std::uint32_t seed) { state = seed; }

int nextRandom() {
    state = state * 214013u + 2531011u;
    return static_cast<int>((state >> 16) & 0x7FFFu);
}

}  // namespace morvane
