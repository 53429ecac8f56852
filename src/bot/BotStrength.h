// How well a computer player plays: how long it looks at a new piece before
// its first press, how fast it presses, how often it misjudges a piece, and
// how much of the well it weighs.
#pragma once

#include <array>
#include <optional>
#include <string_view>

#include "bot/WellEvaluation.h"

namespace morvane {

enum class BotStrength : int { Easy = 0, Medium = 1, Hard = 2 };

inline constexpr int kBotStrengths = 3;

struct StrengthProfile {
    const char* name;
    int reactionFrames;       // from the piece's first steered frame to the first press
    int framesPerMove;        // one tap every this many frames (a tap needs a release frame: at least 2)
    int lapsePercent;         // chance a piece goes to some other reachable place
    int lookaheadCandidates;  // placements judged again with the next piece
    EvaluationWeights weights;
};

inline constexpr std::array<StrengthProfile, kBotStrengths> kStrengthProfiles{{
    {"EASY", 40, 12, 25, 0, kCarelessWeights},
    {"MEDIUM", 18, 6, 6, 0, kCarefulWeights},
    {"HARD", 4, 2, 0, 4, kCarefulWeights},
}};

inline const StrengthProfile& profileOf(BotStrength strength) { return kStrengthProfiles[static_cast<int>(strength)]; }

// "easy", "medium" or "hard", in any case.
std::optional<BotStrength> parseStrength(std::string_view text);

}  // namespace morvane
