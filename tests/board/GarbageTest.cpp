// Garbage rows: the eight-place queue and the raise that repeats the bottom
// row's pattern in the sender's colour.
#include <gtest/gtest.h>

#include "BoardFixture.h"

namespace morvane {
namespace {

TEST(GarbageQueue_Places, OverflowIsDroppedAndEntriesLeaveInOrder) {
    GarbageQueue queue;
    queue.add(10, 3);
    EXPECT_EQ(queue.pending(), 8);
    EXPECT_EQ(queue.take(), 3);
    EXPECT_EQ(queue.pending(), 7);
    EXPECT_EQ(queue.places[7], kFreePlace);

    queue.clear();
    queue.add(2, 1);
    queue.add(1, 5);
    queue.add(0, 6);
    EXPECT_EQ(queue.take(), 1);
    EXPECT_EQ(queue.take(), 1);
    EXPECT_EQ(queue.take(), 5);
    EXPECT_EQ(queue.take(), kFreePlace);
    EXPECT_TRUE(queue.empty());
}

using Garbage_RaiseRow = BoardTest;

TEST_F(Garbage_RaiseRow, CopiesBottomPatternInSenderColour) {
    for (int x : {0, 3, 4, 9, 12}) cell(x, kBottomRow) = 2 + x % 3;
    cell(5, 0) = 7;           // lost off the top
    cell(8, kHiddenRow) = 4;  // the hidden row stays
    cell(6, 10) = 9;          // moves up one row
    CellGrid before = board.cells;
    board.raiseRow(6);
    for (int x = 0; x < kWellColumns; ++x) {
        int old = before[x + kGridColumnOffset][kBottomRow + kGridRowOffset];
        EXPECT_EQ(cell(x, kBottomRow - 1), old) << "old colours one row higher";
        EXPECT_EQ(cell(x, kBottomRow), old != 0 ? 6 : 0) << "same holes, sender's colour";
    }
    EXPECT_EQ(cell(5, 0), 0);
    EXPECT_EQ(cell(8, kHiddenRow), 4);
    EXPECT_EQ(cell(6, 9), 9);
    EXPECT_EQ(cell(6, 10), 0);
    EXPECT_EQ(board.cellAt(kLeftWall, halfRowOf(kLeftWall, 5)), kWallCell);
}

}  // namespace
}  // namespace morvane
