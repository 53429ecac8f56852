// The pause in a four-player round (any controller's Start pauses and
// resumes; every well and the round's own counters stand still), and the
// second keyboard player joining without a joystick.
#include <gtest/gtest.h>

#include <array>

#include "VersusGame.h"

namespace morvane::test {
namespace {

// A snapshot of everything a paused round must keep unchanged: the scene's phase, the match timer
// and speed row, and each slot's well, target, wins and combo flag. The defaulted == compares
// every field.
struct RoundState {
    int phase, timer, speedRow;
    std::array<Board, kVersusSlots> boards;
    std::array<int, kVersusSlots> targets, wins, combos;
    bool operator==(const RoundState&) const = default;
};

RoundState roundState(VersusGame& versus) {
    // The four empty braces leave the per-slot arrays to be filled by the loop below.
    RoundState state{
        versus.scene().phase, versus.scene().match().timer, versus.scene().match().speedRow, {}, {}, {}, {}};
    for (int slot = 0; slot < kVersusSlots; ++slot) {
        const VersusPlayer& player = versus.scene().match().players[slot];
        state.boards[slot] = player.board;
        state.targets[slot] = player.target;
        state.wins[slot] = player.wins;
        state.combos[slot] = player.comboFlag;
    }
    return state;
}

void tapStart(VersusGame& versus, int pad) {
    PadReading reading;
    reading.controller = true;
    reading.controllerBits = CMD_PAUSE;
    versus.platform.setPad(pad, reading);
    // The Start press lasts exactly one step; the reading is then reset to a default one with
    // nothing pressed.
    versus.step();
    versus.platform.setPad(pad, PadReading{});
}

TEST(VersusPause, StartFreezesTheWholeRoundAndResumesItUnchanged) {
    VersusGame versus(Images::Loaded);
    versus.startRound({0, 1, 2, 3});
    versus.steps(90);
    const RoundState before = roundState(versus);
    tapStart(versus, 2);
    EXPECT_TRUE(versus.game->pause().paused());
    EXPECT_FALSE(versus.drawsOf(IMG_FONT_BIG).empty()) << "PAUSE is shown";
    for (int frame = 0; frame < 200; ++frame) {
        versus.step();
        ASSERT_EQ(roundState(versus), before) << frame;
    }
    tapStart(versus, 3);
    EXPECT_FALSE(versus.game->pause().paused());
    // The frame that resumes still runs nothing; the timer only moves on the frame after it.
    EXPECT_EQ(roundState(versus), before) << "the resuming frame still stands";
    versus.step();
    EXPECT_EQ(versus.scene().match().timer, before.timer + 1);
}

TEST(VersusPause, NoPauseOutsideTheRound) {
    VersusGame versus;
    // Five frames into a 900-frame join, the scene is still joining.
    versus.steps(kSetupAndFadeInFrames + 5);
    ASSERT_EQ(versus.phase(), VersusPhase::Join);
    versus.game->input().setKey(Key::Pause, true);
    versus.step();
    EXPECT_FALSE(versus.game->pause().paused());
}

// Without joysticks the second key set (F as A) joins player 1.
TEST(VersusKeyboard, SecondKeySetJoinsPlayerOneWithoutAJoystick) {
    // No joysticks answer (pads = 0) and images are skipped, so only the keyboard's two key sets
    // can join.
    VersusGame versus(Images::Skipped, "", MORVANE_SOURCE_DIR "/data", 0);
    versus.steps(kSetupAndFadeInFrames);
    versus.game->input().setKey(Key::Z, true);
    versus.game->input().setKey(Key::A2, true);
    versus.step();
    EXPECT_EQ(versus.state(0), PanelState::Ok);
    EXPECT_EQ(versus.state(1), PanelState::Ok);
    EXPECT_EQ(versus.state(2), PanelState::Ready);
    // Moving the join timer to its last frame makes the next step start the count-down with the
    // two confirmed players.
    versus.scene().match().timer = kJoinFrames;
    versus.step();
    EXPECT_EQ(versus.phase(), VersusPhase::Countdown);
}

}  // namespace
}  // namespace morvane::test
