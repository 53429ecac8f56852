// The shared generator must give the same sequence on every platform, since a
// seed replays a whole game.
#include <gtest/gtest.h>

#include "core/Random.h"

namespace morvane {
namespace {

TEST(Random, SeedOneGivesTheClassicSequence) {
    seedRandom(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724};
    for (int value : expected) EXPECT_EQ(nextRandom(), value);
}

TEST(Random, ReseedingRestartsAndLargeSeedsStayInRange) {
    seedRandom(0xFFFFFFFFu);
    const int first = nextRandom();
    for (int i = 0; i < 1000; ++i) {
        const int value = nextRandom();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, kRandomMax);
    }
    seedRandom(0xFFFFFFFFu);
    EXPECT_EQ(nextRandom(), first);
}

}  // namespace
}  // namespace morvane
