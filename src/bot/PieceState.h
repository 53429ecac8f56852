// Where the falling piece is and how far its timers have run: the part of a
// board that changes while a piece is steered, taken from a board and put back
// into a copy of it so a search can try moves from any point.
#pragma once

#include "board/Board.h"

namespace morvane {

struct PieceState {
    int x = 0;
    int y = 0;
    PieceCells cells{};
    BoardPhase phase = BoardPhase::Falling;
    int gravityTimer = 0;
    int lockTimer = 0;

    static PieceState of(const Board& board) {
        return {board.pieceX, board.pieceY, board.pieceCells, board.phase, board.gravityTimer, board.lockTimer};
    }

    void applyTo(Board& board) const {
        board.pieceX = x;
        board.pieceY = y;
        board.pieceCells = cells;
        board.phase = phase;
        board.gravityTimer = gravityTimer;
        board.lockTimer = lockTimer;
    }

    // The same cells of the well, whatever the timers say.
    bool samePlace(const PieceState& other) const { return x == other.x && y == other.y && cells == other.cells; }
    bool operator==(const PieceState&) const = default;
};

}  // namespace morvane
