// A round: targets at the start and after clearing locks, the garbage a lock
// sends, the speed steps of a long round, and how a round ends.
#include <gtest/gtest.h>

#include <array>

#include "versus/VersusGame.h"

namespace morvane {
namespace {

using test::VersusGame;

std::array<int, kVersusSlots> targets(VersusGame& game) {
    // Slots that are not playing are copied too, so indexes always match slot numbers.
    std::array<int, kVersusSlots> result{};
    for (int slot = 0; slot < kVersusSlots; ++slot) result[slot] = game.scene().match().players[slot].target;
    return result;
}

TEST(VersusRound, TwoPlayersTargetEachOtherAndKeepDoingSo) {
    VersusGame game;
    game.startRound({0, 2});
    EXPECT_EQ(game.scene().match().players[0].target, 2);
    EXPECT_EQ(game.scene().match().players[2].target, 0);
    game.step();
    game.fakeLock(0, 2);
    game.step();
    EXPECT_EQ(game.scene().match().players[0].target, 2) << "no other player to move on to";
}

TEST(VersusRound, ThreePlayersTargetTheNextPlayerAndMoveOnAfterEveryClear) {
    VersusGame game;
    game.startRound({1, 2, 3});
    // At the start each player targets the next joined slot in a ring: 1→2, 2→3, 3→1.
    EXPECT_EQ(targets(game)[1], 2);
    EXPECT_EQ(targets(game)[2], 3);
    EXPECT_EQ(targets(game)[3], 1);
    game.step();
    // Each clearing lock moves slot 1 to the next other player and skips itself: from 2 to 3, back
    // to 2, then to 3.
    const int expectedTargetOfSlot1[] = {3, 2, 3};
    for (int expected : expectedTargetOfSlot1) {
        game.fakeLock(1, 1);
        game.step();
        EXPECT_EQ(targets(game)[1], expected);
    }
    game.fakeLock(3, 0);
    game.step();
    EXPECT_EQ(targets(game)[3], 1) << "a lock without a clear keeps the target";
}

TEST(VersusRound, ClearsSendRowsInTheSendersKindAndFollowUpClearsSendMore) {
    VersusGame game;
    game.startRound({0, 2});
    game.step();
    GarbageQueue& queueOf2 = game.board(2).garbage;
    game.fakeLock(0, 1);
    game.step();
    // The first single sends nothing but sets the combo flag, so the next clear counts as a
    // follow-up.
    EXPECT_EQ(queueOf2.pending(), 0) << "a lone single sends nothing";
    EXPECT_EQ(game.scene().match().players[0].comboFlag, 1);
    game.fakeLock(0, 1);
    game.step();
    EXPECT_EQ(queueOf2.pending(), 1) << "a single right after a clear sends one";
    // A lock that clears no rows resets the combo flag to 0.
    game.fakeLock(0, 0);
    game.step();
    EXPECT_EQ(game.scene().match().players[0].comboFlag, 0);
    game.fakeLock(0, 3);
    game.step();
    // The 3 also includes the row queued by the earlier single; every row queued since then is in
    // slot 0's kind.
    EXPECT_EQ(queueOf2.pending(), 3);
    for (int place = 0; place < 3; ++place) EXPECT_EQ(queueOf2.places[place], garbageKindBySender[0]);
    // The step consumes the faked lock, clearing both the event and the row count.
    EXPECT_FALSE(game.board(0).lockEvent);
    EXPECT_EQ(game.board(0).linesCleared, 0);
}

TEST(VersusRound, FullPendingQueueDropsFurtherGarbage) {
    VersusGame game;
    game.startRound({0, 1});
    game.step();
    // Six places are already taken, so the four-row lock can fill only the free places up to
    // kGarbagePlaces, and the rest is dropped.
    game.board(1).queueGarbage(6, garbageKindBySender[3]);
    game.fakeLock(0, 4);
    game.step();
    const GarbageQueue& queue = game.board(1).garbage;
    EXPECT_EQ(queue.pending(), kGarbagePlaces);
    EXPECT_EQ(queue.places[5], garbageKindBySender[3]);
    EXPECT_EQ(queue.places[6], garbageKindBySender[0]);
    EXPECT_EQ(queue.places[7], garbageKindBySender[0]);
    game.fakeLock(0, 4);
    game.step();
    EXPECT_EQ(queue.pending(), kGarbagePlaces);
    // A lock sent into a full queue leaves the queued rows in place instead of pushing the oldest
    // out.
    EXPECT_EQ(queue.places[0], garbageKindBySender[3]) << "nothing queued is pushed out";
}

TEST(VersusRound, GarbageRisesAsRowsOfTheSendersColour) {
    VersusGame game;
    game.startRound({0, 3});
    Board& receiver = game.board(0);
    receiver.cells[4 + kGridColumnOffset][kBottomRow + kGridRowOffset] = 2;
    game.step();
    game.fakeLock(3, 2);
    game.step();
    ASSERT_EQ(receiver.garbage.pending(), 1);
    // The row rises at slot 0's next Entry, once its first piece has locked.
    for (int n = 0; n < 3000 && receiver.garbage.pending() > 0; ++n) game.step();
    EXPECT_EQ(receiver.garbage.pending(), 0);
    EXPECT_EQ(receiver.cells[4 + kGridColumnOffset][kBottomRow + kGridRowOffset], garbageKindBySender[3]);
}

struct SpeedCase {
    int frame;     // play frame, as the phase's counter sees it
    int rowAfter;  // starting from row 0
};

TEST(VersusRound, SpeedStepsAt190200And210SecondsButNotAt180OrInBetween) {
    // Each case starts from row 0 with the timer at a chosen frame. The row steps only on exact
    // multiples of 600 frames from 11400 (190 s) onward; 10800 (180 s), 11399 and 11401 all leave
    // it at 0.
    const SpeedCase cases[] = {
        {180 * 60, 0},     {185 * 60, 0}, {190 * 60 - 1, 0}, {190 * 60, 1},
        {190 * 60 + 1, 0}, {200 * 60, 1}, {205 * 60, 0},     {210 * 60, 1},
    };
    VersusGame game;
    game.startRound({0, 1});
    for (const SpeedCase& c : cases) {
        // The row is reset for every case, so no case depends on the one before it.
        game.scene().match().speedRow = 0;
        game.scene().match().timer = c.frame;
        game.step();
        EXPECT_EQ(game.scene().match().speedRow, c.rowAfter) << "frame " << c.frame;
    }
}

TEST(VersusRound, SpeedRowsFollowTheNormalTableUpToRowNine) {
    VersusGame game;
    game.startRound({0, 1});
    const RuleTables& rules = *game.scene().match().rules();
    for (int seconds = 190, row = 1; seconds <= 300; seconds += 10, ++row) {
        game.scene().match().timer = seconds * 60;
        game.step();
        // From 190 s on, each 10 s adds a row, and the row stays at kSpeedRows − 1 once it gets
        // there.
        const int expected = row < kSpeedRows ? row : kSpeedRows - 1;
        ASSERT_EQ(game.scene().match().speedRow, expected) << seconds << " s";
        // Every slot's well follows the Normal table, including slots that are not playing.
        for (int slot = 0; slot < kVersusSlots; ++slot)
            EXPECT_EQ(game.board(slot).speed, rules.speedRow(GameMode::Normal, expected)) << "slot " << slot;
    }
}

TEST(VersusRound, LastPlayerStandingWinsAndTheWinCountsAfterTheRoundEndPause) {
    VersusGame game;
    game.startRound({0, 1, 2});
    game.blockSpawn(1);
    game.step();
    EXPECT_EQ(game.state(1), PanelState::Lost);
    EXPECT_EQ(game.phase(), VersusPhase::Play) << "two players are left";
    // A raised speed row makes the reset to row 0 at the next join visible.
    game.scene().match().speedRow = 4;
    game.blockSpawn(2);
    game.stepUntil(VersusPhase::RoundOver);
    EXPECT_EQ(game.state(0), PanelState::Won);
    EXPECT_EQ(game.state(2), PanelState::Lost);
    // The win is not counted during the first kRoundOverFrames − 1 steps after the round ends; the
    // step that returns to the join adds it.
    game.steps(test::kRoundOverFrames - 1);
    EXPECT_EQ(game.scene().match().players[0].wins, 0);
    game.step();
    EXPECT_EQ(game.phase(), VersusPhase::Join);
    EXPECT_EQ(game.scene().match().players[0].wins, 1);
    // Slots that played go back to Ready, while slot 3, which never joined, shows Enter.
    for (int slot : {0, 1, 2}) EXPECT_EQ(game.state(slot), PanelState::Ready) << "slot " << slot;
    EXPECT_EQ(game.state(3), PanelState::Enter);
    EXPECT_EQ(game.scene().match().speedRow, 0);
    EXPECT_EQ(game.board(0).speed, game.scene().match().rules()->speedRow(GameMode::Normal, 0));
    EXPECT_EQ(game.board(2).phase, BoardPhase::Entry) << "wells are reset for the next round";
    EXPECT_EQ(game.board(2).cellAt(6, 2), kEmptyCell);
}

TEST(VersusRound, LastPlayersToppingOutTogetherEndTheRoundWithoutAWinner) {
    VersusGame game;
    game.startRound({1, 3});
    // Both remaining wells top out in the same step, so no slot is left to be named the winner.
    game.blockSpawn(1);
    game.blockSpawn(3);
    game.step();
    EXPECT_EQ(game.phase(), VersusPhase::RoundOver);
    EXPECT_EQ(game.state(1), PanelState::Lost);
    EXPECT_EQ(game.state(3), PanelState::Lost);
    game.stepUntil(VersusPhase::Join, test::kRoundOverFrames);
    EXPECT_EQ(game.scene().match().players[1].wins, 0);
    EXPECT_EQ(game.scene().match().players[3].wins, 0);
    EXPECT_EQ(game.state(1), PanelState::Ready);
    EXPECT_EQ(game.state(3), PanelState::Ready);
}

}  // namespace
}  // namespace morvane
