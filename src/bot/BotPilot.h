// A computer player's hands and intentions as a plain value: its strength,
// where it stands with the current piece (waiting, reacting, pressing,
// locking), the moves of its plan and its own generator for lapses. The
// planning itself runs in a BotPlanner handed to each call: its boards and
// search tables are scratch that any planner of the same strength rebuilds
// alike, so a copied match carries only this.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "board/Board.h"
#include "bot/BotMove.h"
#include "bot/BotPlanner.h"
#include "bot/BotStrength.h"
#include "bot/PieceState.h"
#include "core/Random.h"

namespace morvane {

// A plan of more moves than this is never taken. Breadth first, the way to
// any resting place of a piece is far shorter: a few turns, a crossing of
// the well and some slides under overhangs.
inline constexpr int kMaxPlanMoves = 96;

// The planner settings a strength plays with.
PlannerSettings plannerSettingsOf(BotStrength strength);

class BotPilot {
public:
    // `seed` starts the pilot's own generator for its lapses; the game's
    // generator is never touched.
    BotPilot(BotStrength strength, std::uint32_t seed);

    // Called after each step of the board; the bits to hold for its next
    // step. `planner` must plan with this pilot's strength (plannerSettingsOf).
    int nextButtons(const Board& board, BotPlanner& planner);

    // Where the current piece is meant to rest, once planned.
    const std::optional<PieceState>& target() const { return target_; }
    BotStrength strength() const { return strength_; }

    // The fields that decide its next presses, for a match's checksum.
    template <typename Mix>
    void mixInto(Mix& mix) const {
        mix(static_cast<int>(strength_), static_cast<int>(stage_), countdown_, moveCount_, nextFrame_);
        for (int k = 0; k < moveCount_; ++k) mix(static_cast<int>(moves_[k]));
        mix(static_cast<int>(lapseRandom_.state()));
    }

    bool operator==(const BotPilot&) const = default;

private:
    enum class Stage : std::uint8_t { WaitingForPiece, Reacting, Moving, Locking };

    void startPlan(const Board& board, BotPlanner& planner);
    bool lapses();
    int framesPerMove() const;

    BotStrength strength_;
    Random lapseRandom_;
    Stage stage_ = Stage::WaitingForPiece;
    int countdown_ = 0;
    std::array<BotMove, kMaxPlanMoves> moves_{};
    int moveCount_ = 0;
    int nextFrame_ = 0;  // frames of the plan pressed so far; each move is a tap and framesPerMove-1 frames up
    std::optional<PieceState> target_;
};

}  // namespace morvane
