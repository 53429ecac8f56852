// Computer players in versus: seated and given a strength in the join by a
// player who has confirmed, they confirm and play through their slot's
// buttons, and a round of computers runs to its end like any other.
#include <gtest/gtest.h>

#include "versus/VersusGame.h"

namespace morvane {
namespace {

using test::VersusGame;

// Player 0's keyboard: the key down for one frame.
void tapKey(VersusGame& game, int bits) {
    game.game->input().setKey(true, bits);
    game.step();
    game.game->input().setKey(false, bits);
    game.step();
}

std::optional<BotStrength> strengthOf(VersusGame& game, int slot) {
    const std::optional<BotPlayer>& computer = game.scene().computer(slot);
    return computer ? std::optional<BotStrength>(computer->strength()) : std::nullopt;
}

TEST(VersusComputers, CSeatsComputersInEmptySlotsAndDChangesTheLastOnesStrength) {
    VersusGame game;
    game.steps(test::kSetupAndFadeInFrames);
    tapKey(game, BTN_C);
    EXPECT_FALSE(strengthOf(game, 1)) << "only a player who has confirmed can seat a computer";
    game.tapA({0, 2});
    tapKey(game, BTN_C);
    EXPECT_EQ(strengthOf(game, 1), BotStrength::Easy);
    const std::pair<int, BotStrength> presses[] = {{BTN_D, BotStrength::Medium},
                                                   {BTN_D, BotStrength::Hard},
                                                   {BTN_D, BotStrength::Easy},
                                                   {BTN_D, BotStrength::Medium}};
    for (const auto& [bits, strength] : presses) {
        tapKey(game, bits);
        EXPECT_EQ(strengthOf(game, 1), strength);
    }
    tapKey(game, BTN_C);
    EXPECT_EQ(strengthOf(game, 3), BotStrength::Easy) << "slot 2 is a person's, confirmed";
    EXPECT_EQ(strengthOf(game, 1), BotStrength::Medium);
    EXPECT_EQ(game.state(1), PanelState::Ok) << "the computer confirmed with its own A";
    EXPECT_EQ(game.state(3), PanelState::Ok);
    EXPECT_EQ(game.phase(), VersusPhase::Countdown) << "no slot asks any more: the join is over";
}

TEST(VersusComputers, ThreeComputersAndAnIdlePlayerPlayARoundToItsEnd) {
    VersusGame game;
    game.steps(test::kSetupAndFadeInFrames);
    game.tapA({0});
    for (int seat = 0; seat < 3; ++seat) tapKey(game, BTN_C);
    game.stepUntil(VersusPhase::Play, 400);
    for (int slot = 0; slot < kVersusSlots; ++slot) EXPECT_EQ(game.state(slot), PanelState::Playing) << slot;
    game.stepUntil(VersusPhase::RoundOver, 40000);
    EXPECT_EQ(game.state(0), PanelState::Lost) << "the idle player tops out";
    int winners = 0;
    for (int slot = 1; slot < kVersusSlots; ++slot) winners += game.state(slot) == PanelState::Won ? 1 : 0;
    EXPECT_LE(winners, 1);
    // After the pause the computers confirm again for the next round.
    game.stepUntil(VersusPhase::Join, 400);
    game.steps(4);
    for (int slot = 1; slot < kVersusSlots; ++slot) EXPECT_EQ(game.state(slot), PanelState::Ok) << slot;
    EXPECT_EQ(game.state(0), PanelState::Ready);
}

// The input outlives the scene: a computer caught holding a button when the
// scene ends must not hold it on in the title.
TEST(VersusComputers, LeavingReleasesTheComputersButtons) {
    VersusGame game;
    game.steps(test::kSetupAndFadeInFrames);
    game.tapA({0});
    tapKey(game, BTN_C);
    ASSERT_TRUE(strengthOf(game, 1));
    game.game->input().setComputerButtons(1, BTN_LEFT);
    game.scene().phase = static_cast<int>(VersusPhase::Leave);
    game.steps(2);
    EXPECT_EQ(game.game->input().query(1, InputQuery::Held), 0);
}

}  // namespace
}  // namespace morvane
