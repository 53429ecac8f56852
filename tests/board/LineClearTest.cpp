// Line clears on the staggered grid: which rows are full, what the scan
// removes and records, the particle set-up, and the collapse.
#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "core/Random.h"

namespace morvane {
namespace {

using LineClear = BoardTest;

// Rows 0..16 each hold one marker cell (not full), coloured by row.
void markUpperRows(CellGrid& cells) {
    // The marker column is row % kWellColumns, so it moves one column per row. After a collapse
    // each row can be told apart by its marker's column and colour.
    for (int row = 0; row <= 16; ++row) {
        cells[row % kWellColumns + kGridColumnOffset][row + kGridRowOffset] = 1 + row % 10;
    }
}

// A row with a single empty cell is not removed, and nothing is recorded in the clear list.
TEST_F(LineClear, RowWithOneGapStays) {
    fillRow(kBottomRow, 4, 12);
    EXPECT_EQ(board.clearLines(random), 0);
    EXPECT_EQ(board.clearList.count(), 0);
    EXPECT_EQ(cell(0, kBottomRow), 4);
}

// Rows 17 and 19 are full and row 18 has a gap at column 5. The scan empties the full rows, but
// only collapse() moves anything: old row 18 falls one row onto 19, rows 0..16 fall two rows onto
// 2..18, and rows 0 and 1 end up empty.
TEST_F(LineClear, SeparatedFullRowsGoAndTheRowBetweenCollapsesOntoTheFloor) {
    markUpperRows(board.cells);
    fillRow(17, 3);
    fillRow(18, 9, 5);
    fillRow(19, 3);
    CellGrid before = board.cells;
    EXPECT_EQ(board.clearLines(random), 2);
    for (int x = 0; x < kWellColumns; ++x) {
        EXPECT_EQ(cell(x, 17), 0);
        EXPECT_EQ(cell(x, 19), 0);
        EXPECT_EQ(cell(x, 18), before[x + 2][18 + 2]) << "rows stay put until the collapse";
    }
    // Popping a copy reads the recorded rows without emptying the board's list. Row 17 comes out
    // first, so row 19 was pushed first.
    ClearList copy = board.clearList;
    EXPECT_EQ(copy.pop(), 17);
    EXPECT_EQ(copy.pop(), 19);
    board.collapse();
    for (int x = 0; x < kWellColumns; ++x) {
        EXPECT_EQ(cell(x, 19), before[x + 2][18 + 2]);
        // Both cleared rows lie below each marker row, so old row r lands on row r + 2.
        for (int row = 2; row <= 18; ++row) EXPECT_EQ(cell(x, row), before[x + 2][row - 2 + 2]) << "row " << row;
        EXPECT_EQ(cell(x, 0), 0);
        EXPECT_EQ(cell(x, 1), 0);
    }
}

// Rows 16..19 get colours 1..4, so effect e having colour 4 - e shows the effects start at row 19
// and go up. Each particle starts at y = 8 * row + 44, which is 196 for row 19.
TEST_F(LineClear, FourFullRowsStartFourEffectsBottomFirst) {
    for (int row = 16; row <= 19; ++row) fillRow(row, row - 15);
    EXPECT_EQ(board.clearLines(random), 4);
    for (int e = 0; e < 4; ++e) {
        EXPECT_EQ(board.effects[e].timer, 120);
        EXPECT_EQ(board.effects[e].colour[0], 4 - e) << "record " << e << " is row " << 19 - e;
        EXPECT_EQ(board.effects[e].y[0], 8.0f * (19 - e) + 44.0f);
    }
    board.collapse();
    for (int row = 0; row <= kBottomRow; ++row) EXPECT_EQ(cell(7, row), 0);
}

// Row 9 of an odd column is half row 19 and row 10 of an even column is half row 20. The cells
// zigzag between two rows, so neither row is full.
TEST_F(LineClear, UpperCellsOfOddColumnsDoNotCompleteARow) {
    for (int x = 0; x < kWellColumns; ++x) cell(x, columnShift(x) ? 9 : 10) = 2;  // (x, 20) and (x, 19)
    EXPECT_EQ(board.clearLines(random), 0);
}

// Clearing rows 0 and 19 and collapsing leaves the hidden-row cell of column 4 where it was, and
// nothing falls from it into row 0.
TEST_F(LineClear, HiddenRowCellSurvivesTheCollapse) {
    cell(4, kHiddenRow) = 6;
    fillRow(0, 2);
    fillRow(kBottomRow, 2);
    EXPECT_EQ(board.clearLines(random), 2);
    board.collapse();
    EXPECT_EQ(cell(4, kHiddenRow), 6);
    for (int row = 0; row <= kBottomRow; ++row) EXPECT_EQ(cell(4, row), 0);
}

// Reseeding with the same value replays the draws. Each column draws four numbers in this order:
// vx, vy, ay (0.0125 plus 0.00, 0.01 or 0.02) and animDiv (1..8).
TEST_F(LineClear, ParticlesDrawFourNumbersEachInOrderAndStartAtTheirCells) {
    fillRow(12, 7);
    random.seed(4242);
    ASSERT_EQ(board.clearLines(random), 1);
    random.seed(4242);
    const ClearEffect& effect = board.effects[0];
    for (int l = 0; l < kWellColumns; ++l) {
        EXPECT_EQ(effect.vx[l], static_cast<float>(random.next() % 5 - 2));
        EXPECT_EQ(effect.vy[l], static_cast<float>(random.next() % 3 - 1));
        EXPECT_FLOAT_EQ(effect.ay[l], static_cast<float>(random.next() % 3) / 100.0f + 0.0125f);
        EXPECT_EQ(effect.animDiv[l], random.next() % 8 + 1);
    }
    // Column l's particle starts at x = 6 * l + 8 and y = 8 * 12 + 44 = 140, in the row's colour.
    for (int l = 0; l < kWellColumns; ++l) {
        EXPECT_EQ(effect.colour[l], 7);
        EXPECT_EQ(effect.x[l], 6.0f * l + 8.0f);
        EXPECT_EQ(effect.y[l], 8.0f * 12 + 44.0f);
    }
    EXPECT_EQ(effect.growth, 1.05f);
}

// The clear list takes four rows, so row 15, the fifth full row counting up from the bottom, stays
// full until a later scan after the list is cleared.
TEST_F(LineClear, AFifthFullRowWaitsForTheNextLock) {
    for (int row = 15; row <= 19; ++row) fillRow(row, 2);
    EXPECT_EQ(board.clearLines(random), 4);
    EXPECT_EQ(cell(0, 15), 2);
    board.collapse();
    board.clearList.clear();
    EXPECT_EQ(board.clearLines(random), 1);
}

// An empty list pops -1. Row 1, the fifth push, is dropped, so 3 is on top and 12 follows.
TEST(ClearList_Stack, PopsLastInFirstAndIgnoresAFifthPush) {
    ClearList list;
    EXPECT_EQ(list.pop(), -1);
    for (int row : {19, 17, 12, 3, 1}) list.push(row);
    EXPECT_EQ(list.count(), 4);
    EXPECT_EQ(list.pop(), 3);
    EXPECT_EQ(list.pop(), 12);
    list.clear();
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.pop(), -1);
}

}  // namespace
}  // namespace morvane
