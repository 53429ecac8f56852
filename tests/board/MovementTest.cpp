// Spawning, the zigzag sideways move, drops and the eight kicks of a turn.
#include <gtest/gtest.h>

#include <algorithm>

#include "BoardFixture.h"
#include "core/Random.h"

namespace morvane {
namespace {

constexpr PieceCells kOneCell{0, 0, 0, 0};

using Movement_Shift = BoardTest;

// From spawn (6, 2), a step right goes half a row down to (7, 3) and the next half a row up to (8,
// 2). A step left from (8, 2) again tries half a row down first and lands on (7, 3). Each
// successful step returns 1.
TEST_F(Movement_Shift, FreePieceZigzagsAlongItsRow) {
    board.nextKind = 2;
    board.spawn(0, random);
    ASSERT_EQ(board.pieceX, 6);
    ASSERT_EQ(board.pieceY, 2);
    EXPECT_EQ(board.shift(1, 0), 1);
    EXPECT_EQ(board.pieceX, 7);
    EXPECT_EQ(board.pieceY, 3);
    EXPECT_EQ(board.shift(1, 0), 1);
    EXPECT_EQ(board.pieceX, 8);
    EXPECT_EQ(board.pieceY, 2);
    EXPECT_EQ(board.shift(-1, 0), 1);
    EXPECT_EQ(board.pieceY, 3) << "from an even column the first try is half a row down";
}

// The piece is at row 5 of column 6 (half row 10). With (7, 11) filled, the step right takes the
// other zigzag choice, (7, 9). Going back from odd column 7, half row 8 is tried first and is
// blocked, so the piece ends at (6, 10).
TEST_F(Movement_Shift, BlockedRowStepPassesTheCornerHalfARowTheOtherWay) {
    placePiece(6, 10, kOneCell);
    cell(7, 5) = 4;  // (7, 11): the row step to the right
    EXPECT_EQ(board.shift(1, 0), 1);
    EXPECT_EQ(board.pieceX, 7);
    EXPECT_EQ(board.pieceY, 9);
    cell(6, 4) = 4;  // (6, 8): the row step back to the left
    EXPECT_EQ(board.shift(-1, 0), 1);
    EXPECT_EQ(board.pieceX, 6);
    EXPECT_EQ(board.pieceY, 10) << "from an odd column the second try is half a row down";
}

// With both (7, 11) and (7, 9) filled, shift returns 0 and pieceX and pieceY keep their values.
TEST_F(Movement_Shift, BothStepsBlockedLeavesThePiece) {
    placePiece(6, 10, kOneCell);
    cell(7, 5) = 4;
    cell(7, 4) = 4;
    EXPECT_EQ(board.shift(1, 0), 0);
    EXPECT_EQ(board.pieceX, 6);
    EXPECT_EQ(board.pieceY, 10);
}

// Each kind is spawned and pushed against each wall in turn. The move-count bound stops a shift
// that never fails, and the final pose must touch the edge column and still fit.
TEST_F(Movement_Shift, WallStopsEveryShape) {
    for (int kind = 0; kind < kPieceKinds; ++kind) {
        for (int dx : {-1, 1}) {
            board.nextKind = kind;
            board.spawn(0, random);
            int moves = 0;
            while (board.shift(dx, 0) == 1) ASSERT_LT(++moves, kWellColumns);
            std::vector<CellPosition> cells = pieceCells();
            int edge = dx < 0 ? 0 : kWellColumns - 1;
            EXPECT_TRUE(std::any_of(cells.begin(), cells.end(), [&](CellPosition p) { return p.x == edge; }))
                << "kind " << kind << " reaches the wall";
            EXPECT_FALSE(board.isBlocked());
        }
    }
}

// The piece at row 1 of column 4 falls to row 11 (half row 22), just above the stack cell at row
// 12. The return value, 10, counts whole rows of two half rows each. Dropping does not lock, so
// the grid is unchanged, and a second drop moves nothing.
TEST_F(Movement_Shift, DropStopsOnTheStackWithoutLocking) {
    placePiece(4, 2, kOneCell);
    cell(4, 12) = 5;
    CellGrid before = board.cells;
    EXPECT_EQ(board.shift(0, 20), 10);
    EXPECT_EQ(board.pieceY, 22);
    EXPECT_TRUE(board.isLanded());
    EXPECT_EQ(board.cells, before);
    EXPECT_EQ(board.shift(0, 20), 0);
}

// Half row -1 of odd column 5 is row -1, and twenty rows down from there is the bottom row.
TEST_F(Movement_Shift, DropReachesTheFloorFromTheTop) {
    placePiece(5, -1, kOneCell);
    EXPECT_EQ(board.shift(0, 20), 20);
    EXPECT_EQ(rowOf(board.pieceX, board.pieceY), kBottomRow);
}

// The eight kick offsets of a turn from a piece at `x`, as (dx, dy).
std::array<CellPosition, 8> kicksFrom(int x) {
    // Side kicks from an even column go half a row down (s = 1) and from an odd column half a row
    // up (s = -1), as in shift. The order is: in place, one row down, the two sides, the two sides
    // one row lower, two rows down, one row up. For x = 6 the side kicks are (-1, 1), (1, 1), (-1,
    // 3) and (1, 3).
    int s = columnShift(x) == 0 ? 1 : -1;
    return {{{0, 0}, {0, 2}, {-1, s}, {1, s}, {-1, s + 2}, {1, s + 2}, {0, 4}, {0, -2}}};
}

struct KickCase {
    int pieceX;  // an even and an odd column give the two zigzag steps
    // Index in the kick list of the first kick left open; 8 blocks all eight.
    int firstFree;
};

class Movement_Kicks : public BoardTest, public ::testing::WithParamInterface<KickCase> {
protected:
    // Maps each current piece cell through turnNeg, giving the cells rotate(-1) should produce.
    PieceCells turned() const {
        PieceCells t{};
        for (int k = 0; k < kPieceCells; ++k) t[k] = rules.rotation[board.pieceCells[k]].turnNeg;
        return t;
    }

