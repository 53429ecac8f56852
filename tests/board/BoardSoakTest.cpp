// Thousands of random pieces under random input on every mode's speed rows,
// with the board's invariants checked after every step: walls intact, nothing
// outside the well, the piece never inside a locked cell except at top-out,
// and a compact garbage queue.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <random>
#include <string>

#include "BoardFixture.h"

namespace morvane {
namespace {

constexpr int kPiecesPerMode = 500;
constexpr int kPiecesPerSpeedRow = 50;
constexpr int kStepsPerDraw = 64;  // drawing costs far more than a step; now and then is enough
constexpr std::array<int, 4> kGarbageColours{1, 3, 5, 6};
constexpr unsigned kGarbageOdds = 1500;  // one step in this many sends garbage

// The first broken invariant, or an empty string. Plain checks rather than
// assertions: this runs after every one of a few hundred thousand steps.
// Outside the playing rows (x 0..12, rows -1..19) every stored value must be
// as a reset left it: walls, floor and ceiling 11, the rest 0.
std::string wellFault(const Board& board, const CellGrid& afterReset) {
    for (int c = 0; c < kGridColumns; ++c) {
        bool outerColumn = c < kGridColumnOffset || c > kWellColumns + 1;
        const int* column = board.cells[c].data();
        const int* expected = afterReset[c].data();
        bool intact = outerColumn
                          ? std::memcmp(column, expected, sizeof(int) * kGridRows) == 0
                          : column[0] == expected[0] && column[22] == expected[22] && column[23] == expected[23];
        if (!intact) return "grid column " + std::to_string(c) + " changed outside the playing rows";
    }
    return "";
}

std::string pieceFault(const Board& board) {
    for (int k = 0; k < kPieceCells; ++k) {
        CellPosition p = board.pieceCell(k);
        bool inWell = p.x >= 0 && p.x < kWellColumns && rowOf(p.x, p.y) >= kHiddenRow && rowOf(p.x, p.y) <= kBottomRow;
        if (!isCellCentre(p.x, p.y) || !inWell) return "piece cell " + std::to_string(k) + " outside the well";
    }
    return board.isBlocked() ? "the piece overlaps a locked cell" : "";
}

std::string queueFault(const Board& board) {
    bool freeSeen = false;
    for (int place : board.garbage.places) {
        if (freeSeen && place != kFreePlace) return "garbage entry after a free place";
        freeSeen = freeSeen || place == kFreePlace;
    }
    return "";
}

std::string boardFault(const Board& board, const CellGrid& afterReset) {
    std::string fault = wellFault(board, afterReset) + queueFault(board);
    if (board.linesCleared < 0 || board.linesCleared > 4) fault += "linesCleared out of range";
    if (board.phase != BoardPhase::Collapse && board.clearList.count() != 0) fault += "rows left on the clear list";
    if (board.phase == BoardPhase::Falling || board.phase == BoardPhase::Landed) fault += pieceFault(board);
    return fault;
}

// How good the locked piece's place is: rows it completes, minus the empty
// cells it covers, plus depth. Only the piece's own rows and columns are
// looked at, to keep the search cheap.
int placementValue(const Board& board) {
    int value = board.pieceY;
    for (int k = 0; k < kPieceCells; ++k) {
        CellPosition p = board.pieceCell(k);
        const auto& column = board.cells[p.x + kGridColumnOffset];
        int row = rowOf(p.x, p.y);
        int filled = 0;
        for (int x = 0; x < kWellColumns; ++x) filled += board.cells[x + kGridColumnOffset][row + kGridRowOffset] != 0;
        value += filled == kWellColumns ? 25 : 0;
        for (int below = row + 1; below <= kBottomRow && column[below + kGridRowOffset] == 0; ++below) value -= 10;
    }
    return value;
}

// Games alternate between random buttons, changed every few steps, and a
// simple player that tries every turn and column on a copy of the board and
// steers the piece to the best, so that rows fill up and clear too. Now and
// then an opponent sends garbage.
class BoardSoak : public BoardTest, public ::testing::WithParamInterface<GameMode> {
protected:
    static int dropValue(Board trial) {
        trial.shift(0, 20);
        trial.lockPiece();
        return placementValue(trial);
    }

    // Tries every turn and every column the piece can reach.
    void newPiece() {
        int best = INT_MIN;
        Board turned = board;
        for (int turns = 0; turns < 6; ++turns, turned.rotate(-1)) {
            for (int dir : {-1, 1}) {
                Board moved = turned;
                do {
                    int value = dropValue(moved);
                    if (value > best) best = value, turnsLeft = turns, targetX = moved.pieceX;
                } while (moved.shift(dir, 0) == 1);
            }
        }
    }

    int steeredButtons(long step) {
        if (step % 2 == 0) return 0;  // release between presses
        if (turnsLeft > 0) return --turnsLeft, BTN_A;
        if (board.pieceX < targetX) return BTN_RIGHT;
        if (board.pieceX > targetX) return BTN_LEFT;
        return BTN_DOWN;
    }

    void playStep(long step) {
        if (steering) {
            hold(steeredButtons(step));
        } else if (rng() % 4 == 0) {
            hold(static_cast<int>(rng() % 256));
        } else {
            hold(input.query(0, InputQuery::Held));
        }
        if (rng() % kGarbageOdds == 0) board.queueGarbage(static_cast<int>(rng() % 4), kGarbageColours[rng() % 4]);
    }

    std::mt19937 rng{static_cast<unsigned>(GetParam()) + 11u};
    bool steering = true;
    int turnsLeft = 0;
    int targetX = 6;
};

TEST_P(BoardSoak, RandomPlayKeepsTheWellSound) {
    const SpeedTable& speeds = rules.speed[static_cast<int>(GetParam())];
    board.setSpeed(speeds[0]);
    const CellGrid afterReset = board.cells;
    int pieces = 0, topOuts = 0, rowsCleared = 0;
    for (long step = 1; pieces < kPiecesPerMode; ++step) {
        playStep(step);
        BoardPhase before = board.phase;
        if (board.step(input.controls(0), random)) {
            ASSERT_TRUE(board.isBlocked());
            ASSERT_EQ(wellFault(board, afterReset), "");
            ++topOuts;
            board.reset(rules, random);
            steering = rng() % 2 == 0;
            continue;
        }
        if (steering && before == BoardPhase::Entry && board.phase != BoardPhase::Entry) newPiece();
        if (step % kStepsPerDraw == 0) {
            board.showCells();
            drawBoardCells(board, {renderer, textures.data()}, 0, 0);
        }
        ASSERT_EQ(boardFault(board, afterReset), "") << "step " << step;
        if (board.lockEvent) {
            rowsCleared += board.linesCleared;
            board.lockEvent = false;
            board.linesCleared = 0;
            ++pieces;
            board.setSpeed(speeds[(pieces / kPiecesPerSpeedRow) % kSpeedRows]);
        }
    }
    EXPECT_GT(topOuts, 0) << "random play tops out now and then";
    EXPECT_GT(rowsCleared, 0) << "steered pieces clear rows";
}

INSTANTIATE_TEST_SUITE_P(Modes, BoardSoak,
                         ::testing::Values(GameMode::Easy, GameMode::Normal, GameMode::Master, GameMode::Death));

}  // namespace
}  // namespace morvane
