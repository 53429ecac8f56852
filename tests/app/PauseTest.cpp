// The pause around a running single-player game, driven through the real game
// from key scripts: what it freezes, how it resumes, Escape's two steps in
// play and one step in menus, focus loss, and short taps.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HeadlessRun.h"
#include "core/Random.h"
#include "screens/SingleGameScene.h"

namespace morvane {
namespace {

// With these ticks, Z at 262 and 362 starts an EASY game whose count-down
// runs frames 363-482; play begins at 483.
constexpr std::uint32_t kTicks = 7000;
constexpr const char* kToEasyPlay = "262 +Z\n264 -Z\n362 +Z\n363 -Z\n";
constexpr const char* kToEasyPlayWithEnter = "262 +ENTER\n264 -ENTER\n362 +SPACE\n363 -SPACE\n";
constexpr int kFirstPlayFrame = 483;

// Everything of the game that moves, the board without its service pointers,
// so that two runs compare too.
struct SingleState {
    int phase, timer, playTime, score, level, fallCount, combo, anim10;
    Board board;
    bool operator==(const SingleState&) const = default;
};

SingleState stateOf(HeadlessRun& run) {
    const SingleGame& game = dynamic_cast<const SingleGameScene&>(run.game().scene()).game;
    SingleState state{game.phase, game.timer,     game.playTime, game.score,
                      game.level, game.fallCount, game.combo,    static_cast<int>(game.anim * 10),
                      game.board};
    state.board.rules = nullptr;
    return state;
}

HeadlessRun runOf(const std::string& keys) {
    ScriptError error;
    std::optional<KeyScript> script = parseKeyScript(keys, error);
    EXPECT_TRUE(script) << error.line << ": " << error.message;
    return HeadlessRun({0, kTicks, script ? *script : KeyScript{}});
}

void stepTo(HeadlessRun& run, int frame) {
    while (run.frame() < frame) ASSERT_TRUE(run.stepFrame()) << "quit before frame " << run.frame() + 1;
}

// The random generator belongs to the process, so the two runs go one after
// the other rather than side by side.
TEST(Pause, FreezesEverythingOfASingleGameAndResumesWhereItStood) {
    constexpr int kPauseFrames = 301;  // 600..899 paused, 900 resumes
    std::vector<SingleState> neverPaused;
    HeadlessRun never = runOf(kToEasyPlay);
    for (int frame = 600; frame <= 1000; ++frame) {
        stepTo(never, frame);
        neverPaused.push_back(stateOf(never));
    }
    HeadlessRun paused = runOf(std::string(kToEasyPlay) + "600 +P\n602 -P\n900 +P\n901 -P\n");
    stepTo(paused, 599);
    const SingleState before = stateOf(paused);
    for (int frame = 600; frame <= 900; ++frame) {
        stepTo(paused, frame);
        ASSERT_EQ(stateOf(paused), before) << "frame " << frame;
        EXPECT_EQ(paused.game().pause().paused(), frame < 900) << "frame " << frame;
    }
    // From the frame after the resume on, the game runs as one never paused.
    for (int frame = 600; frame <= 1000; ++frame) {
        stepTo(paused, frame + kPauseFrames);
        ASSERT_EQ(stateOf(paused), neverPaused[frame - 600]) << "unpaused frame " << frame;
    }
}

// The kept picture is put back under the dimming every paused frame: were it
// not, the dimming would stack and the game fade to black within seconds.
TEST(Pause, ThePausedPictureStaysTheSameFromFrameToFrame) {
    HeadlessRun run = runOf(std::string(kToEasyPlay) + "600 +P\n601 -P\n");
    stepTo(run, 602);
    const std::vector<std::uint32_t> first = run.platform().lastFrame();
    stepTo(run, 722);
    ASSERT_TRUE(run.game().pause().paused());
    EXPECT_TRUE(run.platform().lastFrame() == first) << "two seconds of pause changed the picture";
}

// A paused game is a still screen: once the pause is on it, nothing more goes
// to the screen, and what the screen holds is the paused picture.
TEST(Pause, ThePausedScreenIsShownOnceAndThenLeftAlone) {
    HeadlessRun run = runOf(std::string(kToEasyPlay) + "600 +P\n601 -P\n");
    stepTo(run, 601);
    const int shown = run.platform().shownFrames();
    stepTo(run, 720);
    EXPECT_EQ(run.platform().shownFrames(), shown);
    EXPECT_EQ(run.platform().presentedFrames(), 720) << "every step still hands its frame over";
    EXPECT_TRUE(run.platform().shownPicture() == run.platform().lastFrame());
}

TEST(Pause, OnlyARunningGamePauses) {
    HeadlessRun run = runOf(std::string(kToEasyPlay) + "200 +P\n201 -P\n400 +P\n401 -P\n");
    stepTo(run, 200);
    EXPECT_FALSE(run.game().pause().paused()) << "title";
    stepTo(run, 400);
    EXPECT_TRUE(run.game().pause().paused()) << "count-down";
}

TEST(Pause, EnterAndSpaceConfirmInMenusAndEnterPausesInPlayWithoutTurning) {
    HeadlessRun run = runOf(std::string(kToEasyPlayWithEnter) + "600 +ENTER\n601 -ENTER\n");
    stepTo(run, kFirstPlayFrame);
    EXPECT_EQ(stateOf(run).phase, static_cast<int>(SinglePhase::Play));
    stepTo(run, 599);
    const SingleState before = stateOf(run);
    stepTo(run, 600);
    EXPECT_TRUE(run.game().pause().paused());
    EXPECT_EQ(stateOf(run), before);
}

// Escape in play asks first, with PLAY ON chosen; Escape again quits before
// the next step. The turn keys do nothing in the prompt's first half second
// (Escape at 600 opens it, 601-630), so a player who keeps turning after an
// accidental Escape loses nothing; after it Z takes the chosen line and X
// plays on. Up and down stop at the first and the last line.
TEST(Pause, EscapeInPlayOpensTheQuitPromptWhichPlaysOnUnlessAskedTwice) {
    const struct {
        const char* answer;
        bool quits;
        bool asking;  // the prompt is still open at frame 720
    } cases[] = {
        {"700 +ESC\n701 -ESC\n", true, true},
        {"700 +Z\n701 -Z\n", false, false},
        {"700 +X\n701 -X\n", false, false},
        {"602 +Z\n603 -Z\n610 +X\n611 -X\n620 +C\n621 -C\n630 +Z\n631 -Z\n", false, true},
        {"603 +DOWN\n604 -DOWN\n606 +DOWN\n607 -DOWN\n612 +Z\n613 -Z\n", false, true},
        {"603 +DOWN\n604 -DOWN\n606 +DOWN\n607 -DOWN\n609 +DOWN\n610 -DOWN\n700 +Z\n701 -Z\n", true, true},
        {"603 +DOWN\n604 -DOWN\n606 +UP\n607 -UP\n609 +UP\n610 -UP\n700 +Z\n701 -Z\n", false, false},
        {"631 +Z\n632 -Z\n", false, false},
    };
    for (const auto& c : cases) {
        HeadlessRun run = runOf(std::string(kToEasyPlay) + "600 +ESC\n601 -ESC\n" + c.answer);
        stepTo(run, 600);
        EXPECT_TRUE(run.game().pause().quitPrompt()) << c.answer;
        EXPECT_EQ(run.game().pause().promptChoice(), PauseExit::PlayOn) << c.answer;
        bool ran = true;
        while (ran && run.frame() < 720) ran = run.stepFrame();
        EXPECT_EQ(run.platform().quitRequested(), c.quits) << c.answer;
        EXPECT_EQ(ran, !c.quits) << c.answer;
        EXPECT_EQ(run.game().pause().quitPrompt(), c.asking) << c.answer;
        EXPECT_EQ(run.game().currentScene(), SceneId::SingleGame) << c.answer;
    }
}

TEST(Pause, EscapeOutsideAGameQuitsWhenLetGoAsBefore) {
    HeadlessRun run = runOf("100 +ESC\n150 -ESC\n");
    stepTo(run, 149);
    EXPECT_FALSE(run.platform().quitRequested());
    EXPECT_FALSE(run.stepFrame());
    EXPECT_EQ(run.frame(), 149);
}

TEST(Pause, FocusLossShowsThePauseWhichStaysUntilThePlayerResumes) {
    HeadlessRun run = runOf(std::string(kToEasyPlay) + "600 -FOCUS\n700 +FOCUS\n800 +P\n801 -P\n");
    stepTo(run, 599);
    const SingleState before = stateOf(run);
    const int presented = run.platform().presentedFrames();
    stepTo(run, 600);
    EXPECT_TRUE(run.game().pause().paused());
    EXPECT_EQ(run.platform().presentedFrames(), presented + 1) << "the pause is shown once";
    stepTo(run, 799);
    EXPECT_TRUE(run.game().pause().paused());
    EXPECT_EQ(stateOf(run), before);
    stepTo(run, 801);
    EXPECT_FALSE(run.game().pause().paused());
    EXPECT_NE(stateOf(run), before);
}

// Each tap goes down and up before the same step: all three move the piece.
TEST(Pause, TapsShorterThanAFrameEachMoveThePiece) {
    HeadlessRun run =
        runOf(std::string(kToEasyPlay) + "600 +LEFT\n600 -LEFT\n603 +LEFT\n603 -LEFT\n606 +LEFT\n606 -LEFT\n");
    stepTo(run, 599);
    const int x = stateOf(run).board.pieceX;
    stepTo(run, 610);
    EXPECT_EQ(stateOf(run).board.pieceX, x - 3);
}

}  // namespace
}  // namespace morvane
