// The end of a match: computers never start a round among themselves, so a
// match ends once the people stop confirming, and its replay is kept. A match
// is guarded from its first confirm until it has been recorded; leaving it
// through the quit prompt keeps its replay when a round was played.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>

#include "playback/ReplayViewer.h"
#include "replay/ReplayFile.h"
#include "replay/ReplayFixture.h"
#include "replay/ReplayStore.h"
#include "versus/VersusGame.h"

namespace morvane {
namespace {

using test::VersusGame;

constexpr int kRoundLimit = 60000;  // frames; a round of computers ends long before

std::optional<Replay> keptReplay(const test::DataFolder& data) {
    ReplayError error{};
    std::optional<Replay> replay = loadReplay(versusReplayPath(data.path()), data.path(), error);
    EXPECT_TRUE(replay) << error.what;
    return replay;
}

// The replay played back on the game's own renderer, to its end.
ReplayOutcome playBack(VersusGame& game, const Replay& replay, const std::string& folder) {
    ReplayViewer viewer(std::make_shared<const Replay>(replay), game.game->renderer(), game.game->textures().data(),
                        folder);
    InputState& input = game.game->input();
    for (int frame = 0; frame < kRoundLimit && !viewer.player().ended(); ++frame) {
        input.update();
        game.game->renderer().beginFrame(true);
        viewer.update(input);
    }
    EXPECT_TRUE(viewer.player().ended());
    return viewer.player().outcome();
}

// One person seats three computers, plays a round (by letting the well fill)
// and then stops confirming: the computers wait for a person, the join runs
// out and the match fades out to the title, and its replay plays back to the
// same end.
TEST(VersusMatchEnd, ComputersWaitForAPersonSoTheMatchEndsAndIsKept) {
    test::DataFolder data;
    VersusGame game(test::Images::Skipped, "", data.path());
    game.steps(test::kSetupAndFadeInFrames);
    game.tapA({0});
    for (int seat = 0; seat < 3; ++seat) game.tap(0, BTN_C);
    game.stepUntil(VersusPhase::Play, 400);
    game.stepUntil(VersusPhase::RoundOver, kRoundLimit);
    EXPECT_EQ(game.state(0), PanelState::Lost) << "the idle player tops out";
    game.stepUntil(VersusPhase::Join, test::kRoundOverFrames + 1);
    game.steps(test::kJoinFrames - 1);
    for (int slot = 0; slot < kVersusSlots; ++slot) EXPECT_EQ(game.state(slot), PanelState::Ready) << slot;
    EXPECT_TRUE(game.scene().guardsProgress()) << "the match goes on until it has faded out";
    game.step();
    EXPECT_EQ(game.phase(), VersusPhase::FadeOut);
    game.stepUntil(VersusPhase::Leave, 40);
    game.step();
    EXPECT_FALSE(game.scene().guardsProgress());

    const std::optional<Replay> replay = keptReplay(data);
    ASSERT_TRUE(replay);
    int wins = 0;
    for (const std::uint8_t slotWins : replay->outcome.wins) wins += slotWins;
    EXPECT_LE(wins, 1);
    EXPECT_EQ(playBack(game, *replay, data.path()), replay->outcome);
}

// Pauses while the computers play: in a held frame their buttons are sampled
// as a pad's would be, in the game and in its replay alike, so the replay
// plays the same round to the same end.
TEST(VersusMatchEnd, PausesWhileComputersPlayAreReplayedAlike) {
    test::DataFolder data;
    VersusGame game(test::Images::Skipped, "", data.path());
    game.steps(test::kSetupAndFadeInFrames);
    game.tapA({0});
    for (int press = 0; press < 4; ++press) game.tap(0, BTN_D);  // HARD: a tap every other frame
    for (int seat = 0; seat < 3; ++seat) game.tap(0, BTN_C);
    game.stepUntil(VersusPhase::Play, 400);
    auto tapStart = [&game] {
        PadReading reading;
        reading.controller = true;
        reading.controllerBits = CMD_PAUSE;
        game.platform.setPad(2, reading);
        game.step();
        game.platform.setPad(2, PadReading{});
    };
    for (int pause = 0; pause < 60; ++pause) {
        game.steps(3 + pause % 7);
        tapStart();
        ASSERT_TRUE(game.game->pause().paused()) << pause;
        game.steps(1 + pause % 3);
        tapStart();
        ASSERT_FALSE(game.game->pause().paused()) << pause;
    }
    game.stepUntil(VersusPhase::RoundOver, kRoundLimit);
    game.stepUntil(VersusPhase::Leave, test::kRoundOverFrames + test::kJoinFrames + 40);
    game.step();

    const std::optional<Replay> replay = keptReplay(data);
    ASSERT_TRUE(replay);
    EXPECT_EQ(playBack(game, *replay, data.path()), replay->outcome);
}

TEST(VersusMatchEnd, TheMatchIsGuardedFromItsFirstConfirm) {
    test::DataFolder data;
    VersusGame game(test::Images::Skipped, "", data.path());
    game.steps(test::kSetupAndFadeInFrames + 10);
    EXPECT_FALSE(game.scene().guardsProgress()) << "nobody has joined yet";
    game.tapA({2});
    EXPECT_TRUE(game.scene().guardsProgress());
    game.scene().keepProgress();
    EXPECT_FALSE(game.scene().guardsProgress());
    EXPECT_FALSE(std::filesystem::exists(versusReplayPath(data.path()))) << "no round was played";
}

// Quit in the middle of a round: the match so far is kept, the frame of the
// quit its last.
TEST(VersusMatchEnd, LeavingThroughTheQuitPromptKeepsAPlayedMatch) {
    test::DataFolder data;
    VersusGame game(test::Images::Skipped, "", data.path());
    game.startRound({0, 1});
    game.steps(200);
    ASSERT_TRUE(game.scene().guardsProgress());
    game.scene().keepProgress();
    EXPECT_FALSE(game.scene().guardsProgress());
    const std::optional<Replay> replay = keptReplay(data);
    ASSERT_TRUE(replay);
    EXPECT_EQ(replay->kind, ReplayKind::Versus);
    EXPECT_EQ(replay->outcome.time, static_cast<std::int32_t>(game.scene().recorder.framesRecorded()));
    EXPECT_EQ(replay->frames.size(), game.scene().recorder.framesRecorded());
}

}  // namespace
}  // namespace morvane
