// The versus game's sound requests: joining, the count-down, a top-out, the
// garbage and the end of a round, each in its own frame.
#include <string>
#include <vector>

#include "versus/VersusGame.h"

namespace morvane {
namespace {

std::vector<std::string> soundsOfLastFrame(const test::VersusGame& game) {
    // The platform keeps every request ever made, so only those tagged with the last presented
    // frame are kept.
    std::vector<std::string> names;
    for (const SoundRequest& request : game.platform.sounds())
        if (request.frame == game.platform.presentedFrames()) names.push_back(cueName(request.cue));
    return names;
}

bool lastFrameHas(const test::VersusGame& game, const std::string& name) {
    const std::vector<std::string> names = soundsOfLastFrame(game);
    return std::find(names.begin(), names.end(), name) != names.end();
}

TEST(VersusSound, JoiningAndTheCountDownSoundInTheirFrames) {
    test::VersusGame game;
    game.steps(test::kSetupAndFadeInFrames);
    EXPECT_EQ(game.platform.music(), MusicTrack::Versus);
    game.tapA({0, 2});
    // Two players joining in the same frame give two separate join cues.
    EXPECT_EQ(soundsOfLastFrame(game), (std::vector<std::string>{"versus_join", "versus_join"}));
    game.scene().match().timer = test::kJoinFrames;
    game.step();
    EXPECT_TRUE(lastFrameHas(game, "versus_ready"));
    std::vector<std::pair<int, std::string>> heard;
    // Frames are counted from 1 after the count-down begins, so the expected cues fall 29 or 30
    // frames apart.
    for (int frame = 1; frame <= test::kCountdownFrames; ++frame) {
        game.step();
        for (const std::string& name : soundsOfLastFrame(game))
            if (name.rfind("count", 0) == 0) heard.emplace_back(frame, name);
    }
    const std::vector<std::pair<int, std::string>> expected = {
        {1, "count3"}, {30, "count2"}, {60, "count1"}, {90, "count_go"}};
    EXPECT_EQ(heard, expected);
}

TEST(VersusSound, TopOutAndTheWinnerSoundWhenTheRoundEnds) {
    test::VersusGame game;
    game.startRound({0, 1});
    game.blockSpawn(1);
    game.stepUntil(VersusPhase::RoundOver);
    EXPECT_EQ(game.state(0), PanelState::Won);
    EXPECT_TRUE(lastFrameHas(game, "versus_win"));
    bool toppedOut = false;
    // The whole history is searched, because the top-out can sound in an earlier frame than the
    // round's end.
    for (const SoundRequest& request : game.platform.sounds())
        toppedOut = toppedOut || request.cue.id == SoundId::TopOut;
    EXPECT_TRUE(toppedOut);
}

TEST(VersusSound, RoundWithoutAWinnerSoundsTheLoss) {
    test::VersusGame game;
    game.startRound({1, 3});
    game.blockSpawn(1);
    game.blockSpawn(3);
    game.step();
    ASSERT_EQ(game.phase(), VersusPhase::RoundOver);
    EXPECT_TRUE(lastFrameHas(game, "versus_lose"));
    EXPECT_FALSE(lastFrameHas(game, "versus_win"));
}

TEST(VersusSound, ClearingLockSendsGarbageWithItsSound) {
    test::VersusGame game;
    game.startRound({0, 1});
    // The faked two-row lock takes effect in the first frame of play, and that frame must carry
    // the garbage cue.
    game.fakeLock(0, 2);
    game.step();
    EXPECT_TRUE(lastFrameHas(game, "garbage_sent"));
}

}  // namespace
}  // namespace morvane
