// Chooses where the current piece goes: every reachable placement is locked
// into a copy of the well and the result scored; the best few are then
// judged again by the best simple drop of the next piece into them.
#pragma once

#include <optional>
#include <vector>

#include "board/Board.h"
#include "bot/PlacementSearch.h"
#include "bot/WellEvaluation.h"

namespace morvane {

struct PlannerSettings {
    int framesPerMove = 2;
    EvaluationWeights weights = kCarefulWeights;
    int lookaheadCandidates = 0;  // placements judged again with the next piece; 0 = none
};

struct Plan {
    Placement placement;
    std::vector<BotMove> moves;
    double score = 0;
};

class BotPlanner {
public:
    explicit BotPlanner(const PlannerSettings& settings) : settings_(settings), search_(settings.framesPerMove) {}

    // The best placement for the board's piece; nothing when no piece is
    // being steered or it cannot come to rest anywhere.
    std::optional<Plan> plan(const Board& board);

    // The placements of the last plan, for a player who picks another one.
    const std::vector<Placement>& placements() const { return placements_; }
    Plan planFor(const Placement& placement) const { return {placement, search_.movesTo(placement), 0}; }

private:
    double scoreAfterLock(const Board& before, const PieceState& piece, Board& after);
    double bestNextDrop(const Board& well);

    PlannerSettings settings_;
    PlacementSearch search_;
    std::vector<Placement> placements_;
    Board scratch_;
    Board nextWell_;
    Board nextTry_;
    Random scratchRandom_;
};

}  // namespace morvane
