// A computer player at the controls of one board: it waits its reaction
// time when a piece enters, plans a placement, then taps the plan's buttons
// one move every few frames and holds DOWN to lock the piece where planned.
// The caller hands the returned bits to InputState::setComputerButtons, so
// they reach the board, and any recording, like a player's.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "board/Board.h"
#include "bot/BotPlanner.h"
#include "bot/BotStrength.h"
#include "core/Random.h"

namespace morvane {

class BotPlayer {
public:
    // `seed` starts the player's own generator for its lapses; the game's
    // generator is never touched.
    BotPlayer(BotStrength strength, std::uint32_t seed);

    // Called after each step of the board; the bits to hold for its next step.
    int nextButtons(const Board& board);

    // Where the current piece is meant to rest, once planned.
    const std::optional<PieceState>& target() const { return target_; }
    BotStrength strength() const { return strength_; }

private:
    enum class Stage { WaitingForPiece, Reacting, Moving, Locking };

    void startPlan(const Board& board);
    bool lapses();

    BotStrength strength_;
    const StrengthProfile* profile_;
    BotPlanner planner_;
    Random lapseRandom_;
    Stage stage_ = Stage::WaitingForPiece;
    int countdown_ = 0;
    std::vector<int> frames_;  // bits per frame still to hold
    std::size_t nextFrame_ = 0;
    std::optional<PieceState> target_;
};

}  // namespace morvane
