// The well's geometry: walls, the staggered rows, reads off the cell
// centres and beyond the grid, and the landed, blocked and lock tests.
#include <gtest/gtest.h>

#include "BoardFixture.h"

namespace morvane {
namespace {

using Grid_Reset = BoardTest;

// Half row = 2 * row + columnShift(x), so the floor sits at half row 40 (row 20) and the ceiling
// at half row -4 (row -2) in even columns. In odd columns both sit half a row lower.
TEST_F(Grid_Reset, EmptiesTheWellAndBuildsWallsFloorAndCeiling) {
    for (int x = 0; x < kWellColumns; ++x) {
        for (int row = kHiddenRow; row <= kBottomRow; ++row) EXPECT_EQ(board.cellAt(x, halfRowOf(x, row)), 0);
        EXPECT_EQ(board.cellAt(x, 40 + columnShift(x)), kWallCell) << "floor at column " << x;
        EXPECT_EQ(board.cellAt(x, -4 + columnShift(x)), kWallCell) << "ceiling at column " << x;
    }
    // The side walls run from the ceiling row down to the bottom row.
    for (int row = kCeilingRow; row <= kBottomRow; ++row) {
        EXPECT_EQ(board.cellAt(kLeftWall, halfRowOf(kLeftWall, row)), kWallCell);
        EXPECT_EQ(board.cellAt(kRightWall, halfRowOf(kRightWall, row)), kWallCell);
    }
    // Nothing else is stored as wall: the outer columns, the last grid row and
    // the cells below the side walls level with the floor.
    for (int s = 0; s < kGridRows; ++s) {
        // Grid column c holds x = c - 2, so columns 0 and 16 are x = -2 and x = 14. Those are the
        // outermost stored columns, one beyond each side wall.
        EXPECT_EQ(board.cells[0][s], 0);
        EXPECT_EQ(board.cells[16][s], 0);
    }
    // Grid row s holds row s - 2, so grid row 23 is row 21, one below the floor.
    for (int c = 0; c < kGridColumns; ++c) EXPECT_EQ(board.cells[c][23], 0);
    EXPECT_EQ(board.cells[1][22], 0);
    EXPECT_EQ(board.cells[15][22], 0);
}

// Reset must empty every well cell, the hidden row included, and must also drop queued garbage and
// return the phase to Entry.
TEST_F(Grid_Reset, ClearsAWellThatWasPlayed) {
    fillRow(10, 4);
    cell(3, kHiddenRow) = 2;
    board.queueGarbage(2, 5);
    board.reset(rules, random);
    EXPECT_EQ(cell(3, 10), 0);
    EXPECT_EQ(cell(3, kHiddenRow), 0);
    EXPECT_EQ(board.garbage.pending(), 0);
    EXPECT_EQ(board.phase, BoardPhase::Entry);
}

using Grid_CellAt = BoardTest;

// Row 7 is at half row 14 in even column 4 and at half row 15 in odd column 5.
TEST_F(Grid_CellAt, OddColumnsSitHalfARowLower) {
    cell(4, 7) = 3;
    cell(5, 7) = 6;
    EXPECT_EQ(board.cellAt(4, 14), 3);
    EXPECT_EQ(board.cellAt(5, 15), 6);
    EXPECT_EQ(board.cellAt(5, 13), 0) << "(5, 13) is row 6 of column 5";
}

// Every stored cell holds 7, so a 0 can only come from a position that is no cell centre: an odd y
// in an even column or an even y in an odd column. (0, 0) and (-1, 1) are both row 0.
TEST_F(Grid_CellAt, PositionsBetweenCellCentresReadEmpty) {
    for (auto& column : board.cells) column.fill(7);
    EXPECT_EQ(board.cellAt(0, 1), 0);
    EXPECT_EQ(board.cellAt(1, 0), 0);
    EXPECT_EQ(board.cellAt(-1, 2), 0);
    EXPECT_EQ(board.cellAt(0, 0), 7);
    EXPECT_EQ(board.cellAt(-1, 1), 7);
}

// Columns -3 and 15 lie outside the stored x range -2..14. Half rows -6/-5 are row -3 and half
// rows 44/45 are row 22, both outside the stored rows -2..21. All of these read as wall.
TEST_F(Grid_CellAt, PositionsBeyondTheGridReadSolid) {
    struct Case {
        int x, y;
    };
    for (Case c :
         {Case{-3, 1}, Case{15, 1}, Case{-30, 0}, Case{6, -6}, Case{7, -5}, Case{6, 44}, Case{7, 45}, Case{6, 400}}) {
        EXPECT_EQ(board.cellAt(c.x, c.y), kWallCell) << "(" << c.x << ", " << c.y << ")";
    }
    EXPECT_EQ(board.cellAt(-2, 0), 0) << "the outermost stored column is empty";
    EXPECT_EQ(board.cellAt(6, 42), 0) << "the last stored row is empty";
}

using Grid_Support = BoardTest;

// The shipped rotation table puts cell 0 at offset (0, 0), so this piece is a single cell at the
// piece position.
constexpr PieceCells kOneCell{0, 0, 0, 0};

// The piece cell is row 5 of column 4 (half row 10); the cell straight below is row 6, half row
// 12.
TEST_F(Grid_Support, CellDirectlyBelowLandsThePiece) {
    placePiece(4, 10, kOneCell);
    EXPECT_FALSE(board.isLanded());
    cell(4, 6) = 2;
    EXPECT_TRUE(board.isLanded());
}

// isLanded looks only straight down, so the two cells half a row lower on either side leave the
// piece unsupported.
TEST_F(Grid_Support, LowerDiagonalNeighboursDoNotSupport) {
    placePiece(4, 10, kOneCell);
    cell(3, 5) = 2;  // (3, 11)
    cell(5, 5) = 2;  // (5, 11)
    EXPECT_FALSE(board.isLanded());
}

// Below the bottom row there is only the floor wall, and it counts as support.
TEST_F(Grid_Support, FloorLandsAPieceOnTheBottomRow) {
    placePiece(7, halfRowOf(7, kBottomRow), kOneCell);
    EXPECT_TRUE(board.isLanded());
}

// At half row -2 of column 6 the single cell lies in the hidden row, and it is blocked only once
// that stored cell is filled.
TEST_F(Grid_Support, OverlapWithAHiddenRowCellBlocks) {
    placePiece(6, 2, board.rules->shapes[0].cells);
    EXPECT_FALSE(board.isBlocked());
    placePiece(6, -2, kOneCell);
    EXPECT_FALSE(board.isBlocked());
    cell(6, kHiddenRow) = 3;
    EXPECT_TRUE(board.isBlocked());
}

// Comparing the whole grid against the copy with only the four piece cells patched catches any
// write outside the piece.
TEST_F(Grid_Support, LockWritesTheColourIntoExactlyThePieceCells) {
    // Rows 5 and 6 of columns 3 and 4.
    placePiece(4, 10, {0, 4, 5, 14}, 7);
    CellGrid before = board.cells;
    board.lockPiece();
    for (auto [x, row] : {std::pair{3, 5}, std::pair{3, 6}, std::pair{4, 5}, std::pair{4, 6}}) {
        EXPECT_EQ(cell(x, row), 7);
        before[x + kGridColumnOffset][row + kGridRowOffset] = 7;
    }
    EXPECT_EQ(board.cells, before);
    EXPECT_EQ(board.pieceX, 4) << "the piece fields stay for the lock flash";
}

// Locking at half row -2 stores the colour in the hidden row instead of dropping it.
TEST_F(Grid_Support, LockInTheHiddenRowKeepsTheCell) {
    placePiece(6, -2, kOneCell, 9);
    board.lockPiece();
    EXPECT_EQ(cell(6, kHiddenRow), 9);
}

}  // namespace
}  // namespace morvane
