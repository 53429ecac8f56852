// The scene around the rounds: who plays for which slot, and what happens
// when the rule tables cannot be read.
#include <gtest/gtest.h>

#include "versus/VersusGame.h"

namespace morvane {
namespace {

using test::VersusGame;

constexpr std::uint32_t kButton(int number) { return 1u << number; }

// Joystick 0 plays for player 2 with its third button as A; joystick 1 plays
// for player 0 beside the keyboard.
constexpr const char* kPadSettings =
    "[JoyPad1]\nPlayer=2\nButton1=2\n"
    "[JoyPad2]\nPlayer=0\n";

TEST(VersusScene, JoysticksConfirmForThePlayerTheSettingsAssignThem) {
    VersusGame game(test::Images::Skipped, kPadSettings);
    game.steps(test::kSetupAndFadeInFrames);
    game.platform.setPad(0, PadReading{32767, 32767, kButton(0)});
    game.step();
    EXPECT_EQ(game.state(0), PanelState::Ready) << "button 0 of joystick 0 is not its A";
    game.platform.setPad(0, PadReading{32767, 32767, kButton(2)});
    game.step();
    EXPECT_EQ(game.state(2), PanelState::Ok);
    game.platform.setPad(1, PadReading{32767, 32767, kButton(0)});
    game.step();
    EXPECT_EQ(game.state(0), PanelState::Ok) << "joystick 1 plays for player 0";
    EXPECT_EQ(game.state(1), PanelState::Ready);
}

TEST(VersusScene, UnreadableRuleTablesSendThePlayerBackToTheTitle) {
    VersusGame game(test::Images::Skipped, "", "/nonexistent/morvane-versus-data");
    game.step();
    EXPECT_EQ(game.phase(), VersusPhase::Leave);
    game.steps(2);
    EXPECT_EQ(game.game->currentScene(), SceneId::Title);
}

TEST(VersusScene, SameTickCountDealsTheSamePiecesToEveryWell) {
    auto nextKinds = [](std::uint32_t ticks) {
        VersusGame game;
        game.platform.setTickCount(ticks);
        game.step();
        std::array<int, kVersusSlots> kinds{};
        for (int slot = 0; slot < kVersusSlots; ++slot) kinds[slot] = game.board(slot).nextKind;
        return kinds;
    };
    EXPECT_EQ(nextKinds(12345), nextKinds(12345));
    bool anyDiffers = false;
    for (std::uint32_t ticks : {1u, 2u, 3u, 4u}) anyDiffers = anyDiffers || nextKinds(ticks) != nextKinds(12345);
    EXPECT_TRUE(anyDiffers) << "the scene seeds the generator from the tick count";
}

}  // namespace
}  // namespace morvane
