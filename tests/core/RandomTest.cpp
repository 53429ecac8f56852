// The game's generator must give the same sequence on every platform, since a
// seed replays a whole game.
#include <gtest/gtest.h>

#include "core/Random.h"

namespace morvane {
namespace {

TEST(Random, SeedOneGivesTheClassicSequence) {
    Random random;
    random.seed(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724};
    for (int value : expected) EXPECT_EQ(random.next(), value);
}

TEST(Random, ReseedingRestartsAndLargeSeedsStayInRange) {
    Random random;
    random.seed(0xFFFFFFFFu);
    const int first = random.next();
    for (int i = 0; i < 1000; ++i) {
        const int value = random.next();
        ASSERT_GE(value, 0);
        ASSERT_LE(value, kRandomMax);
    }
    random.seed(0xFFFFFFFFu);
    EXPECT_EQ(random.next(), first);
}

TEST(Random, GeneratorsAreIndependent) {
    Random a, b;
    a.seed(77);
    b.seed(77);
    for (int i = 0; i < 5; ++i) a.next();
    Random c;
    c.seed(77);
    EXPECT_EQ(b.next(), c.next()) << "drawing from one generator leaves another untouched";
}

}  // namespace
}  // namespace morvane
