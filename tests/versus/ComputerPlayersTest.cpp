// Computer players in versus: given a strength and seated in the join by a
// player who has confirmed, they confirm and play through their slot's
// buttons, and a round of computers runs to its end like any other.
#include <gtest/gtest.h>

#include <algorithm>

#include "replay/ReplayFixture.h"
#include "versus/VersusGame.h"

namespace morvane {
namespace {

using test::VersusGame;

std::optional<BotStrength> strengthOf(VersusGame& game, int slot) {
    const std::optional<ComputerSeat>& computer = game.scene().match().computer(slot);
    return computer ? std::optional<BotStrength>(computer->pilot.strength()) : std::nullopt;
}

// Every strength can go to every seat: the strength is chosen first, so the
// computer that fills the last free seat (and so ends the join at once) gets
// it too. A person in the first and one in the last column between them
// leave each seat to a computer once.
TEST(VersusComputers, DChoosesTheStrengthThatCSeatsInEveryFreeSlot) {
    for (const int person : {0, 3}) {
        SCOPED_TRACE("person in slot " + std::to_string(person));
        VersusGame game;
        game.steps(test::kSetupAndFadeInFrames);
        game.tap(person, BTN_D);
        game.tap(person, BTN_C);
        EXPECT_EQ(game.scene().match().nextComputerStrength(), BotStrength::Easy) << "only a confirmed player chooses";
        for (int slot = 0; slot < kVersusSlots; ++slot) EXPECT_FALSE(strengthOf(game, slot)) << slot;

        game.tapA({person});
        const BotStrength chosen[] = {BotStrength::Steady, BotStrength::Medium, BotStrength::Sharp,
                                      BotStrength::Hard,   BotStrength::Easy,   BotStrength::Steady};
        for (const BotStrength strength : chosen) {
            game.tap(person, BTN_D);
            EXPECT_EQ(game.scene().match().nextComputerStrength(), strength);
        }
        for (int press = 0; press < 3; ++press) game.tap(person, BTN_D);
        ASSERT_EQ(game.scene().match().nextComputerStrength(), BotStrength::Hard);
        for (int seat = 0; seat < 3; ++seat) game.tap(person, BTN_C);
        for (int slot = 0; slot < kVersusSlots; ++slot) {
            if (slot == person) continue;
            EXPECT_EQ(strengthOf(game, slot), BotStrength::Hard) << slot;
            EXPECT_EQ(game.state(slot), PanelState::Ok) << "the computer confirmed with its own A";
        }
        EXPECT_EQ(game.phase(), VersusPhase::Countdown) << "no slot asks any more: the join is over";
    }
}

// A second C before the first computer has confirmed seats a second
// computer in the next free slot, whatever the parity of the frame it came in.
TEST(VersusComputers, TwoQuickCPressesSeatTwoComputers) {
    for (const int lead : {0, 1}) {
        for (const int gap : {1, 2}) {
            SCOPED_TRACE("lead " + std::to_string(lead) + " gap " + std::to_string(gap));
            VersusGame game;
            game.steps(test::kSetupAndFadeInFrames);
            game.tapA({0});
            game.steps(lead);
            InputState& input = game.game->input();
            input.setKey(true, BTN_C);
            game.step();
            input.setKey(false, BTN_C);
            if (gap == 2) game.step();
            input.setKey(true, BTN_C);  // latched: counts as a press even one frame on
            game.step();
            input.setKey(false, BTN_C);
            game.steps(4);
            EXPECT_EQ(strengthOf(game, 1), BotStrength::Easy);
            EXPECT_EQ(strengthOf(game, 2), BotStrength::Easy);
            EXPECT_FALSE(strengthOf(game, 3));
            EXPECT_EQ(game.state(1), PanelState::Ok);
            EXPECT_EQ(game.state(2), PanelState::Ok);
            EXPECT_EQ(game.state(3), PanelState::Ready);
        }
    }
}

// The font.bmp text of this frame on one row, left to right.
std::string textOnRow(const VersusGame& game, float y) {
    std::vector<DrawRecord> glyphs;
    for (const DrawRecord& record : game.drawsOf(IMG_FONT))
        if (record.y == y) glyphs.push_back(record);
    std::sort(glyphs.begin(), glyphs.end(), [](const DrawRecord& a, const DrawRecord& b) { return a.x < b.x; });
    std::string text;
    for (std::size_t k = 0; k < glyphs.size(); ++k) {
        if (k > 0) text.append(static_cast<std::size_t>((glyphs[k].x - glyphs[k - 1].x) / 6.0f) - 1, ' ');
        text += static_cast<char>(glyphs[k].source.left / 8 + 32);
    }
    return text;
}

// The keyboard's strength button is V, and the hint says which strength the
// next computer gets.
TEST(VersusComputers, TheJoinHintNamesTheKeysAndTheNextStrength) {
    VersusGame game(test::Images::Loaded);
    game.steps(test::kSetupAndFadeInFrames);
    game.step();
    EXPECT_EQ(textOnRow(game, 230), "C:ADD COMPUTER V:STRENGTH EASY");
    game.tapA({0});
    game.tap(0, BTN_D);
    EXPECT_EQ(textOnRow(game, 230), "C:ADD COMPUTER V:STRENGTH STEADY");
    EXPECT_EQ(computerJoinHint("Right Shift", "Keypad 8", BotStrength::Hard),
              "Right Shift:ADD COMPUTER Keypad 8:STRENGTH HARD");
}

// A computer presses inside the match, never through the game's input: the
// input outlives the scene, and no computer may go on pressing in the title.
// Its well still answers it, a frame after it decided, like a pad's.
TEST(VersusComputers, ComputersPressInsideTheMatchAndNeverThroughTheInput) {
    for (const bool throughQuitPrompt : {false, true}) {
        const test::DataFolder data;  // the match played a round: its replay is kept there
        VersusGame game(test::Images::Skipped, "", data.path());
        game.steps(test::kSetupAndFadeInFrames);
        game.tapA({0});
        game.tap(0, BTN_C);
        ASSERT_TRUE(strengthOf(game, 1));
        game.tap(0, BTN_C);
        game.stepUntil(VersusPhase::Play);
        int framesPressed = 0;
        for (int frame = 0; frame < 600; ++frame) {
            const int decided = game.scene().match().computer(1)->nextBits;
            game.step();
            EXPECT_EQ(game.scene().match().computer(1)->buttons.held, decided) << frame;
            ASSERT_EQ(game.game->input().query(1, InputQuery::Held), 0) << frame;
            if (decided != 0) framesPressed += 1;
        }
        EXPECT_GT(framesPressed, 0) << "the computer played";
        if (throughQuitPrompt)
            game.scene().keepProgress();
        else
            game.scene().match().phase = VersusPhase::Leave;
        game.steps(2);
        for (int slot = 0; slot < kVersusSlots; ++slot)
            EXPECT_EQ(game.game->input().query(slot, InputQuery::Held), 0) << throughQuitPrompt;
    }
}

}  // namespace
}  // namespace morvane
