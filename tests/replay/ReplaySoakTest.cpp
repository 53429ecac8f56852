// Many short games of random play in every mode and a versus match, each
// recorded as it is played and then played back: the boards, scores, levels
// and times must come out identical, also when the playback is watched at
// four times the speed and paused on the way.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <random>

#include "ReplayFixture.h"
#include "app/Game.h"
#include "input/InputState.h"
#include "platform/HeadlessPlatform.h"
#include "playback/ReplayViewer.h"
#include "playback/ReplayedGame.h"
#include "screens/ReplayVerdict.h"
#include "screens/SingleGameScene.h"
#include "screens/VersusScene.h"

namespace morvane::test {
namespace {

constexpr int kMaxFrames = 40000;
constexpr int kPausedFrames = 47;  // odd: the auto-repeat's parity moves on while the game stands still
constexpr int kHoldAfterPause = 6;

// A board as values: each game loads rule tables of its own.
Board plain(Board board) {
    board.rules = nullptr;
    return board;
}

// The game without images (every draw skipped), starting in one scene, with
// joystick 0 present for player 0 beside the keyboard and joystick 1 for
// player 1.
class SoakGame {
public:
    SoakGame(const std::string& dataFolder, SceneId start, std::uint32_t ticks, int pads = 2) : pads_(pads) {
        platform.setPadCount(pads);
        platform.setTickCount(ticks);
        const std::filesystem::path runFolder = std::filesystem::current_path();
        std::filesystem::current_path(empty.path());
        game = std::make_unique<Game>(platform, [dataFolder, start](SceneId id) -> std::unique_ptr<Scene> {
            if (id == SceneId::Logo && start == SceneId::Versus) return std::make_unique<VersusScene>(dataFolder);
            if (id == SceneId::Logo) return std::make_unique<SingleGameScene>(dataFolder);
            return std::make_unique<Scene>();
        });
        std::filesystem::current_path(runFolder);
    }

    // Holds these bits on the keyboard and on joysticks 0, 1 (and 2) for a frame.
    void step(int keys, int pad0, int pad1, int pad2 = 0) {
        // Keys held on stay held: letting them go first would tap them anew.
        game->input().setKey(false, 0xFF & ~keys);
        game->input().setKey(true, keys);
        platform.setPad(0, padReading(pad0));
        platform.setPad(1, padReading(pad1));
        if (pads_ > 2) platform.setPad(2, padReading(pad2));
        platform.setTickCount(platform.tickCount() + 16);
        game->step();
    }

    TempDir empty;
    HeadlessPlatform platform;
    std::unique_ptr<Game> game;

private:
    int pads_;

