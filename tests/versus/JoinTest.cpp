// Gathering players: the join count-down, its early end, the count-down
// before a round with its late joiners, and leaving when too few join.
#include <gtest/gtest.h>

#include "versus/VersusGame.h"

namespace morvane {
namespace {

using test::VersusGame;

// font16.bmp cells are 16 wide and start at code 32, so '0' (48) sits at (48 - 32) * 16 = 256.
constexpr int kDigitZeroLeft = ('0' - 32) * 16;  // font16.bmp source x of the glyph "0"

// Two confirmed players do not end the join early. The tap takes one frame, kJoinFrames - 2 more
// steps still leave Join, and the next step starts the countdown.
TEST(VersusJoin, FirstJoinWaitsOutItsNineHundredFramesForTwoPlayers) {
    VersusGame game;
    game.steps(test::kSetupAndFadeInFrames);
    ASSERT_EQ(game.phase(), VersusPhase::Join);
    game.tapA({0, 2});
    EXPECT_EQ(game.state(0), PanelState::Ok);
    EXPECT_EQ(game.state(2), PanelState::Ok);
    game.steps(test::kJoinFrames - 2);
    EXPECT_EQ(game.phase(), VersusPhase::Join) << "frame 899 still counts";
    game.step();
    EXPECT_EQ(game.phase(), VersusPhase::Countdown);
}

// The digit shown in a join frame, with the join's counter moved to that frame.
int joinDigitAt(VersusGame& game, int counter) {
    // The join's timer is set directly, so each sample costs a single frame. Anything other than
    // exactly one font16 glyph reads as -1.
    game.scene().match().timer = counter;
    game.step();
    const std::vector<DrawRecord> digits = game.drawsOf(IMG_FONT16);
    if (digits.size() != 1) return -1;
    return digits[0].source.left / 16 + 32 - '0';
}

// The digit drops every 90 frames: 1 to 89 show 9, 90 shows 8, and 810 shows 0. Nobody joined, so
// reaching 900 ends in FadeOut.
TEST(VersusJoin, DigitsCountDownFromNineEveryNinetyFramesToZeroAtFrame900) {
    VersusGame game(test::Images::Loaded);
    game.steps(test::kSetupAndFadeInFrames);
    const int expected[][2] = {{1, 9}, {89, 9}, {90, 8}, {179, 8}, {180, 7}, {809, 1}, {810, 0}, {899, 0}, {900, 0}};
    for (const auto& [counter, digit] : expected) EXPECT_EQ(joinDigitAt(game, counter), digit) << "frame " << counter;
    EXPECT_EQ(game.phase(), VersusPhase::FadeOut);
}

// The fourth confirm fills every slot and ends the join in its own frame, and that frame draws the
// 0 glyph.
TEST(VersusJoin, FourthPressEndsTheJoinInItsOwnFrameShowingZero) {
    VersusGame game(test::Images::Loaded);
    game.steps(test::kSetupAndFadeInFrames + 10);
    game.tapA({1});
    game.tapA({0});
    game.tapA({3});
    game.steps(5);
    ASSERT_EQ(game.phase(), VersusPhase::Join);
    game.tapA({2});
    EXPECT_EQ(game.phase(), VersusPhase::Countdown);
    const std::vector<DrawRecord> digits = game.drawsOf(IMG_FONT16);
    ASSERT_EQ(digits.size(), 1u);
    EXPECT_EQ(digits[0].source.left, kDigitZeroLeft);
}

TEST(VersusJoin, NobodyJoiningFadesOutToTheTitle) {
    VersusGame game;
    game.steps(test::kSetupAndFadeInFrames + test::kJoinFrames - 1);
    EXPECT_EQ(game.phase(), VersusPhase::Join);
    game.step();
    EXPECT_EQ(game.phase(), VersusPhase::FadeOut);
    // FadeOut runs its 33 frames to Leave. The scene switch asked for there is seen only one frame
    // later.
    game.steps(33);
    EXPECT_EQ(game.phase(), VersusPhase::Leave);
    game.step();
    EXPECT_NE(dynamic_cast<VersusScene*>(&game.game->scene()), nullptr) << "the request takes effect a frame later";
    game.step();
    EXPECT_EQ(game.game->currentScene(), SceneId::Title);
}

TEST(VersusJoin, OnePlayerAloneIsNotEnoughForARound) {
    VersusGame game;
    game.steps(test::kSetupAndFadeInFrames);
    game.tapA({3});
    // With one confirmed player the join runs out into FadeOut rather than the countdown, and the
    // slot keeps its Ok.
    game.stepUntil(VersusPhase::FadeOut, test::kJoinFrames);
    EXPECT_EQ(game.state(3), PanelState::Ok);
}

TEST(VersusCountdown, LatePressStillPlaysAndIdleSlotsSitTheRoundOut) {
    VersusGame game;
    game.steps(test::kSetupAndFadeInFrames);
    game.tapA({0, 1});
    game.stepUntil(VersusPhase::Countdown, test::kJoinFrames);
    game.steps(60);
    // Slot 2 confirms 60 frames into the countdown and still plays the round. Slot 3 never pressed
    // and stays at Enter.
    game.tapA({2});
    EXPECT_EQ(game.state(2), PanelState::Ok);
    game.steps(test::kCountdownFrames - 62);
    ASSERT_EQ(game.phase(), VersusPhase::Countdown);
    game.step();
    EXPECT_EQ(game.phase(), VersusPhase::Play);
    EXPECT_EQ(game.state(0), PanelState::Playing);
    EXPECT_EQ(game.state(1), PanelState::Playing);
    EXPECT_EQ(game.state(2), PanelState::Playing);
    EXPECT_EQ(game.state(3), PanelState::Enter);
}

TEST(VersusCountdown, ShowsThreeTwoOneThenTheFlashingStartSign) {
    VersusGame game(test::Images::Loaded);
    game.steps(test::kSetupAndFadeInFrames);
    game.tapA({0, 1, 2, 3});
    ASSERT_EQ(game.phase(), VersusPhase::Countdown);
    // Timer 1 to 29 shows 3, 30 to 59 shows 2, and 60 to 89 shows 1. The glyph sits at ('0' +
    // digit - 32) * 16, so 3 gives 304.
    const int expected[][2] = {{1, 3}, {29, 3}, {30, 2}, {59, 2}, {60, 1}, {89, 1}};
    for (const auto& [counter, digit] : expected) {
        game.scene().match().timer = counter;
        game.step();
        const std::vector<DrawRecord> digits = game.drawsOf(IMG_FONT_BIG);
        ASSERT_EQ(digits.size(), 1u) << "frame " << counter;
        EXPECT_EQ(digits[0].source.left, ('0' + digit - 32) * 16) << "frame " << counter;
    }
    // At 90 the big digits stop. The words image draws the full-size start word plus a second word
    // whose source row alternates, top 160 at frame 90 and 176 at frame 92.
    game.scene().match().timer = 90;
    game.step();
    EXPECT_TRUE(game.drawsOf(IMG_FONT_BIG).empty());
    std::vector<DrawRecord> words = game.drawsOf(IMG_WORDS);
    ASSERT_EQ(words.size(), 2u);
    EXPECT_EQ(words[0].source, (SourceRect{80, 112, 160, 128})) << "the start word, grown";
    EXPECT_EQ(words[1].source, (SourceRect{160, 160, 184, 176})) << "frame 90";
    game.step();
    game.step();
    EXPECT_EQ(game.drawsOf(IMG_WORDS)[1].source, (SourceRect{160, 176, 184, 192})) << "frame 92 flashes";
}

TEST(VersusCountdown, StartWordGrowsInOverItsFirstFiveFrames) {
    VersusGame game(test::Images::Loaded);
    game.steps(test::kSetupAndFadeInFrames);
    game.tapA({0, 1, 2, 3});
    // The start word's source top steps by 16 every two frames, from 64 to 112, while its screen
    // position stays at (120, 80).
    for (int top : {64, 80, 80, 96, 96, 112}) {
        game.step();
        const std::vector<DrawRecord> words = game.drawsOf(IMG_WORDS);
        ASSERT_FALSE(words.empty());
        EXPECT_EQ(words[0].source.top, top);
        EXPECT_FLOAT_EQ(words[0].x, 120);
        EXPECT_FLOAT_EQ(words[0].y, 80);
    }
}

TEST(VersusJoin, SlotThatBookedDuringARoundIsOkAtTheNextJoinWithoutAnotherPress) {
    VersusGame game;
    game.steps(test::kSetupAndFadeInFrames);
    game.tapA({0, 1});
    game.stepUntil(VersusPhase::Countdown, test::kJoinFrames);
    game.stepUntil(VersusPhase::Play);
    ASSERT_EQ(game.state(3), PanelState::Enter);
    // A confirm during play books slot 3 as Wait. It stays Wait through the round-over pause and
    // the join's first frame, and turns Ok only in the second frame. Slot 2 pressed nothing and is
    // back at Enter.
    game.tapA({3});
    EXPECT_EQ(game.state(3), PanelState::Wait);
    game.blockSpawn(1);
    game.stepUntil(VersusPhase::RoundOver);
    game.steps(test::kRoundOverFrames - 1);
    EXPECT_EQ(game.state(3), PanelState::Wait) << "still waiting in the round-end pause";
    game.step();
    ASSERT_EQ(game.phase(), VersusPhase::Join);
    EXPECT_EQ(game.state(3), PanelState::Wait) << "turns Ok in the join's first frame";
    game.step();
    EXPECT_EQ(game.state(3), PanelState::Ok);
    EXPECT_EQ(game.state(2), PanelState::Enter);
}

TEST(VersusJoin, LaterJoinEndsAsSoonAsTheLastRoundsPlayersConfirm) {
    VersusGame game;
    game.steps(test::kSetupAndFadeInFrames);
    game.tapA({0, 2});
    game.stepUntil(VersusPhase::Play, test::kJoinFrames + test::kCountdownFrames + 1);
    game.blockSpawn(2);
    game.stepUntil(VersusPhase::Join, test::kRoundOverFrames + 10);
    game.steps(20);
    game.tapA({2});
    game.steps(20);
    ASSERT_EQ(game.phase(), VersusPhase::Join);
    // Once both players of the last round have confirmed, the later join ends in that frame
    // without waiting out its count-down.
    game.tapA({0});
    EXPECT_EQ(game.phase(), VersusPhase::Countdown);
}

}  // namespace
}  // namespace morvane
