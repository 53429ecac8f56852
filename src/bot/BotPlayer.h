// A computer player at the controls of one board, with a planner of its own:
// it waits its reaction time when a piece enters, plans a placement, then taps
// the plan's buttons one move every few frames and holds DOWN to lock the
// piece where planned. The caller hands the returned bits to the board's
// player, so they reach the board, and any recording, like a player's. A
// match that is copied keeps only the BotPilot and lends it a planner.
#pragma once

#include <cstdint>
#include <optional>

#include "board/Board.h"
#include "bot/BotPilot.h"
#include "bot/BotPlanner.h"
#include "bot/BotStrength.h"

namespace morvane {

class BotPlayer {
public:
    // `seed` starts the player's own generator for its lapses; the game's
    // generator is never touched.
    BotPlayer(BotStrength strength, std::uint32_t seed)
        : pilot_(strength, seed), planner_(plannerSettingsOf(strength)) {}

    // Called after each step of the board; the bits to hold for its next step.
    int nextButtons(const Board& board) { return pilot_.nextButtons(board, planner_); }

    // Where the current piece is meant to rest, once planned.
    const std::optional<PieceState>& target() const { return pilot_.target(); }
    BotStrength strength() const { return pilot_.strength(); }

private:
    BotPilot pilot_;
    BotPlanner planner_;
};

}  // namespace morvane