    // Absolute (x, half row) positions of the given rotation cells around the piece position
    // shifted by offset.
    std::vector<CellPosition> cellsAt(const PieceCells& indices, CellPosition offset) const {
        std::vector<CellPosition> cells;
        for (int i : indices) {
            cells.push_back(
                {board.pieceX + offset.x + rules.rotation[i].dx, board.pieceY + offset.y + rules.rotation[i].dy});
        }
        return cells;
    }

    // Blocks every kick before `firstFree` with a cell that the kick at
    // `firstFree` does not use.
    void blockKicksBefore(int firstFree) {
        // std::min keeps the index in range when firstFree is 8. In that case no kick needs
        // sparing, and the check below is skipped.
        auto kicks = kicksFrom(board.pieceX);
        std::vector<CellPosition> free = cellsAt(turned(), kicks[std::min(firstFree, 7)]);
        for (int j = 0; j < firstFree; ++j) {
            // One filled cell per earlier kick is enough to make that kick fail. The first of its
            // cells that the free kick does not use is chosen, so the free kick still fits.
            for (CellPosition p : cellsAt(turned(), kicks[j])) {
                if (firstFree < 8 && std::count(free.begin(), free.end(), p) != 0) continue;
                cell(p.x, rowOf(p.x, p.y)) = 3;
                break;
            }
        }
    }
};

TEST_P(Movement_Kicks, TurnTakesTheFirstFreeKickInOrder) {
    const KickCase& c = GetParam();
    // Half row 20 + columnShift is row 10 in either column, away from walls and floor, so only the
    // cells placed by blockKicksBefore stop a kick.
    placePiece(c.pieceX, 20 + columnShift(c.pieceX), rules.shapes[4].cells);
    PieceCells expectedCells = turned();
    blockKicksBefore(c.firstFree);
    int x = board.pieceX;
    int y = board.pieceY;
    PieceCells before = board.pieceCells;
    bool turnedOk = board.rotate(-1);
    // With every kick blocked, the turn returns false and leaves the cells and position as they
    // were.
    if (c.firstFree == 8) {
        EXPECT_FALSE(turnedOk);
        EXPECT_EQ(board.pieceCells, before);
        EXPECT_EQ(board.pieceX, x);
        EXPECT_EQ(board.pieceY, y);
        return;
    }
    CellPosition kick = kicksFrom(x)[c.firstFree];
    EXPECT_TRUE(turnedOk);
    EXPECT_EQ(board.pieceCells, expectedCells);
    EXPECT_EQ(board.pieceX, x + kick.x);
    EXPECT_EQ(board.pieceY, y + kick.y);
}

// Columns 6 and 5 give both signs of s, and firstFree 0..8 covers each kick plus the all-blocked
// case: eighteen cases in all.
std::vector<KickCase> allKickCases() {
    std::vector<KickCase> cases;
    for (int x : {6, 5}) {
        for (int free = 0; free <= 8; ++free) cases.push_back({x, free});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(InPlaceThenDownThenSides, Movement_Kicks, ::testing::ValuesIn(allKickCases()));

using Movement_Rotate = BoardTest;

// Direction 0 returns false, and the whole board, grid and piece alike, still equals its copy.
TEST_F(Movement_Rotate, DirectionZeroChangesNothing) {
    placePiece(6, 20, rules.shapes[4].cells);
    Board before = board;
    EXPECT_FALSE(board.rotate(0));
    EXPECT_EQ(board, before);
}

// Shape 0 turned +1 is blocked in place by a cell it does not use one row lower. The in-place kick
// therefore fails while the down kick, index 1, fits, and the turn must take it ahead of any side
// kick.
TEST_F(Movement_Rotate, DownKickWinsOverAFreeSideKick) {
    placePiece(6, 20, rules.shapes[0].cells);
    PieceCells t{};
    for (int k = 0; k < kPieceCells; ++k) t[k] = rules.rotation[board.pieceCells[k]].turnPos;
    // Block the turned piece in place at one cell that it does not use one row lower.
    for (int i : t) {
        int x = 6 + rules.rotation[i].dx;
        int y = 20 + rules.rotation[i].dy;
        bool usedLower = std::any_of(
            t.begin(), t.end(), [&](int j) { return 6 + rules.rotation[j].dx == x && 22 + rules.rotation[j].dy == y; });
        if (!usedLower) {
            cell(x, rowOf(x, y)) = 2;
            break;
        }
    }
    // From even column 6 the two side kicks are (-1, 1) and (1, 1).
    ASSERT_TRUE(board.fitsAt(t, -1, 1) || board.fitsAt(t, 1, 1)) << "a side kick would fit too";
    EXPECT_TRUE(board.rotate(1));
    EXPECT_EQ(board.pieceX, 6);
    EXPECT_EQ(board.pieceY, 22);
}

using Movement_Spawn = BoardTest;

// Reseeding to 99 makes the board's draw repeat the one made on the copy, so equal randomizers
// mean exactly one draw. Kind 7 must enter with colour 8 and shape 7's cells.
TEST_F(Movement_Spawn, PutsTheNextKindAtTheSpawnPointAndDrawsOnce) {
    random.seed(99);
    PieceRandomizer expected = board.randomizer;
    expected.draw(random);
    random.seed(99);
    board.nextKind = 7;
    board.spawn(0, random);
    EXPECT_EQ(board.pieceColour, 8);
    EXPECT_EQ(board.pieceCells, rules.shapes[7].cells);
    EXPECT_EQ(board.randomizer, expected) << "one draw, discarded";
    EXPECT_EQ(board.nextKind, 7) << "the caller draws the next piece";
}

struct SpawnTurnCase {
    int held;
    int turn;
};

class Movement_SpawnTurn : public BoardTest, public ::testing::WithParamInterface<SpawnTurnCase> {};

// The piece that enters must be the kind that was next, still at column 6, turned once in the
// direction the held buttons select.
TEST_P(Movement_SpawnTurn, ButtonsHeldAtEntryTurnThePiece) {
    int kind = board.nextKind;
    stepHolding(GetParam().held);
    PieceCells expected = rules.shapes[kind].cells;
    for (int& i : expected) {
        if (GetParam().turn < 0) i = rules.rotation[i].turnNeg;
        if (GetParam().turn > 0) i = rules.rotation[i].turnPos;
    }
    EXPECT_EQ(board.pieceCells, expected);
    EXPECT_EQ(board.pieceX, 6);
}

// A and C turn -1, B turns +1, A with B together turns -1, and D or no button leaves the shape
// unturned.
INSTANTIATE_TEST_SUITE_P(Buttons, Movement_SpawnTurn,
                         ::testing::Values(SpawnTurnCase{0, 0}, SpawnTurnCase{BTN_A, -1}, SpawnTurnCase{BTN_C, -1},
                                           SpawnTurnCase{BTN_B, 1}, SpawnTurnCase{BTN_A | BTN_B, -1},
                                           SpawnTurnCase{BTN_D, 0}));

}  // namespace
}  // namespace morvane
