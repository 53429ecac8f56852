// Chooses piece kinds. Each kind has a counter; a roll of its number advances
// the counter and the kind comes when the counter reaches the kind's
// threshold, so a kind just dealt needs several more rolls before it can come
// again, and kinds with a lower threshold come more often.
#pragma once

#include <array>

#include "board/RuleTables.h"
#include "core/Random.h"

namespace morvane {

inline constexpr int kInitialRollCount = 6;

struct RandomizerSlot {
    int kind = 0;
    int count = 0;
    bool operator==(const RandomizerSlot&) const = default;
};

class PieceRandomizer {
public:
    PieceRandomizer();

    // A piece kind 0..9, drawn from the game's random generator.
    int draw(Random& random);

    // Rolls of its number a kind needs from its last acceptance.
    static int threshold(int kind);

    std::array<RandomizerSlot, kPieceKinds> slots{};
    bool operator==(const PieceRandomizer&) const = default;
};

}  // namespace morvane