    static PadReading padReading(int bits) {
        PadReading reading;
        reading.y = bits & BTN_UP ? 0 : (bits & BTN_DOWN ? 65535 : 32767);
        reading.x = bits & BTN_LEFT ? 0 : (bits & BTN_RIGHT ? 65535 : 32767);
        reading.buttons = (bits & BTN_A ? 1u : 0u) | (bits & BTN_B ? 2u : 0u);
        return reading;
    }
};

// Busy hands: a few buttons at a time, changing often, drops favoured so the
// games end soon.
int randomButtons(std::mt19937& random) {
    const int roll = static_cast<int>(random() % 16);
    if (roll < 5) return BTN_UP;
    if (roll < 8) return 0;
    return static_cast<int>(random() % 256) & ~BTN_D;
}

struct Played {
    Replay replay;
    Board board;
    ReplayOutcome outcome;
};

// Plays games until the one after `continues` continues has ended; a game
// that does not rank goes to the continue prompt, where A starts the next.
// With `pauseAfter`, P is tapped after that many frames of play and again
// kPausedFrames later; left is held from the pause into play.
Played playSingle(const std::string& folder, int mode, std::uint32_t seed, int continues = 0, int pauseAfter = -1) {
    SoakGame soak(folder, SceneId::SingleGame, seed * 7919u);
    std::mt19937 random(seed);
    int held = 0;
    bool continuing = false;
    int playFrames = 0;
    int pauseLeft = 0;
    int holdAfterPause = 0;
    for (int frame = 0; frame < kMaxFrames; ++frame) {
        auto* scene = dynamic_cast<SingleGameScene*>(&soak.game->scene());
        if (scene != nullptr && scene->recorder.finished() && continues == 0) {
            return {*scene->recorder.finished(),
                    plain(scene->game.board),
                    {scene->game.score, scene->game.level, scene->game.playTime, {}}};
        }
        if (scene != nullptr && scene->recorder.finished()) {
            continuing = true;
            held = held != 0 ? 0 : BTN_A;
            soak.step(held, 0, 0);
            continue;
        }
        if (continuing) {
            continuing = false;
            --continues;
        }
        if (scene != nullptr && scene->singlePhase() == SinglePhase::ModeSelect) {
            // Taps down to the mode, then A.
            held = held != 0 ? 0 : (scene->game.menuCursor == mode ? BTN_A : BTN_DOWN);
        } else if (scene == nullptr || scene->singlePhase() < SinglePhase::CountDown) {
            held = 0;  // the menu opens in the frame that seeds the game
        } else if (frame % 3 == 0) {
            held = randomButtons(random);
        }
        const bool playing = scene != nullptr && scene->singlePhase() == SinglePhase::Play;
        const bool pausing = playing && playFrames++ == pauseAfter;
        const bool resuming = pauseLeft > 0 && --pauseLeft == 0;
        if (pausing || resuming) {
            soak.game->input().setKey(Key::Pause, true);
            soak.game->input().setKey(Key::Pause, false);
        }
        if (pausing) pauseLeft = kPausedFrames;
        if (resuming) holdAfterPause = kHoldAfterPause;
        // Left, pressed in the pause and held on after it: already repeating
        // when play goes on.
        if (pauseLeft > 0 || holdAfterPause > 0) held = BTN_LEFT;
        if (pauseLeft == 0 && holdAfterPause > 0) --holdAfterPause;
        soak.step(held, playing && random() % 8 == 0 ? randomButtons(random) : 0, 0);
    }
    ADD_FAILURE() << "the game did not end";
    return {};
}

// Two players join with A, play one round at random and then let the join
// count-down run out, which ends the match. With `enterInCountdown` the two
// are the players of joysticks 1 and 2, and the keyboard's player, who did
// not join, presses Enter in the count-down (it pauses and plays on) and
// taps Space: neither is A there, which would join that player late.
Played playVersus(const std::string& folder, std::uint32_t seed, bool enterInCountdown = false) {
    SoakGame soak(folder, SceneId::Versus, seed, enterInCountdown ? 3 : 2);
    std::mt19937 random(seed);
    bool roundOver = false;
    int countdownFrames = 0;
    int playFrames = 0;
    for (int frame = 0; frame < kMaxFrames; ++frame) {
        auto* scene = dynamic_cast<VersusScene*>(&soak.game->scene());
        if (scene != nullptr && scene->recorder.finished()) return {*scene->recorder.finished(), {}, {}};
        const VersusPhase phase = scene != nullptr ? scene->currentPhase() : VersusPhase::Setup;
        roundOver = roundOver || phase == VersusPhase::RoundOver;
        if (enterInCountdown) {
            countdownFrames += phase == VersusPhase::Countdown ? 1 : 0;
            playFrames += phase == VersusPhase::Play ? 1 : 0;
            const bool pauseTap = countdownFrames >= 3 && countdownFrames < 6;
            const bool heldIntoPlay = countdownFrames >= 30 && playFrames < 90;
            soak.game->input().setKey(Key::Enter, pauseTap || heldIntoPlay);
            soak.game->input().setKey(Key::Space, countdownFrames % 20 == 10);
        }
        const int joinTap = phase == VersusPhase::Join && !roundOver && frame % 2 == 0 ? BTN_A : 0;
        if (enterInCountdown && phase == VersusPhase::Play)
            soak.step(0, 0, randomButtons(random), randomButtons(random));
        else if (enterInCountdown)
            soak.step(0, 0, joinTap, joinTap);
        else if (phase == VersusPhase::Play)
            soak.step(randomButtons(random), randomButtons(random), randomButtons(random));
        else
            soak.step(joinTap, 0, joinTap);
    }
    ADD_FAILURE() << "the match did not end";
    return {};
}

// Plays the replay back on a game of its own; `controls` (C, D) are pressed
// on the viewer's input at these frames.
ReplayPlayer& watch(SoakGame& host, std::optional<ReplayViewer>& viewer, const Replay& replay,
                    const std::string& folder, const std::vector<std::pair<int, int>>& controls) {
    viewer.emplace(std::make_shared<const Replay>(replay), host.game->renderer(), host.game->textures().data(), folder);
    InputState& input = host.game->input();
    std::size_t next = 0;
    for (int frame = 0; frame < kMaxFrames && !viewer->player().ended(); ++frame) {
        input.setKey(false, 0xFF);
        if (next < controls.size() && controls[next].first == frame) input.setKey(true, controls[next++].second);
        input.update();
        host.game->renderer().beginFrame(true);
        viewer->update(input);
    }
    return viewer->player();
}

// Plays the recorded game back on a fresh game and checks it ends as it was
// played: same kind, outcome and final well.
void expectPlaysBackAsPlayed(const Played& played, const std::string& folder) {
    SoakGame host(folder, SceneId::Title, 0);
    std::optional<ReplayViewer> viewer;
    ReplayPlayer& player = watch(host, viewer, played.replay, folder, {});
    ASSERT_TRUE(player.ended());
    EXPECT_EQ(player.playedKind(), played.replay.kind);
    EXPECT_EQ(player.outcome(), played.outcome);
    EXPECT_EQ(plain(player.game().single()->board), played.board);
    ASSERT_TRUE(played.replay.finalChecksum);
    EXPECT_EQ(player.game().finalChecksum(), played.replay.finalChecksum);
}

class ReplaySoak : public ::testing::Test {
protected:
    DataFolder data;
};

TEST_F(ReplaySoak, RandomSingleGamesInEveryModePlayBackExactly) {
    for (int mode = 0; mode < kGameModeCount; ++mode) {
        for (std::uint32_t seed = 1; seed <= 3; ++seed) {
            SCOPED_TRACE("mode " + std::to_string(mode) + " seed " + std::to_string(seed));
            const Played played = playSingle(data.path(), mode, seed + 10u * static_cast<std::uint32_t>(mode));
            ASSERT_EQ(played.replay.kind, static_cast<ReplayKind>(mode));
            EXPECT_EQ(played.replay.outcome, played.outcome);
            EXPECT_GT(played.outcome.time, 0);
            expectPlaysBackAsPlayed(played, data.path());
        }
    }
}

// A continued game starts with the input the continue prompt left behind
// (A still held) and the generator where the last game left it.
TEST_F(ReplaySoak, AContinuedGamePlaysBackExactly) {
    for (const char* file : {"easyscore.dat", "normalscore.dat", "masterscore.dat", "deathscore.dat"})
        std::ofstream(data.file(file)) << "99999999 1 1000 TOP\n";
    for (std::uint32_t seed = 1; seed <= 2; ++seed) {
        const Played played = playSingle(data.path(), static_cast<int>(GameMode::Normal), seed, 2);
        expectPlaysBackAsPlayed(played, data.path());
    }
}

TEST_F(ReplaySoak, FastForwardAndPauseChangeNothingOfTheOutcome) {
    const Played played = playSingle(data.path(), static_cast<int>(GameMode::Death), 42);
    SoakGame host(data.path(), SceneId::Title, 0);
    std::optional<ReplayViewer> viewer;
    // Fast from frame 40, paused over 60..90, back to normal speed at 120:
    // all within the game, whose first 33 frames are the well fading in.
    ASSERT_GT(played.replay.frames.size(), 400u);
    ReplayPlayer& player =
        watch(host, viewer, played.replay, data.path(), {{40, BTN_C}, {60, BTN_D}, {90, BTN_D}, {120, BTN_C}});
    ASSERT_TRUE(player.ended());
    EXPECT_FALSE(viewer->fast());
    EXPECT_EQ(player.outcome(), played.outcome);
    EXPECT_EQ(plain(player.game().single()->board), played.board);
}

// The input goes on while the game stands paused (a key pressed in the pause
// and held on into play, the repeat's parity moving on): the replay keeps
// those frames, so the game after the pause plays back as it was played.
TEST_F(ReplaySoak, AGamePausedInPlayPlaysBackExactly) {
    for (std::uint32_t seed = 1; seed <= 3; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const Played played =
            playSingle(data.path(), static_cast<int>(GameMode::Normal), seed, 0, 150 + 37 * static_cast<int>(seed));
        const auto heldFrames = std::count_if(played.replay.frames.begin(), played.replay.frames.end(),
                                              [](const ReplayFrame& frame) { return frame.sceneHeld; });
        ASSERT_EQ(heldFrames, kPausedFrames + 1) << "the frames the pause held, the one that resumed among them";
        EXPECT_EQ(played.replay.outcome, played.outcome);

        expectPlaysBackAsPlayed(played, data.path());
    }
}

TEST_F(ReplaySoak, PausedPlaybackStandsStill) {
    const Played played = playSingle(data.path(), static_cast<int>(GameMode::Easy), 7);
    SoakGame host(data.path(), SceneId::Title, 0);
    std::optional<ReplayViewer> viewer;
    viewer.emplace(std::make_shared<const Replay>(played.replay), host.game->renderer(), host.game->textures().data(),
                   data.path());
    InputState& input = host.game->input();
    input.setKey(true, BTN_D);
    input.update();
    viewer->update(input);
    input.setKey(false, BTN_D);
    for (int frame = 0; frame < 200; ++frame) {
        input.update();
        viewer->update(input);
    }
    EXPECT_TRUE(viewer->paused());
    EXPECT_EQ(viewer->player().framesPlayed(), 0);
}

// Steps until the playback ends, at most `limit`.
int stepsToEnd(ReplayPlayer& player, int limit) {
    int steps = 0;
    while (!player.ended() && steps < limit) {
        player.step();
        ++steps;
    }
    return steps;
}

// A replay whose game never ends (it never leaves the mode menu) stops a few
// seconds past its frames; frames the pause held take a step each, as play
// does, rather than all passing at once.
TEST_F(ReplaySoak, PlaybackEndsShortlyAfterItsFramesAndHeldFramesTakeAStepEach) {
    SoakGame host(data.path(), SceneId::Title, 0);
    constexpr int kLimit = 100000;
    constexpr int kGraceBound = 400;  // frames: the scene's start and the grace after the last frame
    struct Case {
        const char* what;
        int frames;
        bool held;
    };
    for (const Case& c : {Case{"ten idle frames", 10, false}, Case{"a long pause", 2000, true}}) {
        SCOPED_TRACE(c.what);
        Replay replay;
        replay.kind = ReplayKind::Normal;
        replay.frames.assign(static_cast<std::size_t>(c.frames), ReplayFrame{RawButtons{}, c.held});
        ReplayPlayer player(std::make_shared<const Replay>(std::move(replay)), host.game->renderer(),
                            host.game->textures().data(), data.path());
        const int steps = stepsToEnd(player, kLimit);
        EXPECT_TRUE(player.ended());
        EXPECT_GE(steps, c.frames);
        EXPECT_LT(steps, c.frames + kGraceBound);
    }
}

TEST_F(ReplaySoak, AVersusMatchPlaysBackExactly) {
    for (std::uint32_t seed = 1; seed <= 3; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const Played played = playVersus(data.path(), seed, seed == 3);
        ASSERT_EQ(played.replay.kind, ReplayKind::Versus);
        const auto& wins = played.replay.outcome.wins;
        EXPECT_EQ(wins[0] + wins[1] + wins[2] + wins[3], 1);
        EXPECT_TRUE(seed != 3 || wins[0] == 0) << "the keyboard's player never joined";

        SoakGame host(data.path(), SceneId::Title, 0);
        std::optional<ReplayViewer> viewer;
        ReplayPlayer& player = watch(host, viewer, played.replay, data.path(), {{10, BTN_C}});
        ASSERT_TRUE(player.ended());
        EXPECT_EQ(player.outcome(), played.replay.outcome);
        ASSERT_TRUE(played.replay.finalChecksum);
        EXPECT_EQ(player.game().finalChecksum(), played.replay.finalChecksum);
    }
}

// Plays a replay through the simulation alone, as --verify does.
std::optional<ReplayVerdict> verdictOf(const Replay& replay, const std::string& folder) {
    ReplayedGame game(std::make_shared<const Replay>(replay), folder);
    for (int frame = 0; frame < kMaxFrames && !game.ended(); ++frame) game.step();
    return replayVerdict(game);
}

// A replay whose input differs by one tap that leaves score, level and time
// as they were is another game all the same, and is refused for it; the
// game as recorded verifies.
TEST_F(ReplaySoak, OneTapChangedIsRefusedThoughTheOutcomeIsTheSame) {
    const Played played = playSingle(data.path(), static_cast<int>(GameMode::Normal), 5);
    const std::optional<ReplayVerdict> asPlayed = verdictOf(played.replay, data.path());
    ASSERT_TRUE(asPlayed);
    EXPECT_TRUE(asPlayed->same) << asPlayed->line;
    bool refused = false;
    // From the end backwards: a late tap rarely changes the score.
    for (std::size_t frame = played.replay.frames.size() - 1; frame > 100 && !refused; frame -= 7) {
        Replay changed = played.replay;
        RawButtons& input = changed.frames[frame].input;
        if ((input.keysHeld[0] & BTN_B) != 0) continue;
        input.keysHeld[0] |= BTN_B;  // a turn tapped and let go within the frame
        input.keysDown[0] |= BTN_B;
        const std::optional<ReplayVerdict> verdict = verdictOf(changed, data.path());
        ASSERT_TRUE(verdict);
        if (verdict->line.find("; the final state differs") == std::string::npos) continue;
        EXPECT_FALSE(verdict->same);
        refused = verdict->line.find("score " + std::to_string(played.outcome.score) + " level " +
                                     std::to_string(played.outcome.level) + " time " +
                                     std::to_string(played.outcome.time) + " (recorded") != std::string::npos;
    }
    EXPECT_TRUE(refused) << "no changed tap kept the outcome";
}

}  // namespace
}  // namespace morvane::test
