// Every place the current piece can really be brought to rest, and the button
// presses that bring it there.
//
// The search never models the rules itself: it steps a copy of the board with
// the board's own step(), fed through buttons of its own, one move per
// `framesPerMove` frames (the button down for one frame, then released, as a
// player tapping it). Gravity, the zigzag moves, the kicks, the drop and the
// lock timer therefore act exactly as in play, and a path it finds is a path
// the same presses take in the game. Positions are searched breadth first
// and each position of the piece is kept at its earliest arrival; high above
// the stack, one position per column and orientation.
#pragma once

#include <array>
#include <vector>

#include "board/Board.h"
#include "bot/BotMove.h"
#include "bot/PieceState.h"
#include "core/Random.h"
#include "input/PlayerButtons.h"

namespace morvane {

// A resting place of the piece. Pressing DOWN there locks it without moving
// it; `locksItself` places lock on their own once the path has run.
struct Placement {
    PieceState state;
    int node = 0;  // where the search reached it; see PlacementSearch::movesTo
    bool locksItself = false;
};

class PlacementSearch {
public:
    explicit PlacementSearch(int framesPerMove) : framesPerMove_(framesPerMove) {}

    // The placements reachable from the board's piece as it stands before the
    // board's next step. The board is not changed, nor is its generator.
    const std::vector<Placement>& search(const Board& board);

    // The moves from the searched board to a placement, in order.
    std::vector<BotMove> movesTo(const Placement& placement) const;

    int framesPerMove() const { return framesPerMove_; }
    int nodesSearched() const { return static_cast<int>(nodes_.size()); }

private:
    struct Node {
        PieceState state;
        int parent = -1;
        BotMove move = BotMove::Drop;
    };

    bool tryMove(int from, BotMove move);
    bool markVisited(const PieceState& state);
    int orientationOf(const PieceCells& cells);
    bool nearTheStack() const;

    static constexpr int kMaxOrientations = 6;
    static constexpr int kColumns = 20;   // reference columns -3..16
    static constexpr int kHalfRows = 52;  // reference half-rows -6..45
    static constexpr int kMaxNodes = 6000;

    int framesPerMove_;
    void pressFor(int buttons);

    Board work_;
    PlayerButtons buttons_;
    bool repeatFrame_ = true;  // the buttons' frame parity, as an input's would run
    Random scratchRandom_;
    std::vector<Node> nodes_;
    std::vector<Placement> placements_;
    std::vector<PieceCells> orientations_;
    std::array<bool, kMaxOrientations * kColumns * kHalfRows> visited_{};
    std::array<bool, kMaxOrientations * kColumns> visitedHigh_{};
};

}  // namespace morvane
