// One player's well: the hexagonal grid with its walls, the falling piece,
// the five-phase cycle that advances one step per frame, line clears with
// their particles, garbage rows from an opponent, and the board's drawing.
// All state is plain values, so a Board can be copied and compared.
#pragma once

#include <array>

#include "board/BoardCues.h"
#include "board/ClearEffect.h"
#include "board/ClearList.h"
#include "board/GarbageQueue.h"
#include "board/HexGeometry.h"
#include "board/PieceRandomizer.h"
#include "board/RuleTables.h"

namespace morvane {

class SpriteRenderer;
class InputState;

enum class BoardPhase : int {
    Entry = 0,     // raises queued garbage rows, one per step, then spawns the next piece
    Falling = 1,   // gravity and player control
    Landed = 2,    // the piece rests on something; the lock timer runs
    Locked = 3,    // the piece is in the grid; full rows are removed
    Collapse = 4,  // the rows above the removed rows move down
};

inline constexpr int kBoardPhaseCount = 5;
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
    void reset(SpriteRenderer* spriteRenderer, const int* textureTable, InputState* inputState,
               const RuleTables* ruleTables, Random* randomSource);
    void setSpeed(const SpeedLevel& level) { speed = level; }

    // One frame of play for the given player's input. True when a new piece
    // cannot enter (top-out): the board keeps the overlapping piece and is
    // not stepped again until the next reset.
    bool step(int player);
    void tickFrame() { frameCount += 1; }
    void queueGarbage(int count, int value) { garbage.add(count, value); }

    // Drawing, relative to the scene's origin. drawCells also advances the
    // particle effects by one frame and shows the lock flash once.
    void drawPanel(int originX, int originY, int alpha, bool withBack) const;
    void drawCells(int originX, int originY);

    // Grid and collision.
    int cellAt(int x, int y) const;
    bool fitsAt(const PieceCells& indices, int dx, int dy) const;
    bool isLanded() const;
    bool isBlocked() const;
    void lockPiece();
    CellPosition pieceCell(int k) const;

    // Spawning and movement.
    int pickKind() { return randomizer.draw(*random); }
    void spawn(int turn);
    int sideStep() const;
    int shift(int dx, int dy);
    bool rotate(int dir);

    // Cycle internals, line clears and garbage.
    void gravityStep();
    BoardPhase advancePhase(int delta);
    int popGarbage() { return garbage.take(); }
    void raiseRow(int value);
    int clearLines();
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
    SpriteRenderer* renderer = nullptr;
    const int* textures = nullptr;
    InputState* input = nullptr;
    CellGrid cells{};
    int frameCount = 0;
    const RuleTables* rules = nullptr;
    Random* random = nullptr;  // the game's generator, shared by every board of a scene
    int gravityTimer = 0;
    GarbageQueue garbage;
    bool lockEvent = false;
    int linesCleared = 0;
    BoardCues cues;

    bool operator==(const Board&) const = default;

private:
    struct Controls;

    void resetGrid();
    int& cellInRow(int x, int row) { return cells[x + kGridColumnOffset][row + kGridRowOffset]; }
    int cellInRow(int x, int row) const { return cells[x + kGridColumnOffset][row + kGridRowOffset]; }
    bool rowIsFull(int row) const;
    void startEffect(ClearEffect& effect, int row);

    bool stepEntry(const Controls& controls);
    void stepFalling(const Controls& controls);
    void stepLanded(const Controls& controls);
    void stepLocked();
    void stepCollapse();
    void moveSideways(const Controls& controls);
    void turnByButtons(const Controls& controls);
    void noteLanding();
};

}  // namespace morvane
