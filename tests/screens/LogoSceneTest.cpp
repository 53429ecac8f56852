// The logo's timing and look: 65 frames in, up to 64 held, 64 out, then the
// title; a held button shortens only the hold.
#include <gtest/gtest.h>

#include <cmath>

#include "graphics/TextureIds.h"
#include "support/HeadlessGame.h"

namespace morvane {
namespace {

TEST(LogoScene, LastsOneHundredNinetyThreeFramesThenTheTitleRuns) {
    test::HeadlessGame game;
    for (int frame = 1; frame <= 193; ++frame) {
        game.step();
        ASSERT_EQ(game.game.currentScene(), SceneId::Logo) << frame;
    }
    game.step();
    EXPECT_EQ(game.game.currentScene(), SceneId::Title);
    EXPECT_EQ(game.scene().timer, 1);
}

TEST(LogoScene, FadesInAdditivelyWhileGlidingDownThenHoldsAtRest) {
    test::HeadlessGame game;
    game.step();
    std::vector<DrawRecord> logo = game.drawsOf(IMG_LOGO);
    ASSERT_EQ(logo.size(), 1u);
    EXPECT_FLOAT_EQ(logo[0].x, 128);
    EXPECT_FLOAT_EQ(logo[0].y, 64);
    EXPECT_EQ(logo[0].alpha, 0);
    EXPECT_EQ(logo[0].blendMode, 2);
    EXPECT_EQ(logo[0].source, (SourceRect{0, 0, 64, 32}));
    game.step();
    EXPECT_FLOAT_EQ(game.drawsOf(IMG_LOGO)[0].y, 66);
    EXPECT_EQ(game.drawsOf(IMG_LOGO)[0].alpha, 4);
    game.steps(63);
    logo = game.drawsOf(IMG_LOGO);
    EXPECT_EQ(logo[0].alpha, 254) << "alpha 256 in the last fade-in frame is limited";
    EXPECT_NEAR(logo[0].y, 96 - 32 * std::pow(15.0 / 16.0, 64), 1e-3);
    game.step();
    logo = game.drawsOf(IMG_LOGO);
    EXPECT_FLOAT_EQ(logo[0].y, 96);
    EXPECT_EQ(logo[0].blendMode, 1);
    EXPECT_EQ(game.scene().phase, 1);
}

TEST(LogoScene, HeldButtonCutsTheHoldButNotTheFades) {
    test::HeadlessGame game;
    game.steps(10);
    game.press(BTN_C);
    game.steps(55);
    EXPECT_EQ(game.scene().phase, 1) << "input during the fade-in is ignored";
    game.step();  // frame 66: first hold frame sees the held button
    EXPECT_EQ(game.scene().phase, 2);
    game.release(BTN_C);
    game.steps(64);
    EXPECT_EQ(game.game.currentScene(), SceneId::Logo);
    EXPECT_EQ(game.drawsOf(IMG_LOGO)[0].alpha, 0) << "alpha -1 in the last fade-out frame";
    game.step();
    EXPECT_EQ(game.game.currentScene(), SceneId::Title);
}

// Whatever the player reaches for first: a pad of any player, the second
// set of keys, or Enter cuts the hold like player 0's keys.
TEST(LogoScene, AnyPlayersButtonOrEnterCutsTheHold) {
    const struct {
        const char* what;
        Key key;
        int pad;  // -1: the key above
    } cases[] = {{"Enter", Key::Enter, -1}, {"second keys", Key::B2, -1}, {"pad 2", Key::Up, 2}};
    for (const auto& c : cases) {
        test::HeadlessGame game;
        if (c.pad >= 0) game.platform.plugPads(c.pad + 1);  // a pad of player 1 would take the second keys
        game.steps(66);
        ASSERT_EQ(game.scene().phase, 1) << c.what;
        if (c.pad < 0) {
            game.game.input().setKey(c.key, true);
        } else {
            PadReading reading;
            reading.buttons = 1;
            game.platform.setPad(c.pad, reading);
        }
        game.step();
        EXPECT_EQ(game.scene().phase, 2) << c.what;
    }
}

}  // namespace
}  // namespace morvane
