// Breadth-first search over the piece's positions, one tapped button per
// edge, each edge stepped frame by frame on a copy of the board.
#include "bot/PlacementSearch.h"

#include <algorithm>

namespace morvane {

namespace {

// High above the stack the exact height of the piece does not change where
// it can go: one position per column and orientation is searched there, and
// soft drops, which only make more heights, are not tried. Closer than this
// many free rows every height counts: a piece may have to stop at the height
// of a gap to slide in.
constexpr int kNearRows = 3;

bool mayLockNext(const PieceState& state) { return state.phase == BoardPhase::Landed && state.lockTimer == 0; }

bool isSteered(BoardPhase phase) { return phase == BoardPhase::Falling || phase == BoardPhase::Landed; }

}  // namespace

// Every search starts from the same scratch (buttons let go, the same frame
// parity and generator), so its answer depends on the board alone and a
// planner can be shared or rebuilt without changing any plan.
const std::vector<Placement>& PlacementSearch::search(const Board& board) {
    work_ = board;
    buttons_ = PlayerButtons{};
    repeatFrame_ = true;
    scratchRandom_ = Random{};
    nodes_.clear();
    placements_.clear();
    orientations_.clear();
    visited_.fill(false);
    visitedHigh_.fill(false);
    if (!isSteered(board.phase) || board.delay != 0) return placements_;

    const PieceState root = PieceState::of(board);
    markVisited(root);
    nodes_.push_back({root, -1, BotMove::Drop});
    for (std::size_t next = 0; next < nodes_.size(); ++next) {
        const int index = static_cast<int>(next);
        const PieceState state = nodes_[next].state;
        state.applyTo(work_);
        const bool landed = work_.isLanded();
        if (landed) placements_.push_back({state, index, mayLockNext(state)});
        if (mayLockNext(state)) continue;
        for (BotMove move : kBotMoves) {
            if (nodes_.size() >= kMaxNodes) break;
            if (move == BotMove::SoftDrop && (landed || !nearTheStack())) continue;
            tryMove(index, move);
        }
    }
    return placements_;
}

// Presses the move for one frame, then nothing, until the move's frames are
// over or the piece is about to lock. True when it led somewhere new.
bool PlacementSearch::tryMove(int from, BotMove move) {
    nodes_[from].state.applyTo(work_);
    int frame = 0;
    for (; frame < framesPerMove_ && !mayLockNext(PieceState::of(work_)); ++frame) {
        pressFor(frame == 0 ? buttonsOf(move) : 0);
        work_.step(buttons_.controls(), scratchRandom_);
    }
    // Cut short with the button still down: released, so the next press counts.
    if (frame == 1) pressFor(0);
    const PieceState reached = PieceState::of(work_);
    if (!isSteered(reached.phase) || !markVisited(reached)) return false;
    nodes_.push_back({reached, from, move});
    return true;
}

void PlacementSearch::pressFor(int buttons) {
    buttons_.take(buttons, repeatFrame_);
    repeatFrame_ = !repeatFrame_;
}

bool PlacementSearch::nearTheStack() const {
    int freeRows = 0;
    while (freeRows < kNearRows && work_.fitsAt(work_.pieceCells, 0, kRowHalfRows * (freeRows + 1))) freeRows += 1;
    return freeRows < kNearRows;
}

int PlacementSearch::orientationOf(const PieceCells& cells) {
    for (std::size_t k = 0; k < orientations_.size(); ++k) {
        if (orientations_[k] == cells) return static_cast<int>(k);
    }
    if (orientations_.size() == kMaxOrientations) return -1;
    orientations_.push_back(cells);
    return static_cast<int>(orientations_.size()) - 1;
}

// False when the position was reached before (or lies outside the table).
// Expects the state applied to the work board.
bool PlacementSearch::markVisited(const PieceState& state) {
    const int orientation = orientationOf(state.cells);
    const int column = state.x + 3;
    const int halfRow = state.y + 6;
    if (orientation < 0 || column < 0 || column >= kColumns || halfRow < 0 || halfRow >= kHalfRows) return false;
    bool& seen = nearTheStack() ? visited_[(orientation * kColumns + column) * kHalfRows + halfRow]
                                : visitedHigh_[orientation * kColumns + column];
    if (seen) return false;
    seen = true;
    return true;
}

std::vector<BotMove> PlacementSearch::movesTo(const Placement& placement) const {
    std::vector<BotMove> moves;
    for (int node = placement.node; nodes_[node].parent >= 0; node = nodes_[node].parent)
        moves.push_back(nodes_[node].move);
    std::reverse(moves.begin(), moves.end());
    return moves;
}

}  // namespace morvane
