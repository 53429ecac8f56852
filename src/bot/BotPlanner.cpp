// Placement choice: lock, clear and collapse on copies of the board with the
// board's own functions, score the wells, and look one piece further for the
// most promising ones.
#include "bot/BotPlanner.h"

#include <algorithm>
#include <numeric>

namespace morvane {

namespace {

constexpr double kToppedOut = -1.0e9;
constexpr int kTurnsToTry = 6;
constexpr int kShiftsToTry = kWellColumns;
constexpr int kDropRows = kFloorRow - kCeilingRow;
constexpr double kNextPieceShare = 1.0;

}  // namespace

std::optional<Plan> BotPlanner::plan(const Board& board) {
    scratchRandom_ = Random{};  // only the scratch wells' particles draw from it
    placements_ = search_.search(board);
    if (placements_.empty()) return std::nullopt;

    scratch_ = board;
    nextWell_ = board;
    std::vector<double> scores(placements_.size());
    for (std::size_t k = 0; k < placements_.size(); ++k)
        scores[k] = scoreAfterLock(board, placements_[k].state, scratch_);

    std::vector<std::size_t> order(placements_.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return scores[a] > scores[b]; });
    const std::size_t rejudged = std::min<std::size_t>(order.size(), settings_.lookaheadCandidates);
    for (std::size_t k = 0; k < rejudged; ++k) {
        scoreAfterLock(board, placements_[order[k]].state, nextWell_);
        scores[order[k]] += kNextPieceShare * bestNextDrop(nextWell_);
    }
    // Once rejudged, only the rejudged scores compare with each other.
    std::size_t best = order[0];
    for (std::size_t k = 1; k < rejudged; ++k) {
        if (scores[order[k]] > scores[best]) best = order[k];
    }
    const Placement& chosen = placements_[best];
    return Plan{chosen, search_.movesTo(chosen), scores[best]};
}

// `after`, a prepared copy of `before`, becomes `before`'s grid with the piece
// locked there and full rows gone. Only the grid differs between placements,
// so only the grid is copied.
double BotPlanner::scoreAfterLock(const Board& before, const PieceState& piece, Board& after) {
    after.cells = before.cells;
    piece.applyTo(after);
    after.lockPiece();
    const int rows = after.clearLines(scratchRandom_);
    after.collapse();
    after.clearList.clear();
    return scoreWell(measureWell(after, rows), settings_.weights);
}

// The next piece turned 0..5 times where it enters, moved to each column and
// dropped straight down: not every placement a player could reach, but
// enough to tell a well that takes the next piece well from one that does not.
double BotPlanner::bestNextDrop(const Board& well) {
    nextTry_ = well;
    nextTry_.spawn(0, scratchRandom_);
    if (nextTry_.isBlocked()) return kToppedOut;
    const PieceState entered = PieceState::of(nextTry_);
    double best = kToppedOut;
    for (int turns = 0; turns < kTurnsToTry; ++turns) {
        for (int direction : {-1, 1}) {
            entered.applyTo(nextTry_);
            for (int t = 0; t < turns; ++t) nextTry_.rotate(1);
            for (int step = 0; step < kShiftsToTry; ++step) {
                if (step > 0 && nextTry_.shift(direction, 0) == 0) break;
                if (direction > 0 && step == 0) continue;  // the entry column was tried going left
                const PieceState above = PieceState::of(nextTry_);
                nextTry_.shift(0, kDropRows);
                best = std::max(best, scoreAfterLock(well, PieceState::of(nextTry_), scratch_));
                above.applyTo(nextTry_);
            }
        }
    }
    return best;
}

}  // namespace morvane
