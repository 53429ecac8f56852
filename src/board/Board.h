// One player's well: the hexagonal grid with its walls, the falling piece,
// the five-phase cycle that advances one step per frame, line clears with
// their particles and garbage rows from an opponent. All state is plain
// values, so a Board can be copied and compared; the rule tables it points to
// never change while it plays, and the generator and the player's buttons are
// handed to each step. Drawing (board/BoardView.h) only reads it.
#pragma once

#include <array>

#include "board/BoardCues.h"
#include "board/ClearEffect.h"
#include "board/ClearList.h"
#include "board/GarbageQueue.h"
#include "board/HexGeometry.h"
#include "board/PieceRandomizer.h"
#include "board/RuleTables.h"
#include "input/PlayerButtons.h"

namespace morvane {

enum class BoardPhase : int {
    Entry = 0,     // raises queued garbage rows, one per step, then spawns the next piece
    Falling = 1,   // gravity and player control
    Landed = 2,    // the piece rests on something; the lock timer runs
    Locked = 3,    // the piece is in the grid; full rows are removed
    Collapse = 4,  // the rows above the removed rows move down
};

inline constexpr int kBoardPhaseCount = 5;
inline constexpr int kDropReachRows = 20;  // a drop's reach: the floor from anywhere in the well
inline constexpr int kClearEffects = kMaxClearedRows;

struct CellPosition {
    int x = 0;
    int y = 0;
    bool operator==(const CellPosition&) const = default;
};

using PieceCells = std::array<int, kPieceCells>;
using CellGrid = std::array<std::array<int, kGridRows>, kGridColumns>;  // [grid column][grid row]

class Board {
public:
    // Starts a game or round: an empty walled well, an empty garbage queue, a
    // next piece chosen and the Entry phase. Speed, timers, running particle
    // effects and the randomizer's counters carry over.
    // `random` is the game's generator, shared by every board of a game.
    void reset(const RuleTables& ruleTables, Random& random);
    void setSpeed(const SpeedLevel& level) { speed = level; }

    // One frame of play for the player's buttons. True when a new piece
    // cannot enter (top-out): the board keeps the overlapping piece and is
    // not stepped again until the next reset.
    bool step(const BoardControls& controls, Random& random);
    void tickFrame() { frameCount += 1; }
    void queueGarbage(int count, int value) { garbage.add(count, value); }

    // The frame shows the well's cells: the lock flash shows once, and the
    // particles, drawn where they stand, move on before the board is next
    // stepped or shown.
    void showCells();
    bool flashShows() const { return flashPending; }

    // Grid and collision.
    int cellAt(int x, int y) const;
    bool fitsAt(const PieceCells& indices, int dx, int dy) const;
    bool isLanded() const;
    bool isBlocked() const;
    void lockPiece();
    CellPosition pieceCell(int k) const;

    // Spawning and movement.
    int pickKind(Random& random) { return randomizer.draw(random); }
    void spawn(int turn, Random& random);
    int sideStep() const;
    int shift(int dx, int dy);
    bool rotate(int dir);

    // Cycle internals, line clears and garbage.
    void gravityStep();
    BoardPhase advancePhase(int delta);
    int popGarbage() { return garbage.take(); }
    void raiseRow(int value);
    int clearLines(Random& random);
    // Half-rows the piece would fall if dropped now.
    int dropDistance() const;
    void collapse();

    std::array<ClearEffect, kClearEffects> effects{};
    int delay = 0;
    bool flashPending = false;
    int lockTimer = 0;
    ClearList clearList;
    int nextKind = 0;
    int pieceX = 0;
    int pieceY = 0;
    PieceCells pieceCells{};
    int pieceColour = 0;
    BoardPhase phase = BoardPhase::Entry;
    PieceRandomizer randomizer;
    SpeedLevel speed;
    CellGrid cells{};
    int frameCount = 0;
    const RuleTables* rules = nullptr;
    int gravityTimer = 0;
    GarbageQueue garbage;
    bool lockEvent = false;
    int linesCleared = 0;
    BoardCues cues;
    bool shownUnsettled = false;  // the last frame showed the cells; the particles have not moved on yet

    bool operator==(const Board&) const = default;

private:
    void resetGrid();
    int& cellInRow(int x, int row) { return cells[x + kGridColumnOffset][row + kGridRowOffset]; }
    int cellInRow(int x, int row) const { return cells[x + kGridColumnOffset][row + kGridRowOffset]; }
    bool rowIsFull(int row) const;
    void startEffect(ClearEffect& effect, int row, Random& random);
    void settleShownFrame();

    bool stepEntry(const BoardControls& controls, Random& random);
    void stepFalling(const BoardControls& controls);
    void stepLanded(const BoardControls& controls);
    void stepLocked(Random& random);
    void stepCollapse();
    void moveSideways(const BoardControls& controls);
    void turnByButtons(const BoardControls& controls);
    void noteLanding();
};

}  // namespace morvane
