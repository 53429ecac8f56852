// The five-phase cycle: what the first step does, the lock, entry and clear
// timings, garbage rows at entry, top-out, and speed changes.
#include <gtest/gtest.h>

#include "BoardFixture.h"
#include "core/Random.h"

namespace morvane {
namespace {

// lockDelay, clearDelay, entryDelay, gravityDistance, gravityInterval
constexpr SpeedLevel kSlowGravity{5, 7, 4, 1, 1000};

using Cycle_Entry = BoardTest;

// Reseeding to the same value after the replay makes the board's first step consume the same draws
// as the copied randomizer, so the second replayed draw is the next kind the step must leave
// shown. The spawned colour is the previously shown kind plus one.
TEST_F(Cycle_Entry, FirstStepSpawnsTheShownNextKindAndDrawsANewOne) {
    random.seed(31);
    PieceRandomizer replay = board.randomizer;
    replay.draw(random);
    int expectedNext = replay.draw(random);
    int shown = board.nextKind;
    random.seed(31);
    EXPECT_FALSE(stepHolding(0));
    EXPECT_EQ(board.pieceColour, shown + 1);
    EXPECT_EQ(board.nextKind, expectedNext);
    EXPECT_EQ(board.phase, BoardPhase::Falling);
    EXPECT_EQ(board.frameCount, 1);
}

using Cycle = OneCellBoardTest;

// With one-cell pieces, filling column 6, row 1 makes the first step report a top-out, and the
// frame counter stays at 0 for that step.
TEST_F(Cycle, SpawnIntoAFilledCellTopsOutWithoutCountingTheFrame) {
    board.setSpeed(kSlowGravity);
    cell(6, 1) = 5;
    EXPECT_TRUE(stepHolding(0));
    EXPECT_EQ(board.frameCount, 0);
    EXPECT_TRUE(board.phase == BoardPhase::Falling || board.phase == BoardPhase::Landed);
    EXPECT_TRUE(board.isBlocked());
}

// Gravity distance 20 with interval 0 carries the piece to the bottom row within the spawn step,
// but the landing check waits for the following step.
TEST_F(Cycle, InstantGravityLandsThePieceInItsSpawnStep) {
    board.setSpeed({30, 10, 10, 20, 0});
    stepHolding(0);
    EXPECT_EQ(rowOf(board.pieceX, board.pieceY), kBottomRow);
    EXPECT_EQ(board.phase, BoardPhase::Falling) << "the cycle finds it landed in the next step";
    stepHolding(0);
    EXPECT_EQ(board.phase, BoardPhase::Landed);
}

TEST_F(Cycle, DropButtonDropsWithoutLocking) {
    board.setSpeed(kSlowGravity);
    stepHolding(0);
    // The up button drops the piece to the bottom row but leaves the cell empty and the phase
    // Falling, so locking still waits for the lock delay.
    stepHolding(BTN_UP);
    EXPECT_EQ(rowOf(board.pieceX, board.pieceY), kBottomRow);
    EXPECT_EQ(board.phase, BoardPhase::Falling);
    EXPECT_EQ(cell(6, kBottomRow), 0);
}

class Cycle_LockDelay : public OneCellBoardTest, public ::testing::WithParamInterface<int> {};

TEST_P(Cycle_LockDelay, LandedPieceLocksAfterLockDelayPlusOneSteps) {
    board.setSpeed({GetParam(), 7, 4, 1, 1000});
    stepHolding(0);
    stepHolding(BTN_UP);
    ASSERT_EQ(stepsUntil(BoardPhase::Landed), 1);
    // One step reaches Landed, then the lock delay plus one more reaches Locked: for a delay of 5
    // that is 6 steps.
    EXPECT_EQ(stepsUntil(BoardPhase::Locked), GetParam() + 1);
    EXPECT_EQ(cell(6, kBottomRow), board.pieceColour);
}

INSTANTIATE_TEST_SUITE_P(Delays, Cycle_LockDelay, ::testing::Values(0, 1, 5, 30));

// Holding down skips the lock delay: the step after landing locks at once.
TEST_F(Cycle, HeldDownLocksInTheFirstLandedStep) {
    board.setSpeed(kSlowGravity);
    int steps = 0;
    while (board.phase != BoardPhase::Landed && steps < 100) {
        stepHolding(BTN_DOWN);
        ++steps;
    }
    ASSERT_EQ(board.phase, BoardPhase::Landed);
    stepHolding(BTN_DOWN);
    EXPECT_EQ(board.phase, BoardPhase::Locked);
}

struct SpawnTiming {
    bool clearsRow;
    // Counted from the step that leaves Locked: no clear gives 4 + 2 = 6 steps, and one cleared
    // row gives 7 + 4 + 3 = 14.
    int expectedSteps;  // kSlowGravity: clearDelay 7, entryDelay 4
};

class Cycle_SpawnAfterLock : public OneCellBoardTest, public ::testing::WithParamInterface<SpawnTiming> {};

TEST_P(Cycle_SpawnAfterLock, NextPieceEntersAfterTheDelays) {
    board.setSpeed(kSlowGravity);
    if (GetParam().clearsRow) fillRow(kBottomRow, 2, 6);
    stepHolding(0);
    stepHolding(BTN_UP);
    stepsUntil(BoardPhase::Locked);
    hold(0);
    // This is the step counted as the leading 1 in the expected total below.
    board.step(input.controls(0), random);
    EXPECT_TRUE(board.lockEvent);
    EXPECT_EQ(board.linesCleared, GetParam().clearsRow ? 1 : 0);
    EXPECT_EQ(board.phase, GetParam().clearsRow ? BoardPhase::Collapse : BoardPhase::Entry);
    // The filled row has a gap at column 6, so the one-cell piece dropped there completes it only
    // when a row-clearing case asks for it.
    EXPECT_EQ(1 + stepsUntil(BoardPhase::Falling), GetParam().expectedSteps);
}

INSTANTIATE_TEST_SUITE_P(Rows, Cycle_SpawnAfterLock,
                         ::testing::Values(SpawnTiming{false, 4 + 2}, SpawnTiming{true, 7 + 4 + 3}));

TEST_F(Cycle, CollapseComesClearDelayPlusOneStepsAfterTheLockedStep) {
    board.setSpeed(kSlowGravity);
    fillRow(kBottomRow, 2, 6);
    // A marker above the cleared row shows when the rows above move down: it stays at row 10 for
    // the seven clear-delay steps and reaches row 11 on the eighth.
    cell(3, 10) = 8;
    stepHolding(0);
    stepHolding(BTN_UP);
    stepsUntil(BoardPhase::Locked);
    stepHolding(0);  // the Locked step
    for (int i = 0; i < 7; ++i) {
        stepHolding(0);
        EXPECT_EQ(cell(3, 10), 8) << "rows above wait during the clear delay";
    }
    stepHolding(0);
    EXPECT_EQ(cell(3, 11), 8);
    EXPECT_EQ(board.phase, BoardPhase::Entry);
    EXPECT_EQ(board.clearList.count(), 0);
}

TEST_F(Cycle, EachQueuedGarbageRowDelaysTheSpawnByOneStep) {
    board.setSpeed(kSlowGravity);
    cell(4, kBottomRow) = 2;
    board.queueGarbage(3, 5);
    // Each entry step raises one garbage row, lifting the marker one row. The piece spawns on the
    // fourth step, and those steps count as frames, so frameCount ends at 4.
    for (int raised = 1; raised <= 3; ++raised) {
        stepHolding(0);
        EXPECT_EQ(board.phase, BoardPhase::Entry);
        EXPECT_EQ(board.garbage.pending(), 3 - raised);
        EXPECT_EQ(cell(4, kBottomRow - raised), 2);
    }
    stepHolding(0);
    EXPECT_EQ(board.phase, BoardPhase::Falling);
    EXPECT_EQ(board.frameCount, 4);
}

struct LedgeCase {
    int gravityInterval;
    int lockTimerAfter;  // lockDelay 5
};

class Cycle_OffTheLedge : public OneCellBoardTest, public ::testing::WithParamInterface<LedgeCase> {};

TEST_P(Cycle_OffTheLedge, FallsAgainAndKeepsTheLockTimerUnlessGravityDrops) {
    board.setSpeed({5, 7, 4, 1, GetParam().gravityInterval});
    // pieceY counts half-rows, two per row, so a landed piece resting on this ledge has pieceY 8.
    cell(6, 5) = 3;  // a ledge under column 6 at half-row 10
    stepHolding(0);
    stepHolding(BTN_UP);
    stepsUntil(BoardPhase::Landed);
    ASSERT_EQ(board.pieceY, 8);
    board.lockTimer = 5;
    stepHolding(BTN_LEFT);
    EXPECT_EQ(board.phase, BoardPhase::Falling);
    EXPECT_EQ(board.pieceX, 5);
    // With interval 1000 the lock timer counts down from 5 to 4 after the piece steps off the
    // ledge. With interval 0 it stays 5.
    EXPECT_EQ(board.lockTimer, GetParam().lockTimerAfter);
}

INSTANTIATE_TEST_SUITE_P(Gravity, Cycle_OffTheLedge, ::testing::Values(LedgeCase{1000, 4}, LedgeCase{0, 5}));

TEST_F(Cycle, NewSpeedTakesEffectWhenTheGravityTimerNextLoads) {
    board.setSpeed({30, 10, 10, 1, 3});
    stepHolding(0);
    // The first step loads the gravity timer from interval 3 and counts it to 2. It then counts 1
    // and 0 without moving the piece, and the gravity step after that moves it 3 rows (6
    // half-rows) and reloads the timer with the new interval of 10.
    ASSERT_EQ(board.gravityTimer, 2);
    int y = board.pieceY;
    board.setSpeed({30, 10, 10, 3, 10});
    stepHolding(0);
    stepHolding(0);
    EXPECT_EQ(board.gravityTimer, 0);
    EXPECT_EQ(board.pieceY, y);
    stepHolding(0);
    EXPECT_EQ(board.pieceY, y + 6) << "three rows at the next gravity step";
    EXPECT_EQ(board.gravityTimer, 10);
}

TEST_F(Cycle, DelayOnlyCountsDown) {
    board.delay = 3;
    Board before = board;
    // While delay is nonzero, a step only decrements it and advances frameCount, even with buttons
    // held. Every other field must equal the copy.
    stepHolding(BTN_LEFT | BTN_A);
    EXPECT_EQ(board.delay, 2);
    before.delay = 2;
    before.frameCount += 1;
    EXPECT_EQ(board, before);
}

}  // namespace
}  // namespace morvane
