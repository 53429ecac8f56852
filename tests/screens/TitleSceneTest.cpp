// The title menu: cursor moves with wrap, confirmation, the idle timeout and
// the timing of slide-in and leaving.
#include <gtest/gtest.h>

#include "graphics/TextureIds.h"
#include "screens/TitleScene.h"
#include "support/HeadlessGame.h"

namespace morvane {
namespace {

// The fixture runs this many frames with no input before each test; after them the title is in
// phase 1, the menu, with its timer at 1.
constexpr int kSlideInFrames = 65;
// After a confirm the next scene is still not current when these frames have run, and it is
// current one step later: the request is written in the last of them and the switch follows in the
// next frame.
constexpr int kLeavingFrames = 64;

// A game whose first scene is the title, already in its menu.
class TitleFixture : public ::testing::Test {
protected:
    // Each test starts in the menu with the cursor on item 0 and no key held.
    void SetUp() override { game.steps(kSlideInFrames); }
    // Valid only while the title is still the current scene; after the switch to the chosen screen
    // this cast would name the wrong type.
    TitleScene& title() { return static_cast<TitleScene&>(game.scene()); }

    // Logo is the scene the game asks for first, so the title runs at once; every other id goes to
    // the real factory, so a confirmed item leads to a real Versus, Ranking or Options screen.
    test::HeadlessGame game{[](SceneId id) -> std::unique_ptr<Scene> {
        if (id == SceneId::Logo) return std::make_unique<TitleScene>();
        return makeScene(id);
    }};
};

TEST_F(TitleFixture, SlideInEndsWithTheMenuOnItemZero) {
    EXPECT_EQ(title().phase, 1);
    EXPECT_EQ(title().cursor, 0);
    EXPECT_EQ(title().timer, 1) << "the phase change's frame already counts";
}

TEST_F(TitleFixture, CursorWrapsBothWaysAndUpWithDownStays) {
    // A key goes down again only after a frame in which it was up.
    game.tap(BTN_UP);
    EXPECT_EQ(title().cursor, 4) << "OPTIONS, the last item";
    game.tap(BTN_DOWN);
    EXPECT_EQ(title().cursor, 0);
    // A quiet frame, so that DOWN, pressed in the last tap, counts as a new press in the next one.
    game.step();
    game.tap(BTN_UP | BTN_DOWN);
    EXPECT_EQ(title().cursor, 0);
    game.step();
    // Two separate presses of DOWN, with a release between, move the cursor 0 to 1 to 2.
    game.tap(BTN_DOWN);
    game.step();
    game.tap(BTN_DOWN);
    EXPECT_EQ(title().cursor, 2);
}

TEST_F(TitleFixture, HighlightedItemAndGlidingFrameFollowTheCursor) {
    game.tap(BTN_DOWN);
    // Per these checks, the sixth draw of the words image is the gliding selection frame and the
    // fifth is the highlighted item; rows lie 16 pixels apart from y 128, so a quarter of the way
    // to row 1 is 128 + 4.
    const std::vector<DrawRecord> words = game.drawsOf(IMG_WORDS);
    ASSERT_EQ(words.size(), 6u);
    EXPECT_EQ(words[4].source, (SourceRect{80, 0, 160, 16})) << "item 0 was highlighted when drawn";
    EXPECT_FLOAT_EQ(words[5].x, 184);
    game.step();
    const std::vector<DrawRecord> next = game.drawsOf(IMG_WORDS);
    EXPECT_EQ(next[4].source, (SourceRect{80, 16, 160, 32}));
    EXPECT_FLOAT_EQ(next[5].y, 128 + 4) << "a quarter of the way to row 1, rounded";
}

// The move is applied before the confirm in the same frame, so A picks item 1, which leads to
// Versus.
TEST_F(TitleFixture, ConfirmWithAMoveChoosesTheNewItemAndLeaves) {
    game.tap(BTN_DOWN | BTN_A);
    EXPECT_EQ(title().choice, 1);
    EXPECT_EQ(title().phase, 2);
    game.steps(kLeavingFrames);
    EXPECT_NE(game.game.currentScene(), SceneId::Versus) << "the request is written in the last leaving frame";
    game.step();
    EXPECT_EQ(game.game.currentScene(), SceneId::Versus);
}

// The press moves the cursor once at once; in the four frames after the fourteenth, the held key
// moves it two more times, from 1 to 3.
TEST_F(TitleFixture, HeldDownMovesAtTheAutoRepeatRate) {
    game.press(BTN_DOWN);
    game.steps(14);
    EXPECT_EQ(title().cursor, 1) << "only the press itself within the first fourteen frames";
    game.steps(4);
    EXPECT_EQ(title().cursor, 3);
}

// The menu timer is at 1 when the test starts, so 479 more steps make the tap frame its 480th; the
// timeout then wins over the A pressed in the same frame and leads to Ranking.
TEST_F(TitleFixture, TimeoutInTheFourHundredEightiethFrameOverridesAConfirm) {
    game.steps(479);
    EXPECT_EQ(title().phase, 1);
    game.tap(BTN_A);
    EXPECT_EQ(title().choice, TitleScene::kTimeoutChoice);
    game.step();
    EXPECT_EQ(game.drawsOf(IMG_WORDS).size(), 5u) << "at the timeout no selection frame flies";
    game.steps(kLeavingFrames);
    EXPECT_EQ(game.game.currentScene(), SceneId::Ranking);
}

// OPTIONS sits under the four first items; its narrower words are centred
// where an item goes, and confirming it opens the options screen.
TEST_F(TitleFixture, OptionsIsTheFifthItemAndLeadsToTheOptionsScreen) {
    // Up from item 0 wraps to OPTIONS; the step lets the drawn highlight catch up with the cursor.
    game.tap(BTN_UP);
    game.step();
    const std::vector<DrawRecord> words = game.drawsOf(IMG_WORDS);
    ASSERT_EQ(words.size(), 6u);
    EXPECT_EQ(words[4].source, (SourceRect{192, 208, 256, 224})) << "OPTIONS highlighted";
    EXPECT_FLOAT_EQ(words[4].x, 192 + 8);
    EXPECT_FLOAT_EQ(words[4].y, 128 + 16 * 4);
    game.tap(BTN_A);
    EXPECT_EQ(title().choice, 4);
    // The leaving frames plus the frame of the switch itself.
    game.steps(kLeavingFrames + 1);
    EXPECT_EQ(game.game.currentScene(), SceneId::Options);
    EXPECT_EQ(game.platform.musicChanges().size(), 1u) << "the title's music plays on into the options";
}

TEST_F(TitleFixture, SelectionFrameDriftsRightThenFliesOffLeft) {
    game.tap(BTN_A);
    game.step();
    const float first = game.drawsOf(IMG_WORDS).back().x;
    EXPECT_GT(first, 192);
    game.steps(29);
    EXPECT_LT(game.drawsOf(IMG_WORDS).back().x, 192);
    game.steps(20);
    EXPECT_LT(game.drawsOf(IMG_WORDS).back().x, -60);
}

// Down and A are held from the very first frame, through the whole slide-in, and still leave the
// cursor on item 0.
TEST(TitleScene, InputDuringTheSlideInIsIgnored) {
    test::HeadlessGame game{[](SceneId id) -> std::unique_ptr<Scene> {
        if (id == SceneId::Logo) return std::make_unique<TitleScene>();
        return makeScene(id);
    }};
    game.press(BTN_DOWN | BTN_A);
    game.steps(kSlideInFrames);
    auto& title = static_cast<TitleScene&>(game.scene());
    EXPECT_EQ(title.phase, 1);
    EXPECT_EQ(title.cursor, 0);
}

}  // namespace
}  // namespace morvane
