// Piece choice: roll counters that start at 6, acceptance on the 7th, 8th or
// 9th roll of a kind's number, and the frequencies that follow.
#include <gtest/gtest.h>

#include <array>

#include "board/PieceRandomizer.h"
#include "core/Random.h"

namespace morvane {
namespace {

// The kind a fresh randomizer deals first, worked out from the rolls alone:
// kind 0 on its first roll, kind 2 on its second, any other on its third.
int firstKindFromRolls(std::uint32_t seed) {
    Random random;
    random.seed(seed);
    std::array<int, kPieceKinds> seen{};
    for (;;) {
        int kind = random.next() % kPieceKinds;
        seen[kind] += 1;
        int needed = kind == 0 ? 1 : kind == 2 ? 2 : 3;
        if (seen[kind] == needed) return kind;
    }
}

TEST(PieceRandomizer_Draw, FirstKindFollowsTheInitialCounts) {
    for (std::uint32_t seed = 1; seed <= 60; ++seed) {
        int expected = firstKindFromRolls(seed);
        Random random;
        random.seed(seed);
        PieceRandomizer randomizer;
        EXPECT_EQ(randomizer.draw(random), expected) << "seed " << seed;
        EXPECT_EQ(randomizer.slots[expected].count, 0);
    }
}

TEST(PieceRandomizer_Draw, KindZeroComesMostOftenAndKindTwoNext) {
    Random random;
    random.seed(2024);
    PieceRandomizer randomizer;
    std::array<int, kPieceKinds> dealt{};
    for (int i = 0; i < 70000; ++i) dealt[randomizer.draw(random)] += 1;
    for (int kind = 1; kind < kPieceKinds; ++kind) EXPECT_GT(dealt[0], dealt[kind]);
    for (int kind = 3; kind < kPieceKinds; ++kind) EXPECT_GT(dealt[2], dealt[kind]);
    EXPECT_GT(dealt[1], dealt[0] / 2) << "every kind still comes regularly";
}

TEST(PieceRandomizer_Draw, CountsRestartAtAcceptanceAndStayBelowThresholds) {
    Random random;
    random.seed(7);
    PieceRandomizer randomizer;
    for (int i = 0; i < 2000; ++i) {
        int kind = randomizer.draw(random);
        EXPECT_EQ(randomizer.slots[kind].count, 0);
        for (const RandomizerSlot& slot : randomizer.slots) {
            EXPECT_LT(slot.count, PieceRandomizer::threshold(slot.kind));
        }
    }
}

}  // namespace
}  // namespace morvane
