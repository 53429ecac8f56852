// How well a computer player plays: how long it looks at a new piece before
// its first press, how fast it presses, how often it misjudges a piece, and
// how much of the well it weighs. The steps run from a player a beginner can
// beat to one that clears every level; each one plays measurably better than
// the one below it (README, "Computer players").
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "bot/WellEvaluation.h"

namespace morvane {

enum class BotStrength : int { Easy = 0, Steady = 1, Medium = 2, Sharp = 3, Hard = 4 };

inline constexpr int kBotStrengths = 5;

struct StrengthProfile {
    const char* name;         // shown in a column 80 pixels wide: at most six letters
    int reactionFrames;       // from the piece's first steered frame to the first press
    int framesPerMove;        // one tap every this many frames (a tap needs a release frame: at least 2)
    int lapsePercent;         // chance a piece goes to some other reachable place
    int lookaheadCandidates;  // placements judged again with the next piece
    EvaluationWeights weights;
};

inline constexpr std::array<StrengthProfile, kBotStrengths> kStrengthProfiles{{
    {"EASY", 40, 12, 10, 0, kCarelessWeights},
    {"STEADY", 30, 9, 5, 0, kCarefulWeights},
    {"MEDIUM", 18, 6, 3, 0, kCarefulWeights},
    {"SHARP", 10, 4, 1, 2, kCarefulWeights},
    {"HARD", 4, 2, 0, 4, kCarefulWeights},
}};

inline const StrengthProfile& profileOf(BotStrength strength) { return kStrengthProfiles[static_cast<int>(strength)]; }

// The strength after this one, from the strongest back to the weakest.
inline BotStrength nextStrength(BotStrength strength) {
    return static_cast<BotStrength>((static_cast<int>(strength) + 1) % kBotStrengths);
}

// A strength's name ("easy", "Medium", "HARD" ...), in any case.
std::optional<BotStrength> parseStrength(std::string_view text);

}  // namespace morvane
